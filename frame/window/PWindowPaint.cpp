// PWindow painting: the off-screen picture, cell output and the redraw test.
#include "frame/window/PWindow.h"

#include "common/ColorizeSourceLine.h"
#include "common/Format.h"
#include "frame/main/ApWindow.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/ColorSet.h"
#include "frame/window/QtText.h"
#include "frame/dialog/DialogServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Draws a pane into an off-screen picture, copies the exposed part to the viewport and inverts the
// caret on top. paintEvent calls Paint, which calls PaintOffscreen; that sets font and colours and
// has DrawContents fill the exposed rows. The text, marker and bitmap helpers place their output
// by the grid's cell sizes and margins. The painter's pen and background brush carry the current
// text and cell colours from helper to helper, so one that changes them for a single item puts
// them back.
uint32_t g_paintCounter = 0;
bool g_painting = false;

// The colour of each syntax class in the editor's colour set: keywords, types, library
// functions, strings, comments, symbols, text, special words, additional keywords.
constexpr uint16_t kSyntaxColorIds[9] = {20773, 20774, 20775, 20776, 20777, 20778, 20772, 22208, 22219};

} // namespace

// Goes up once when a paint starts and once when it ends or is refused: 0 at first, 1 while
// drawing, 2 afterwards. As long as paints do not nest, an odd value means that one is under way.
uint32_t PaintCounter() { return g_paintCounter; }
bool PaintInProgress() { return g_painting; }

// Returns false when nothing was drawn; the caller must not copy the picture then, as it may be
// missing or out of date.
bool PWindow::PaintOffscreen(const QRect& area)
{
    g_painting = true;
    ++g_paintCounter;
    FrameTrace("Paint()");
    StopHover();
    if (!grid.Has(PanePaintEnabled) || area.isEmpty()) {
        ++g_paintCounter;
        g_painting = false;
        return false;
    }
    const QRect client = viewport()->rect();
    // The picture has the screen's own pixels: on a scaled screen each cell is drawn sharp, not
    // stretched from a picture of the logical size.
    const qreal ratio = viewport()->devicePixelRatioF();
    // One pixel more than the viewport each way, then scaled: 800 by 600 at a ratio of 2 gives
    // 1602 by 1202 pixels. The picture is kept between paints until this size or the ratio
    // changes.
    const QSize pixels = (QSizeF(client.width() + 1, client.height() + 1) * ratio).toSize();
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(pixels);
        picture_.setDevicePixelRatio(ratio);
    }
    const QColor background = ColorOf(GetColor(ColorBackground));
    // Clears the whole picture although only the rows of area are drawn again. Outside area it may
    // therefore hold bare background, and only area may be copied from it.
    picture_.fill(background);
    QPainter dc(&picture_);
    // The first size handling waits for a painter to exist, and runs before the rows to draw are
    // worked out.
    if (grid.Has(PaneFirstPaint)) {
        grid.Set(PaneFirstPaint, false);
        SizeChanged(dc);
    }
    SetDCColors(dc, GetColor(ColorText), GetColor(ColorBackground));
    SelectFont(dc);
    uint32_t first = 0, last = 0;
    // QRect::bottom() is the last row of pixels inside, so + 1 gives the end: a 32 pixel area at
    // top 0 has bottom 31 and passes 0 and 32.
    grid.PaintRows(area.top(), area.bottom() + 1, first, last);
    DrawContents(dc, first, last);
    dc.end();
    ++g_paintCounter;
    g_painting = false;
    return true;
}

