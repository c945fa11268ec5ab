// EditorView: where an editor text is seen from: caret, top line and left column, the visible
// size, insert mode, block, write-up hint and the found-text marks. No widgets.
#pragma once

#include "editor/EditorLines.h"

#include <cstdint>
#include <string>

// What part of a view changed; a listener hears them or-ed together.
enum ViewChange : uint32_t {
    ViewScrolled = 0x01,   // top line or left column
    ViewCaret = 0x02,      // the caret's cell
    ViewBlock = 0x04,      // the marked block
    ViewInsertMode = 0x08,
    ViewHint = 0x10,       // the write-up hint or its row
    ViewMarks = 0x20,      // the found-text marks
    ViewSize = 0x40,       // the visible rows and columns
};

class ViewListener {
public:
    virtual ~ViewListener() = default;
    virtual void ViewChanged(uint32_t changes) = 0;
};

class EditorView {
public:
    // ---- State ----
    uint32_t Top() const { return top; }
    uint32_t Left() const { return left; }
    uint32_t CaretX() const { return caretX; }
    uint32_t CaretY() const { return caretY; }
    uint32_t CaretLine() const { return top + caretY; }
    uint32_t CaretColumn() const { return left + caretX; }
    uint32_t VisibleRows() const { return visibleRows; }
    uint32_t VisibleColumns() const { return visibleColumns; }
    bool InsertMode() const { return insertMode; }
    const BlockState& Block() const { return block; }
    // The hint computed after typing, and the one the last paint drew.
    const std::string& Hint() const { return hint; }
    const std::string& ShownHint() const { return shownHint; }
    uint32_t HintRow() const { return hintRow; }
    // A line painted in the found-text colours by the next paint; UINT32_MAX none.
    uint32_t MarkedLine() const { return markedLine; }
    uint32_t MarkedCol1() const { return markedCol1; }
    uint32_t MarkedCol2() const { return markedCol2; }

    // ---- Operations; each tells the listener what changed ----
    void SetListener(ViewListener* listener) { listener_ = listener; }
    void SetTop(uint32_t line);
    void SetLeft(uint32_t column);
    // The caret's cell in the view, not checked against the text.
    void SetCaret(uint32_t column, uint32_t row);
    // Top line, left column and caret cell at once (a remembered position).
    void SetPosition(uint32_t top, uint32_t left, uint32_t caretX, uint32_t caretY);
    // The window's size in cells; at least one each.
    void SetVisible(uint32_t rows, uint32_t columns);
    void SetInsertMode(bool on);
    void SetBlock(const BlockState& block);
    // The block stands where it is: it no longer follows the caret.
    void StopExtending();
    // A scroll of the window moved the top line: it stays on the text of lineCount lines and
    // the caret's row with it.
    void ScrolledTo(uint32_t top, uint32_t lineCount);
    // The block goes unless blocks persist or it is being extended.
    void DropBlockUnlessPersistent(bool persistent);
    void SetHint(std::string hint, uint32_t row);
    void ClearHint();
    // A paint ends the one-paint state: the marks go, and the hint it drew counts as shown.
    void PaintDone();
    void Mark(uint32_t line, uint32_t col1, uint32_t col2);
    void Unmark() { Mark(UINT32_MAX, markedCol1, markedCol2); }
    // An undo record's snapshot: the block's anchor stays, and no extension goes on.
    void Restore(uint32_t top, uint32_t left, uint32_t caretX, uint32_t caretY, const BlockState& block);
    // Tells the listener what changed since it was last told (the document's commands change
    // the state directly and tell once they are done).
    void Tell();

private:
    friend class EditorDocument;

    struct Told {
        uint32_t top = 0, left = 0, caretX = 0, caretY = 0, rows = 20, columns = 80;
        bool insertMode = true;
        BlockState block;
        uint8_t extending = 0;
        std::string hint, shownHint;
        uint32_t hintRow = 0;
        uint32_t markedLine = UINT32_MAX, markedCol1 = 0, markedCol2 = 0;
    };
    uint32_t Changes() const;

    uint32_t top = 0, left = 0, caretX = 0, caretY = 0;
    uint32_t visibleRows = 20, visibleColumns = 80;
    bool insertMode = true;
    BlockState block;
    std::string hint;
    std::string shownHint;
    uint32_t hintRow = 0;
    uint32_t markedLine = UINT32_MAX, markedCol1 = 0, markedCol2 = 0;

    Told told_;
    ViewListener* listener_ = nullptr;
};
