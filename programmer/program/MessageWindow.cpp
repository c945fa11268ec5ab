// The Program page's message pane.
#include "programmer/program/MessageWindow.h"

#include "common/LangText.h"
#include "frame/options/ColorSet.h"
#include "frame/window/QtText.h"
#include "programmer/driver/DriverThread.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Draws log text and progress bars into an off-screen pixmap, from which painting only copies. The
// row texts are kept beside it, and currentRow_ and x_ form the pen position that Print, NewLine
// and DrawText share. ProgressStart opens a progress line and stores the geometry that
// ProgressShow, ProgressDone and ProgressFail redraw, so it must come first, with no new row in
// between. Printing and progress calls return at once while the power-on tests run.
QColor Qc(uint32_t c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

MessageWindow::MessageWindow(QWidget* parent) : QWidget(parent), textColor_(GetSysColor(COLOR_BTNTEXT))
{
    // Qt then skips erasing the background, as the picture covers the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lineHeight_ = std::max(1, fontMetrics().height());
    // A pixmap of zero width or height is null and cannot be painted on, hence the minimum of 1.
    picture_ = QPixmap(std::max(1, width()), std::max(1, height()));
    picture_.fill(Qc(Background()));
    rows_ = std::max(1, height() / lineHeight_);
    rowTexts_.assign(static_cast<size_t>(rows_), std::string());
    Print(PickLangText("Ready"), std::nullopt);
}

uint32_t MessageWindow::Background() const
{
    return GetSysColor(COLOR_BTNFACE);
}

void MessageWindow::resizeEvent(QResizeEvent*)
{
    // The old picture stays at the top; rows that no longer fit are gone.
    QPixmap bigger(std::max(1, width()), std::max(1, height()));
    // A new pixmap has undefined contents, so the area that the old picture does not cover must be
    // filled.
    bigger.fill(Qc(Background()));
    {
        QPainter p(&bigger);
        p.drawPixmap(0, 0, picture_);
    }
    picture_ = bigger;
    lineHeight_ = std::max(1, fontMetrics().height());
    rows_ = std::max(1, height() / lineHeight_);
    if (currentRow_ >= rows_) {
        rowTexts_.erase(rowTexts_.begin(), rowTexts_.begin() + (currentRow_ - rows_ + 1));
        currentRow_ = rows_ - 1;
    }
    rowTexts_.resize(static_cast<size_t>(rows_));
}

void MessageWindow::paintEvent(QPaintEvent* event)
{
    if (PowerOnTestsRunning())
        return;
    QPainter p(this);
    p.drawPixmap(event->rect(), picture_, event->rect());
}

void MessageWindow::UpdatePane()
{
    if (PowerOnTestsRunning())
        return;
    update();
}

void MessageWindow::FillBand(int left, int right)
{
    QPainter p(&picture_);
    // Both corner points belong to the QRect, hence the -1: with a line height of 16, row 2 spans
    // y 32 to 47.
    p.fillRect(QRect(QPoint(left, currentRow_ * lineHeight_), QPoint(right, currentRow_ * lineHeight_ + lineHeight_ - 1)),
               Qc(Background()));
}

void MessageWindow::DrawText(const std::string& text, uint32_t color)
{
    if (text.empty())
        return;
    QPainter p(&picture_);
    p.setFont(font());
    p.setPen(Qc(color));
    QString q = ToQ(text);
    // Qt places text by its baseline, so the ascent is added to the row's top edge.
    p.drawText(x_, currentRow_ * lineHeight_ + fontMetrics().ascent(), q);
    // The pen moves on, so a later Print without "\n" continues the same row.
    x_ += fontMetrics().horizontalAdvance(q);
    rowTexts_[static_cast<size_t>(currentRow_)] += text;
}

void MessageWindow::NewLine()
{
    if (PowerOnTestsRunning())
        return;
    if (currentRow_ >= rows_ - 1) {
        // One block copy per line: the top line is lost for good.
        QPixmap copy = picture_.copy(0, lineHeight_, picture_.width(), (rows_ - 1) * lineHeight_);
        QPainter p(&picture_);
        p.drawPixmap(0, 0, copy);
        // The rectangle reaches past the bottom and is clipped, which also clears the strip below
        // the last whole row.
        p.fillRect(QRect(0, (rows_ - 1) * lineHeight_, picture_.width(), picture_.height()), Qc(Background()));
        rowTexts_.erase(rowTexts_.begin());
        rowTexts_.push_back(std::string());
        currentRow_ = rows_ - 1;
    } else {
        ++currentRow_;
    }
    x_ = 0;
}

void MessageWindow::Print(std::string_view text, std::optional<uint32_t> color)
{
    if (PowerOnTestsRunning())
        return;
    uint32_t c = color.value_or(textColor_);
    size_t start = 0;
    for (;;) {
        // "A\nB" draws A, starts a row and draws B; a final "\n" leaves the pen on a fresh, empty
        // row.
        size_t nl = text.find('\n', start);
        DrawText(std::string(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)), c);
        if (nl == std::string_view::npos)
            break;
        NewLine();
        start = nl + 1;
    }
    UpdatePane();
}

