// How an editor window paints: each visible line in its syntax colours, then the block, the
// found text and the write-up hint over it, and the bookmark marks in the margin.
#include "editor/EditorColors.h"
#include "editor/EditorWindow.h"
#include "editor/SyntaxDictionary.h"
#include "frame/dialog/DialogServices.h"

#include <QPainter>

#include <algorithm>

namespace {

// The bookmark mark of the margin.
constexpr uint16_t kBookmarkBitmap = 22269;

// What a line shows: a NUL or a lone CR in the text is drawn as a dot.
std::string Visible(std::string_view text, uint32_t from, uint32_t count)
{
    if (from >= text.size())
        return std::string();
    std::string out(text.substr(from, count));
    for (char& c : out)
        if (c == '\0' || c == '\r')
            c = '\xB7';
    return out;
}

// A small blue flag on its pole.
QImage BookmarkMark()
{
    QImage image(9, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setPen(QColor(0, 0, 0));
    dc.drawLine(1, 0, 1, 10);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(0, 96, 200));
    dc.drawPolygon(QPolygon({QPoint(2, 0), QPoint(8, 3), QPoint(2, 6)}));
    return image;
}

uint16_t BookmarkBitmap()
{
    if (!HasBitmapResource(kBookmarkBitmap))
        RegisterBitmapResource(kBookmarkBitmap, BookmarkMark);
    return kBookmarkBitmap;
}

} // namespace

void EditorWindow::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    const uint32_t background = GetColor(ColorBackground), text = GetColor(ColorText);
    dc.fillRect(QRect(0, 0, static_cast<int>(grid.marginLeft), viewport()->height()),
                ColorOf(GetColor(ColorEditorMargin)));
    const uint32_t columns = std::max<uint32_t>(doc.View().VisibleColumns(), grid.visibleColumns);
    const char* extraWordChars = syntaxClass_ ? syntaxClass_->Prefix() : "";
    const uint8_t asmMode = syntaxClass_ ? syntaxClass_->AsmMode() : 0;
    uint32_t row = firstRow;
    // Only the rows of the area: a window of a long text paints no more than it shows.
    for (; row <= lastRow && doc.View().Top() + row < doc.LineCount(); ++row) {
        const uint32_t L = doc.View().Top() + row;
        const LineText& line = doc.lines[L].text;
        SetDCColors(dc, text, background);
        PaintSourceLine(dc, 0, row, Visible(line, 0, static_cast<uint32_t>(line.size())).c_str(), doc.View().Left(), 0,
                        syntaxClass_, extraWordChars, asmMode);
        if (doc.condensed)
            continue;
        const BlockState& b = doc.View().Block();
        if (b.BlockStat != BlockNone && b.BlockLine1 <= L && L <= b.BlockLine2) {
            SetDCColors(dc, GetColor(ColorActiveText), GetColor(ColorActiveBackground));
            if (b.BlockStat == BlockLines) {
                const std::string shown = Visible(line, doc.View().Left(), columns + 1);
                if (!shown.empty())
                    PutTextEx(dc, 0, row, shown.c_str(), static_cast<uint16_t>(shown.size()), 0);
            } else if (b.BlockStat == BlockColumn) {
                PaintRange(dc, line, row, b.BlockCol2, b.BlockCol1);
            } else {
                const uint32_t from = L == b.BlockLine1 ? b.BlockCol1 : 0;
                if (L != b.BlockLine2)
                    PaintRange(dc, line, row, doc.View().Left() + columns, from);
                else if (b.BlockCol2 > 0)
                    PaintRange(dc, line, row, b.BlockCol2 - 1, from);
            }
        }
        if (L == doc.View().MarkedLine() && doc.View().MarkedCol1() < doc.View().Left() + columns &&
            doc.View().MarkedCol2() >= doc.View().Left()) {
            SetDCColors(dc, GetColor(ColorFoundText), GetColor(ColorFoundBackground));
            PaintRange(dc, line, row, doc.View().MarkedCol2(), doc.View().MarkedCol1());
        }
        if (!doc.View().Hint().empty() && L == doc.CaretLine()) {
            // The hint is written over the row as it stands.
            SetDCColors(dc, GetColor(ColorWriteUpText), background);
            dc.setBackground(QBrush(Qt::transparent));
            PutTextEx(dc, doc.View().CaretX(), row, doc.View().Hint().c_str(),
                      static_cast<uint16_t>(doc.View().Hint().size()), 0);
        }
    }
    SetDCColors(dc, text, background);
    EraseBelow(dc, row);
    // The one-paint state ends here.
    painting_ = true;
    doc.View().PaintDone();
    painting_ = false;
    doc.wrUp.clear();
    MarkLineRange(dc, firstRow, lastRow);
}

void EditorWindow::PaintRange(QPainter& dc, std::string_view text, uint32_t row, uint32_t last, uint32_t first)
{
    const uint32_t columns = std::max<uint32_t>(doc.View().VisibleColumns(), grid.visibleColumns);
    if (last < first || last < doc.View().Left() || first > doc.View().Left() + columns)
        return;
    const uint32_t start = std::max(first, doc.View().Left());
    const uint32_t end = std::min(last, doc.View().Left() + columns);
    // Past the end of the line the cells are blanks: the colours reach beyond the text.
    std::string cells = Visible(text, start, end - start + 1);
    cells.resize(end - start + 1, ' ');
    PutTextEx(dc, start - doc.View().Left(), row, cells.c_str(), static_cast<uint16_t>(cells.size()), 0);
}

bool EditorWindow::BookmarkOnRow(uint32_t row) const
{
    const uint64_t line = uint64_t{doc.View().Top()} + row;
    if (line >= doc.LineCount())
        return false;
    return std::any_of(doc.bookmarks.begin(), doc.bookmarks.end(),
                       [&](const BookMark& b) { return b.owner && b.Line() == line; });
}

void EditorWindow::MarkLineRange(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    for (uint32_t row = firstRow; row <= lastRow; ++row)
        if (BookmarkOnRow(row))
            DrawBitmap(dc, 0, row, BookmarkBitmap(), 0);
}
