// CellGrid: cells from pixels, the scaled scroll model and the default line and caret keys.
#include "frame/CellGrid.h"

#include <algorithm>

namespace {

// Cells that fit into length pixels; more than half a cell left over counts as one more.
uint32_t RoundedCells(int32_t length, uint32_t cell)
{
    // A client area smaller than its margins gives a negative length. Cast to unsigned it would
    // become a huge cell count, so it ends here as 0, as does a cell size of 0, which would divide
    // by zero.
    if (length <= 0 || cell == 0)
        return 0;
    uint32_t n = static_cast<uint32_t>(length) / cell;
    // With a cell of 16, a length of 104 leaves 8 over and stays at 6 cells, while 105 leaves 9
    // and gives 7. A counted last cell may therefore be partly cut off.
    if (static_cast<uint32_t>(length) % cell > cell / 2)
        ++n;
    return n;
}

} // namespace

void CellGrid::ComputeVisible()
{
    visibleRows = RoundedCells(client.bottom - static_cast<int32_t>(marginTop + marginBottom), charHeight);
    visibleColumns = RoundedCells(client.right - static_cast<int32_t>(marginLeft + marginRight), charWidth);
    // With no room for a single row or column the last index is 0 too, so visibleRows, not
    // lastRow, tells whether there is one.
    lastRow = visibleRows ? visibleRows - 1 : 0;
    lastColumn = visibleColumns ? visibleColumns - 1 : 0;
    totalColumns = RoundedCells(client.right, charWidth);
}

// Only the far edge is enforced: a negative caret stays as it is, and DefaultKeyDown raises it to
// 0 for its own use.
void CellGrid::ClampCaret()
{
    if (CaretX > static_cast<int32_t>(lastColumn))
        CaretX = static_cast<int32_t>(lastColumn);
    if (CaretY > static_cast<int32_t>(lastRow))
        CaretY = static_cast<int32_t>(lastRow);
}

void CellGrid::UpdateScrollBars(uint32_t lines, uint32_t width, bool keepInRange)
{
    NumItems = lines;
    NumHItems = width;
    vScale = lines < ScrollUnitLimit ? 1.0 : static_cast<double>(lines) / ScrollUnitLimit;
    // Keeps the horizontal units below 32768 for every width past the limit: a width of 100000
    // gives 3 + 1 = 4, hence 25000 units.
    hDivisor = width < ScrollUnitLimit ? 1 : (width >> 15) + 1;

    double scaled = lines / vScale;
    vRange = scaled <= visibleRows ? 0 : static_cast<uint32_t>(scaled - visibleRows);
    uint32_t hUnits = width / hDivisor;
    hRange = hUnits > visibleColumns ? hUnits - visibleColumns : 0;

    // With a line count of 0 the positions are kept, and lines - 1 below cannot wrap. Otherwise
    // the top line moves back until the last page is full: 50 lines, 20 rows and a top line of 40
    // give 30.
    if (lines > 0 && keepInRange && Has(PaneKeepInRange)) {
        if (StartItem != 0 && lines < StartItem + visibleRows)
            StartItem = lines < visibleRows ? 0 : lines - visibleRows;
        if (CurItem >= lines)
            CurItem = lines - 1;
    }
    // Taken last, as StartItem may just have moved. The limit is needed because the scaled top
    // line can exceed vRange, which has the unscaled row count subtracted.
    vPos = std::min(static_cast<uint32_t>(StartItem / vScale), vRange);
    hPos = std::min(StartHItem / hDivisor, hRange);
}

// Pulls the top line and left column back so that no empty space shows past the end, whether or
// not PaneKeepInRange is set. Answers true when either moved; vPos and hPos are not recomputed
// here.
bool CellGrid::FillView()
{
    // A pane whose lines are not counted yet (a desktop restores the top line first) keeps it.
    uint32_t top = StartItem, left = StartHItem;
    if (NumItems > 0)
        top = NumItems > visibleRows ? std::min(StartItem, NumItems - visibleRows) : 0;
    if (NumHItems > 0)
        left = NumHItems > visibleColumns ? std::min(StartHItem, NumHItems - visibleColumns) : 0;
    if (top == StartItem && left == StartHItem)
        return false;
    StartItem = top;
    StartHItem = left;
    return true;
}

