// CellGrid: a pane's character cells, its line-and-column scroll model, caret cell and default keys.
#pragma once

#include <cstdint>

// Scroll codes keep the system's values (the horizontal ones share them).
enum ScrollCode : uint32_t {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
    ScrollEnd = 8,
};

// The system's virtual-key codes of the keys the grid handles.
enum CellKey : uint32_t {
    CellKeyPageUp = 0x21,
    CellKeyPageDown = 0x22,
    CellKeyEnd = 0x23,
    CellKeyHome = 0x24,
    CellKeyLeft = 0x25,
    CellKeyUp = 0x26,
    CellKeyRight = 0x27,
    CellKeyDown = 0x28,
};

// Pane flag bits.
enum : uint16_t {
    PaneHorizontalKeys = 1 << 0, // Left and Right scroll horizontally
    PaneKeepInRange = 1 << 1,    // top line and current line stay inside the line count
    PaneOwnsCaret = 1 << 3,
    PaneIconic = 1 << 4,
    PaneFirstPaint = 1 << 5,
    PaneActive = 1 << 7,
    PanePaintEnabled = 1 << 8,
};

// Scroll bars hold at most this many units; longer ranges are scaled.
constexpr uint32_t ScrollUnitLimit = 32768;

struct CellRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What the key handling calls back: the pane's (overridable) scroll and line operations.
class CellGridOps {
public:
    virtual ~CellGridOps() = default;
    virtual void VScroll(uint32_t code, uint32_t position) = 0;
    virtual void HScroll(uint32_t code, uint32_t position) = 0;
    virtual bool LineHome(uint32_t caretRow) = 0;
    virtual bool LineEnd(uint32_t caretRow) = 0;
    virtual void MoveCaret(int32_t column, int32_t row) = 0;
};

struct CellGrid {
    uint16_t flags = PaneKeepInRange | PaneFirstPaint | PanePaintEnabled;
    uint32_t lastColumn = 0, lastRow = 0;
    uint32_t visibleRows = 0, visibleColumns = 0;
    uint32_t totalColumns = 0;
    uint32_t marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;
    uint32_t CurItem = 0;
    uint32_t charHeight = 16, charWidth = 8;
    uint32_t NumItems = 0;
    uint32_t NumHItems = 0;
    uint32_t StartItem = 0;
    uint32_t StartHItem = 0;
    double vScale = 1.0;
    uint32_t hDivisor = 1;
    int32_t CaretX = -1, CaretY = -1;
    CellRect client{0, 0, 256, 256};
    uint32_t mouseColumn = 0, mouseRow = 0;
    int32_t mouseX = 0, mouseY = 0;
    // The scroll bars as the grid wants them: 0..range, at position.
    uint32_t vRange = 0, hRange = 0;
    uint32_t vPos = 0, hPos = 0;

    bool Has(uint16_t bit) const { return (flags & bit) != 0; }
    void Set(uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

    // Rows, columns and the last cell from the client rectangle and the character size;
    // a remainder of more than half a cell counts as one more cell.
    void ComputeVisible();
    // Keeps the caret inside the visible cells.
    void ClampCaret();
    // Line count, width, their scaling and the scroll ranges; with keepInRange (and the
    // pane's flag) the top line and the current line are pulled back inside.
    void UpdateScrollBars(uint32_t lines, uint32_t width, bool keepInRange);
    // After the view grew: the top line and left column move back so that the view is full
    // again, as far as the lines reach; a view that holds every line starts at the first, which
    // no scroll bar could reach otherwise. A count of 0 moves nothing. True when either moved.
    bool FillView();
    // The scroll arithmetic. altScroll: thumb tracking does nothing. True when the view moved
    // or must be redrawn.
    bool VScroll(uint32_t code, uint32_t position, bool altScroll);
    bool HScroll(uint32_t code, uint32_t position);

    // The cell of a client point, remembered with the point.
    void PointToCell(int32_t x, int32_t y);
    // Pixel position of a cell (margins added unless the flags of PutTextEx say otherwise).
    int32_t CellX(uint32_t column, bool noLeftMargin = false) const;
    int32_t CellY(uint32_t row, bool noTopMargin = false) const;
    // Rows of the grid that a paint of the pixel rows top..bottom touches.
    void PaintRows(int32_t top, int32_t bottom, uint32_t& first, uint32_t& last) const;
    bool IsCurrentLineVisible() const { return StartItem <= CurItem && CurItem < StartItem + visibleRows; }

    // The default line handling of a key on the current line. Returns true when it called a
    // scroll operation (which redraws); false when the caller must redraw itself.
    bool DefaultLineKey(uint32_t key, CellGridOps& ops);
    // The caret keys that subclasses call from their KeyDown; false when the pane owns no caret
    // or the key is not one of them.
    bool DefaultKeyDown(uint32_t key, bool ctrl, CellGridOps& ops);
};