void PWindow::Paint(QPainter& dc, bool /*erase*/, const QRect& area)
{
    if (!PaintOffscreen(area))
        return;
    const qreal ratio = picture_.devicePixelRatio();
    // The target is in logical units, the source in the picture's own pixels. At a ratio of 2, an
    // area at (10, 20) of 100 by 50 is read from (20, 40) with 200 by 100.
    dc.drawPixmap(QRectF(area), picture_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

void PWindow::paintEvent(QPaintEvent* event)
{
    QPainter dc(viewport());
    Paint(dc, false, event->rect());
    // Drawn on the viewport after the copy, so the picture itself stays free of the caret and
    // moving it needs nothing but a repaint.
    if (caretShown_ && grid.Has(PaneOwnsCaret) && HasFocus() && !grid.Has(PaneIconic)) {
        // The caret inverts the cells it covers, so it shows on any colours.
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc.fillRect(CaretRect(), Qt::white);
    }
}

// A stored size of 0 means the cell less one pixel. With cells of 8 by 16, no margins and the
// caret at column 3, row 2, the result is (26, 33) with 7 by 15. GetCaretPos relies on the offsets
// 2 and 1 used here. Negative positions count as 0, and the size is at least 1 by 1.
QRect PWindow::CaretRect() const
{
    const int w = static_cast<int>(caretWidth_ ? caretWidth_ : grid.charWidth - 1);
    const int h = static_cast<int>(caretHeight_ ? caretHeight_ : grid.charHeight - 1);
    const int x = std::max(grid.CaretX, 0) * static_cast<int>(grid.charWidth) + 2 + static_cast<int>(grid.marginLeft);
    const int y = std::max(grid.CaretY, 0) * static_cast<int>(grid.charHeight) + 1 + static_cast<int>(grid.marginTop);
    return QRect(x, y, std::max(w, 1), std::max(h, 1));
}

void PWindow::SetDCColors(QPainter& dc, uint32_t text, uint32_t background)
{
    dc.setPen(ColorOf(text));
    dc.setBackground(ColorOf(background));
    dc.setBackgroundMode(Qt::OpaqueMode);
}

// Returns the number of bytes taken from text, or 0 for a null text or a start outside the
// viewport. A length of 0 means up to the terminator. The background is filled first, in the
// painter's background colour, for exactly the cells of the text or on to the right edge.
uint16_t PWindow::PutTextEx(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint16_t length,
                            uint32_t flags)
{
    if (!text)
        return 0;
    const int x = grid.CellX(column, flags & PutNoLeftMargin);
    const int y = grid.CellY(row, flags & PutNoTopMargin);
    const QRect client = viewport()->rect();
    // Only the starting point is tested: text that begins in view and runs out of it is still
    // drawn and clipped.
    if (!client.contains(x, y))
        return 0;
    const size_t n = length ? std::min<size_t>(length, std::strlen(text)) : std::strlen(text);
    const QString q = ToQ(std::string_view(text, n));
    QFontMetrics fm(dc.font());
    const int h = static_cast<int>(grid.charHeight), cw = static_cast<int>(grid.charWidth);
    // Cells are counted on the converted string, not on the bytes of text.
    const int cells = static_cast<int>(q.size());
    QRect box(x, y, cells * cw, h);
    if (flags & PutToRightEdge)
        box.setRight(client.right());
    // With a transparent background brush this changes nothing, which PaintSourceLine uses to draw
    // over the row as it stands.
    dc.fillRect(box, dc.background().color());
    const int baseline = y + fm.ascent();
    // Column n must be drawn where the caret and the mouse place column n.
    if (fm.horizontalAdvance(q) == cells * cw) {
        dc.drawText(QPoint(x, baseline), q);
    } else {
        // With 8 pixel cells, 10 characters must take 80 pixels. If the font makes them 83, each
        // one is placed by itself at x + i * 8, so the error does not add up along the line.
        for (int i = 0; i < cells; ++i)
            if (q[i] != QLatin1Char(' '))
                dc.drawText(QPoint(x + i * cw, baseline), QString(q[i]));
    }
    return static_cast<uint16_t>(n);
}

void PWindow::PutText(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint16_t flags)
{
    PutTextEx(dc, column, row, text, 0, flags | PutToRightEdge);
}

// row says where to draw, visibleRow which item it is: with StartItem 100, visibleRow 5 is
// highlighted when CurItem is 105. Text and highlight both reach to the right edge.
void PWindow::PutLine(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint32_t visibleRow)
{
    if (grid.StartItem + visibleRow == grid.CurItem) {
        const QPen pen = dc.pen();
        const QBrush background = dc.background();
        SetDCColors(dc, GetColor(ColorActiveText), GetColor(ColorActiveBackground));
        PutText(dc, column, row, text, 0);
        dc.setPen(pen);
        dc.setBackground(background);
    } else {
        PutText(dc, column, row, text, 0);
    }
}

void PWindow::EraseBelow(QPainter& dc, uint32_t row)
{
    const QRect client = viewport()->rect();
    const int top = static_cast<int>(row * grid.charHeight);
    if (top >= client.bottom() + 1)
        return;
    // Starts below the margin and one pixel down: row 5 with 16 pixel cells and no margin erases
    // from y = 81. The pane's own background colour is used, whatever the painter has set.
    const int y = top + static_cast<int>(grid.marginTop) + 1;
    dc.fillRect(QRect(0, y, client.width() + 1, client.height() + 1 - y), ColorOf(GetColor(ColorBackground)));
}

// Outlines a box one cell high around length cells, without filling it, so the text inside stays
// readable.
void PWindow::DrawLine(QPainter& dc, uint32_t column, uint32_t row, uint32_t length, uint32_t colour,
                       Qt::PenStyle style)
{
    const QRect client = viewport()->rect();
    const int x = grid.CellX(column), y = grid.CellY(row);
    int right = x + static_cast<int>(length * grid.charWidth);
    // A one pixel outline falls one pixel beyond QRect::right(), so this limit puts the right side
    // on the last visible column instead of outside the view.
    right = std::min(right, client.right() - 1);
    dc.save();
    dc.setPen(QPen(ColorOf(colour), 1, style));
    dc.setBrush(Qt::NoBrush);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.drawRect(QRect(QPoint(x, y), QPoint(right, y + static_cast<int>(grid.charHeight) - 1)));
    dc.restore();
}

// The full marker is a circle as wide as the smaller cell side, centred along the longer one: in a
// cell of 8 by 16 it is 8 across and starts 4 down. The small one has a quarter of the cell width
// as radius, here 2, and sits at half the cell's height.
void PWindow::DrawMarker(QPainter& dc, uint32_t column, uint32_t row, uint32_t colour, bool full)
{
    const int cw = static_cast<int>(grid.charWidth), ch = static_cast<int>(grid.charHeight);
    dc.save();
    dc.setPen(Qt::NoPen);
    dc.setBrush(ColorOf(colour));
    if (full) {
        const int d = std::min(cw, ch);
        int x = grid.CellX(column), y = grid.CellY(row);
        if (cw > ch)
            x += (cw - d) / 2;
        else
            y += (ch - d) / 2;
        dc.drawEllipse(QRect(x, y, d, d));
    } else {
        const int d = std::max(cw / 4, 1);
        // Counted from the viewport's left edge, without adding the left margin.
        const int x = static_cast<int>(column) * cw + d + 1;
        const int y = grid.CellY(row) + ch / 2 - d;
        dc.drawEllipse(QRect(x, y, 2 * d, 2 * d));
    }
    dc.restore();
}

void PWindow::DrawBitmap(QPainter& dc, uint32_t offsetColumn, uint32_t row, uint16_t bitmapId, uint16_t maskId)
{
    QImage image = LoadBitmapResource(bitmapId);
    if (image.isNull())
        return;
    const int left = static_cast<int>(offsetColumn * grid.charWidth);
    // The picture goes into what is left of the left margin: with marginLeft 24, offsetColumn 1
    // and 8 pixel cells it gets 16 pixels. If nothing is left, it is not drawn.
    const int width = static_cast<int>(grid.marginLeft) - left;
    if (width <= 0)
        return;
    const QRect cell(left, grid.CellY(row), width, static_cast<int>(grid.charHeight));
    // Pictures are shrunk to fit but not enlarged; a smaller one keeps its size and is centred.
    QSize size = image.size().boundedTo(cell.size());
    if (size != image.size())
        image = image.scaled(size, Qt::KeepAspectRatio);
    const QRect target(cell.left() + (cell.width() - image.width()) / 2,
                       cell.top() + (cell.height() - image.height()) / 2, image.width(), image.height());
    // Without an explicit mask the number is derived from the picture's: 120 looks for 10120. If
    // there is no such mask, the picture is drawn whole.
    QImage mask = LoadBitmapResource(maskId ? maskId : static_cast<uint32_t>(bitmapId) + 10000);
    if (!mask.isNull()) {
        // The mask keeps the picture where it is white: those pixels are left alone.
        mask = mask.scaled(image.size()).convertToFormat(QImage::Format_ARGB32);
        // The format needs an alpha channel, because pixels under a mask value above 127 are made
        // fully transparent and show what was drawn before.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(mask.pixel(x, y)) > 127)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    dc.drawImage(target, image);
}

// Without a dictionary the line is drawn in one piece in the current colours. With one, it is
// split into runs of one syntax class each, and each run gets its own colour and font. skip is the
// number of characters scrolled out at the left.
void PWindow::PaintSourceLine(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint32_t skip,
                              uint16_t state, Dictionary* dict, const char* extraWordChars, uint8_t asmMode)
{
    if (!text)
        return;
    if (!dict) {
        // skip may equal the length: the empty rest still clears the row to the right edge.
        if (skip <= std::strlen(text))
            PutText(dc, column, row, text + skip, 0);
        return;
    }
    if (!*text)
        return;
    SourceRun* run = ColorizeSourceLine(text, state, dict, extraWordChars ? extraWordChars : "", asmMode);
    // The first skip characters are left of the view: whole runs are passed over, and the run
    // in which skip ends keeps only its remainder. Runs that end before skip leave nothing to
    // paint: the table past its end marker holds the runs of earlier lines.
    size_t offset = 0;
    uint32_t rest = skip;
    // For runs of 4, 3 and 5 with skip 6, the first run is passed, leaving rest 2 and offset 4.
    // The second then keeps 1 character, and drawing starts at offset 6.
    for (; run->length != 0 && rest >= run->length; ++run) {
        rest -= run->length;
        offset += run->length;
    }
    if (run->length == 0)
        return;
    // Changes the run table in place, so the table cannot be used again for the whole line after
    // this.
    run->length = static_cast<uint16_t>(run->length - rest);
    offset += rest;
    const QFont base = dc.font();
    const QPen pen = dc.pen();
    const QBrush background = dc.background();
    // Runs are drawn over the row as it stands: a block or found-text overlay comes later.
    dc.setBackground(QBrush(Qt::transparent));
    // Indexed by style: 1 bold, 2 italic, 3 both. Each is made at most once per line, when a run
    // first needs it.
    QFont variants[4];
    bool made[4] = {};
    const uint32_t columns = grid.visibleColumns + 1;
    for (uint32_t at = column; run->length != 0 && at <= column + columns; ++run) {
        // A class beyond the nine table entries is drawn as plain text, which keeps the index in
        // range.
        const uint8_t cls = run->syntaxClass > 8 ? SyntaxPlain : run->syntaxClass;
        const uint16_t id = kSyntaxColorIds[cls];
        const ColorEntry* entry = colorSet ? colorSet->FindEntry(id) : nullptr;
        const int style = entry ? (entry->Bold ? 1 : 0) | (entry->Italic ? 2 : 0) : 0;
        if (style != 0 && !made[style]) {
            variants[style] = MakeFontVariant(base, style & 1, style & 2);
            made[style] = true;
        }
        dc.setFont(style != 0 ? variants[style] : base);
        dc.setPen(ColorOf(GetColor(id)));
        // The length stays above 0, which PutTextEx would read as the whole rest of the line: the
        // loop ends at an empty run, and columns counts one more than is visible.
        PutTextEx(dc, at, row, text + offset, static_cast<uint16_t>(std::min<uint32_t>(run->length, columns)), 0);
        at += run->length;
        offset += run->length;
    }
    dc.setFont(base);
    dc.setPen(pen);
    dc.setBackground(background);
}

void PWindow::RedrawTest(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    unsigned long count = 0;
    // processEvents lets waiting events run between redraws, so other handlers can be called
    // inside this loop.
    while (timer.elapsed() < milliseconds) {
        Redraw();
        QCoreApplication::processEvents();
        ++count;
    }
    // Reckons with the requested time, not the measured one: 200 redraws in 2000 ms give 100 per
    // second and 10 ms each.
    const double seconds = milliseconds / 1000.0;
    const double perSecond = count / seconds;
    DoMessage("is", "Refreshes in %u seconds: %lu\r\nRefreshes per second: %f\r\nAverage redraw time: %f milliseconds",
              static_cast<unsigned>(seconds), count, perSecond, perSecond > 0 ? 1000.0 / perSecond : 0.0);
}