// Moves StartItem and vPos, never CurItem. True means the request was carried out, even if the top
// line stayed where it was, as for a line up at the top.
bool CellGrid::VScroll(uint32_t code, uint32_t position, bool altScroll)
{
    const uint32_t lines = NumItems, rows = visibleRows;
    if (lines > rows) {
        const uint32_t bottom = lines - rows;
        switch (code) {
        case ScrollLineUp:
            if (StartItem > 0)
                --StartItem;
            break;
        case ScrollLineDown:
            if (StartItem < bottom)
                ++StartItem;
            break;
        case ScrollPageUp:
            StartItem = StartItem > rows ? StartItem - rows : 0;
            break;
        case ScrollPageDown:
            // Goes to the bottom when a full page would reach or pass it. With 100 lines and 30
            // rows, a top line of 45 goes to 70, while 30 goes to 60.
            StartItem = lines <= 2 * rows + StartItem ? bottom : StartItem + rows;
            break;
        case ScrollThumbTrack:
            if (altScroll)
                return false; // such windows scroll only when the thumb is let go
            [[fallthrough]];
        // At a scale of 2 with 30 rows, vRange stands for line lines - 60, though the bottom is
        // lines - 30; multiplying alone would never reach the last lines.
        case ScrollThumbPosition:
            // The thumb at its end shows the last lines, whatever the scaling lost.
            StartItem = position >= vRange ? bottom : static_cast<uint32_t>(position * vScale);
            break;
        case ScrollTop:
            StartItem = 0;
            break;
        case ScrollBottom:
            StartItem = bottom;
            break;
        default:
            break;
        }
    } else {
        // Everything fits, so any code brings the view back to the top, and false tells that it
        // was there already.
        if (StartItem == 0)
            return false;
        StartItem = 0;
    }
    // The steps above don't correct a top line that already lay past the bottom, for instance
    // after the text shrank; this does, for panes that ask for it.
    if (Has(PaneKeepInRange)) {
        uint32_t most = lines > rows ? lines - rows : 0;
        StartItem = std::min(StartItem, most);
    }
    vPos = std::min(static_cast<uint32_t>(StartItem / vScale), vRange);
    return true;
}

// Works as VScroll does, with the line codes meaning one column. When the width fits, StartHItem
// is left alone, and a dragged thumb moves nothing until it is released.
bool CellGrid::HScroll(uint32_t code, uint32_t position)
{
    const uint32_t width = NumHItems, columns = visibleColumns;
    if (width <= columns)
        return false;
    const uint32_t right = width - columns;
    switch (code) {
    case ScrollLineUp:
        if (StartHItem > 0)
            --StartHItem;
        break;
    case ScrollLineDown:
        if (StartHItem < right)
            ++StartHItem;
        break;
    case ScrollPageUp:
        StartHItem = StartHItem > columns ? StartHItem - columns : 0;
        break;
    case ScrollPageDown:
        StartHItem = width <= 2 * columns + StartHItem ? right : StartHItem + columns;
        break;
    case ScrollThumbPosition:
        StartHItem = position >= hRange ? right : position * hDivisor;
        break;
    case ScrollThumbTrack:
        return false;
    case ScrollTop:
        StartHItem = 0;
        break;
    case ScrollBottom:
        StartHItem = right;
        break;
    default:
        break;
    }
    hPos = std::min(StartHItem / hDivisor, hRange);
    return true;
}

// Inverse of CellX and CellY, including their one-pixel offset: with a left margin of 4 and cells
// 8 wide, x = 21 gives 16 / 8 = column 2, and CellX(2) is 21. Points in the margins or past the
// end go to the nearest cell, and a cell size of 0 counts as 1.
void CellGrid::PointToCell(int32_t x, int32_t y)
{
    mouseX = x;
    mouseY = y;
    int32_t px = std::max<int32_t>(0, x - 1 - static_cast<int32_t>(marginLeft));
    int32_t py = std::max<int32_t>(0, y - 1 - static_cast<int32_t>(marginTop));
    mouseColumn = std::min(static_cast<uint32_t>(px) / std::max<uint32_t>(charWidth, 1), lastColumn);
    mouseRow = std::min(static_cast<uint32_t>(py) / std::max<uint32_t>(charHeight, 1), lastRow);
}

int32_t CellGrid::CellX(uint32_t column, bool noLeftMargin) const
{
    return static_cast<int32_t>(column * charWidth + (noLeftMargin ? 0 : marginLeft) + 1);
}

int32_t CellGrid::CellY(uint32_t row, bool noTopMargin) const
{
    return static_cast<int32_t>(row * charHeight + (noTopMargin ? 0 : marginTop) + 1);
}

void CellGrid::PaintRows(int32_t top, int32_t bottom, uint32_t& first, uint32_t& last) const
{
    const int32_t mt = static_cast<int32_t>(marginTop);
    const uint32_t h = std::max<uint32_t>(charHeight, 1);
    first = static_cast<uint32_t>(top >= mt ? top - mt : 0) / h;
    last = static_cast<uint32_t>(bottom >= mt + 2 ? bottom - (mt + 2) : 0) / h;
    // The limit is visibleRows, not lastRow: a cut-off row of half a cell or less isn't counted
    // but still has a strip to paint.
    last = std::min(last, visibleRows);
}