void MessageWindow::ProgressStart(std::string_view caption)
{
    if (PowerOnTestsRunning())
        return;
    NewLine();
    DrawText(std::string(caption), textColor_);
    x0_ = x_;
    // Each redraw cuts the row's text back to this length; otherwise the percentages would pile up
    // after the caption.
    textAtBar_ = rowTexts_[static_cast<size_t>(currentRow_)].size();
    int y = currentRow_ * lineHeight_;
    // Room for the widest percentage is reserved, so the bar stays put as digits are added.
    int w = fontMetrics().horizontalAdvance(QStringLiteral("  100%  "));
    // Even in a pane too narrow for it, the frame stays 3 pixels wide and its inside 1.
    barFrame_ = QRect(QPoint(x0_ + w + 1, y + 1), QPoint(std::max(x0_ + w + 3, width() - 3), y + lineHeight_ - 1));
    barFill_ = barFrame_.adjusted(1, 1, -1, -1);
    ProgressShow(0);
}

void MessageWindow::ProgressShow(uint32_t percent)
{
    if (PowerOnTestsRunning())
        return;
    percent = std::min<uint32_t>(percent, 99);
    FillBand(x0_, barFill_.left() - 1);
    x_ = x0_;
    rowTexts_[static_cast<size_t>(currentRow_)].resize(textAtBar_);
    DrawText("  " + std::to_string(percent) + "%", textColor_);
    {
        QPainter p(&picture_);
        p.setPen(Qc(ColorBlue));
        // A one-pixel pen draws a rectangle one pixel larger than its size, hence the adjustment.
        p.drawRect(barFrame_.adjusted(0, 0, -1, -1));
        p.fillRect(barFill_, Qc(Background()));
        QRect done = barFill_;
        // Integer division rounds down: 50 percent of 201 pixels fills 100.
        done.setWidth(barFill_.width() * static_cast<int>(percent) / 100);
        p.fillRect(done, Qc(ColorBlue));
    }
    UpdatePane();
}

void MessageWindow::ProgressDone(std::string_view elapsed)
{
    if (PowerOnTestsRunning())
        return;
    // The frame's right edge lies one pixel beyond the fill, so this wipes percentage, fill and
    // frame together.
    FillBand(x0_, barFill_.right() + 2);
    x_ = x0_;
    rowTexts_[static_cast<size_t>(currentRow_)].resize(textAtBar_);
    DrawText("  Ok " + std::string(elapsed), ColorGreen);
    // A colour set with SetTextColor therefore lasts only until the operation ends; later text is
    // black.
    textColor_ = 0;
    UpdatePane();
}

void MessageWindow::ProgressFail(std::string_view text, std::string_view elapsed)
{
    if (PowerOnTestsRunning())
        return;
    FillBand(x0_, barFill_.right() + 2);
    x_ = x0_;
    rowTexts_[static_cast<size_t>(currentRow_)].resize(textAtBar_);
    DrawText(std::string(text) + " " + std::string(elapsed), ColorRed);
    textColor_ = 0;
    UpdatePane();
}
