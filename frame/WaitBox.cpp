// WaitBox: sized for its lines, the icon at the left, the text in blue inside an etched frame.
#include "frame/WaitBox.h"

#include "common/LangText.h"
#include "frame/ActiveWindows.h"
#include "frame/QtText.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>

// Builds a small "Please wait..." box whose size follows its text. The constructor splits the text
// with WaitBoxLines, measures each line in the label's font and passes the widths to
// LayoutWaitBox, which does plain arithmetic without touching a widget. The split lines serve for
// measuring only; the label receives the whole text.
std::vector<std::string> WaitBoxLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        // The last piece is stored before this test, so an empty text gives one empty line and
        // "a\n" gives two lines.
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// m is the line height and also the unit of the margins; 64 pixels at the left are kept for the
// icon. Widths 100 and 160 with m = 16 on a 1024-pixel screen give a client of 288 by 96, the text
// at (96, 32) and the frame at (80, 16), sized 192 by 64.
WaitBoxGeometry LayoutWaitBox(const std::vector<int>& lineWidths, int m, int screenWidth)
{
    const int widest = (screenWidth / 4) * 3;
    int w = 0;
    for (int lw : lineWidths)
        w = std::max(w, std::min(lw, widest));
    const int h = static_cast<int>(lineWidths.size()) * m;
    WaitBoxGeometry g;
    g.clientWidth = w + 4 * m + 64;
    g.clientHeight = h + 4 * m;
    g.textX = 2 * m + 64;
    g.textY = 2 * m;
    g.textWidth = w;
    g.textHeight = h;
    g.frameX = m + 64;
    g.frameY = m;
    g.frameWidth = w + 2 * m;
    g.frameHeight = h + 2 * m;
    return g;
}

WaitBox::WaitBox(const char* text, uint16_t /*iconId*/, QWidget* parent)
    : QDialog(parent ? parent : GetDialogParent()), text_(text ? text : "")
{
    setModal(false);
    setWindowTitle(ToQ(PickLangText("Please wait...")));
    label_ = new QLabel(this);
    label_->setProperty("controlId", static_cast<uint>(IdText));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label_->setPalette(pal);
    const QFontMetrics fm(label_->font());
    const int m = fm.height();
    std::vector<int> widths;
    for (const std::string& line : WaitBoxLines(text_))
        widths.push_back(fm.horizontalAdvance(ToQ(line)));
    int screenWidth = 1024;
    if (QScreen* s = QGuiApplication::primaryScreen())
        screenWidth = s->availableGeometry().width();
    geometry_ = LayoutWaitBox(widths, m, screenWidth);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry_.frameX, geometry_.frameY, geometry_.frameWidth, geometry_.frameHeight);
    label_->setGeometry(geometry_.textX, geometry_.textY, geometry_.textWidth, geometry_.textHeight);
    label_->setText(ToQ(text_));
    // The frame was created after the label and so lies above it; raising the label puts the text
    // on top.
    label_->raise();
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // 16 pixels either side of the 32-pixel icon fill the 64-pixel column.
    icon->setGeometry(16, (geometry_.clientHeight - 32) / 2, 32, 32);
    setFixedSize(geometry_.clientWidth, geometry_.clientHeight);
}