// Answers true when a scroll was requested through ops. On false CurItem may still have changed,
// so a caller has to compare it. If the current line is out of view, the up and down keys only
// bring it to the nearer edge in their direction of travel: the bottom line for up, the top line
// for down.
bool CellGrid::DefaultLineKey(uint32_t key, CellGridOps& ops)
{
    const uint32_t lines = NumItems, rows = visibleRows;
    const uint32_t lastLine = lines ? lines - 1 : 0;
    auto belowTop = [&] { return std::min(StartItem + (rows ? rows - 1 : 0), lastLine); };
    switch (key) {
    case CellKeyPageUp:
        if ((CurItem == 0 && StartItem == 0) || lines <= rows)
            return false;
        if (IsCurrentLineVisible()) {
            // The current line and the page move by the same amount, so the line keeps its screen
            // row: with 20 rows, top 50 and current 55 become 30 and 35.
            CurItem = StartItem > rows ? CurItem - rows : 0;
            ops.VScroll(ScrollPageUp, 0);
            return true;
        }
        CurItem = belowTop();
        return false;
    case CellKeyPageDown:
        if (CurItem >= lastLine || lines <= rows)
            return false;
        if (IsCurrentLineVisible()) {
            // The test is the opposite of the one in VScroll's page down, so a full step here
            // cannot pass the last line.
            CurItem = 2 * rows + StartItem < lines ? CurItem + rows : lastLine;
            ops.VScroll(ScrollPageDown, 0);
            return true;
        }
        CurItem = StartItem;
        return false;
    case CellKeyEnd:
        CurItem = lastLine;
        if (lines > rows) {
            ops.VScroll(ScrollBottom, 0);
            return true;
        }
        return false;
    case CellKeyHome:
        CurItem = 0;
        if (lines > rows) {
            ops.VScroll(ScrollTop, 0);
            return true;
        }
        return false;
    case CellKeyUp:
        if (CurItem == 0 && StartItem == 0)
            return false;
        if (IsCurrentLineVisible()) {
            // Noted before CurItem changes, since the view has to scroll only if the line was at
            // its edge.
            bool wasTop = CurItem == StartItem;
            if (CurItem > 0)
                --CurItem;
            if (wasTop) {
                ops.VScroll(ScrollLineUp, 0);
                return true;
            }
            return false;
        }
        CurItem = belowTop();
        return false;
    case CellKeyDown:
        if (CurItem >= lastLine)
            return false;
        if (IsCurrentLineVisible()) {
            // Without the check on rows, a count of 0 would compare against the line above
            // StartItem.
            bool wasBottom = rows && CurItem == StartItem + rows - 1;
            ++CurItem;
            if (wasBottom) {
                ops.VScroll(ScrollLineDown, 0);
                return true;
            }
            return false;
        }
        CurItem = StartItem;
        return false;
    case CellKeyLeft:
    case CellKeyRight:
        if (Has(PaneHorizontalKeys)) {
            ops.HScroll(key == CellKeyLeft ? ScrollLineUp : ScrollLineDown, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The caret is held in screen cells, so its text line is StartItem + y. At an edge the view
// scrolls and the caret stays. True means the key was consumed, even if nothing moved.
bool CellGrid::DefaultKeyDown(uint32_t key, bool ctrl, CellGridOps& ops)
{
    if (!Has(PaneOwnsCaret))
        return false;
    const int32_t x = std::max<int32_t>(CaretX, 0), y = std::max<int32_t>(CaretY, 0);
    switch (key) {
    case CellKeyPageUp:
        ops.VScroll(ctrl ? ScrollTop : ScrollPageUp, 0);
        return true;
    case CellKeyPageDown:
        ops.VScroll(ctrl ? ScrollBottom : ScrollPageDown, 0);
        return true;
    case CellKeyEnd:
        // LineEnd gets the first chance to place the caret; only when it answers false does the
        // caret go to the last visible column. Home works the same way with column 0.
        if (ctrl)
            ops.VScroll(ScrollBottom, 0);
        else if (!ops.LineEnd(static_cast<uint32_t>(y)))
            ops.MoveCaret(static_cast<int32_t>(lastColumn), y);
        return true;
    case CellKeyHome:
        if (ctrl)
            ops.VScroll(ScrollTop, 0);
        else if (!ops.LineHome(static_cast<uint32_t>(y)))
            ops.MoveCaret(0, y);
        return true;
    case CellKeyLeft:
        if (x > 0)
            ops.MoveCaret(x - 1, y);
        else
            ops.HScroll(ScrollLineUp, 0);
        return true;
    case CellKeyRight:
        if (x < static_cast<int32_t>(lastColumn))
            ops.MoveCaret(x + 1, y);
        else
            ops.HScroll(ScrollLineDown, 0);
        return true;
    case CellKeyUp:
        if (y > 0)
            ops.MoveCaret(x, y - 1);
        else
            ops.VScroll(ScrollLineUp, 0);
        return true;
    case CellKeyDown:
        // The check for 0 keeps NumItems - 1 from wrapping, which would let the caret move down in
        // an empty pane. On the last line the key does nothing.
        if (NumItems > 0 && StartItem + static_cast<uint32_t>(y) < NumItems - 1) {
            if (y < static_cast<int32_t>(lastRow))
                ops.MoveCaret(x, y + 1);
            else
                ops.VScroll(ScrollLineDown, 0);
        }
        return true;
    default:
        return false;
    }
}
