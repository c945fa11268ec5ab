// WaitBox: sized for its lines, the icon at the left, the text in blue inside its frame.
#include "frame/messages/WaitBox.h"

#include "common/LangText.h"
#include "frame/options/ColorSet.h"
#include "frame/messages/ErrorBox.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The message box registers the template both boxes use; a second builder would replace it.
uint32_t WaitBoxTemplateId()
{
    if (!HasDialogLayout(kErrorBoxTemplate))
        RegisterErrorBoxLayout();
    return WaitBox::IdTemplate;
}

} // namespace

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
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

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
    : SDialog(WaitBoxTemplateId(), parent), text_(text ? text : "")
{
    setModal(false);
    SetItemColor(IdText, RGB(0, 0, 255));
    // The box only shows a text: the template's buttons stay out of sight.
    for (uint32_t id : {kIdOk, kIdHelp})
        if (QWidget* button = Item(id))
            button->hide();
    // Measured now, so the box has its size before it is shown.
    Arrange();
}

QLabel* WaitBox::TextControl() const
{
    return qobject_cast<QLabel*>(Item(IdText));
}

void WaitBox::Arrange()
{
    QLabel* label = TextControl();
    const QFontMetrics fm(label ? label->font() : font());
    const int m = fm.height();
    const std::vector<std::string> lines = WaitBoxLines(text_);
    std::vector<int> widths;
    std::string shown;
    for (size_t i = 0; i < lines.size(); ++i) {
        widths.push_back(fm.horizontalAdvance(ToQ(lines[i])));
        shown += (i ? "\n" : "") + lines[i];
    }
    int screenWidth = 1024;
    if (QScreen* s = QGuiApplication::primaryScreen())
        screenWidth = s->availableGeometry().width();
    geometry_ = LayoutWaitBox(widths, m, screenWidth);

    setFixedSize(geometry_.clientWidth, geometry_.clientHeight);
    if (QWidget* area = Item(IdBackground))
        area->setGeometry(64, 0, geometry_.clientWidth - 64, geometry_.clientHeight);
    if (QWidget* frame = Item(IdFrame))
        frame->setGeometry(geometry_.frameX, geometry_.frameY, geometry_.frameWidth, geometry_.frameHeight);
    if (label) {
        // The lines are already broken where the text says; the box is as wide as the widest.
        label->setWordWrap(false);
        label->setGeometry(geometry_.textX, geometry_.textY, geometry_.textWidth, geometry_.textHeight);
        label->setText(ToQ(shown));
    }
    setWindowTitle(ToQ(PickLangText("Please wait...")));
}

void WaitBox::paintEvent(QPaintEvent* event)
{
    SDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(16, (geometry_.clientHeight - 32) / 2,
                       style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
}
