// The view's small operations, and what its listener is told of them.
#include "editor/EditorView.h"

#include <algorithm>
#include <utility>

void EditorView::SetTop(uint32_t line)
{
    top = line;
    Tell();
}

void EditorView::SetLeft(uint32_t column)
{
    left = column;
    Tell();
}

void EditorView::SetCaret(uint32_t column, uint32_t row)
{
    caretX = column;
    caretY = row;
    Tell();
}

void EditorView::SetPosition(uint32_t t, uint32_t l, uint32_t x, uint32_t y)
{
    top = t;
    left = l;
    caretX = x;
    caretY = y;
    // One Tell after all four values are in place means the listener hears a single or-ed change,
    // such as ViewScrolled and ViewCaret as 0x03, and finds no half-moved position.
    Tell();
}

void EditorView::SetVisible(uint32_t rows, uint32_t columns)
{
    visibleRows = std::max<uint32_t>(rows, 1);
    visibleColumns = std::max<uint32_t>(columns, 1);
    Tell();
}

void EditorView::SetInsertMode(bool on)
{
    insertMode = on;
    Tell();
}

void EditorView::SetBlock(const BlockState& b)
{
    block = b;
    Tell();
}

void EditorView::StopExtending()
{
    block.BlockExtending = 0;
    Tell();
}

void EditorView::ScrolledTo(uint32_t line, uint32_t lineCount)
{
    top = std::min(line, lineCount ? lineCount - 1 : 0);
    if (top + caretY >= lineCount)
        caretY = lineCount - 1 - top;
    Tell();
}

void EditorView::DropBlockUnlessPersistent(bool persistent)
{
    if (block.BlockStat != BlockNone && !persistent && !block.BlockExtending)
        block.BlockStat = BlockNone;
    Tell();
}

void EditorView::SetHint(std::string text, uint32_t row)
{
    hint = std::move(text);
    hintRow = row;
    Tell();
}

void EditorView::ClearHint()
{
    hint.clear();
    shownHint.clear();
    Tell();
}

void EditorView::PaintDone()
{
    markedLine = UINT32_MAX;
    // The hint is copied before it is cleared. A further paint with no new SetHint between copies
    // an empty hint, so shownHint lasts for one paint.
    shownHint = hint;
    hint.clear();
    Tell();
}

void EditorView::Mark(uint32_t line, uint32_t col1, uint32_t col2)
{
    markedLine = line;
    markedCol1 = col1;
    markedCol2 = col2;
    Tell();
}

void EditorView::Restore(uint32_t t, uint32_t l, uint32_t x, uint32_t y, const BlockState& b)
{
    top = t;
    left = l;
    // The anchor is saved first because assigning the whole block overwrites it.
    const uint32_t anchorLine = block.BlockAnchorLine, anchorCol = block.BlockAnchorCol;
    block = b;
    block.BlockExtending = 0;
    block.BlockAnchorLine = anchorLine;
    block.BlockAnchorCol = anchorCol;
    caretX = x;
    caretY = y;
    Tell();
}

uint32_t EditorView::Changes() const
{
    uint32_t changes = 0;
    if (top != told_.top || left != told_.left)
        changes |= ViewScrolled;
    if (caretX != told_.caretX || caretY != told_.caretY)
        changes |= ViewCaret;
    // BlockExtending has its own comparison, so a change of that flag alone counts as ViewBlock
    // whatever the block's == covers.
    if (!(block == told_.block) || block.BlockExtending != told_.extending)
        changes |= ViewBlock;
    if (insertMode != told_.insertMode)
        changes |= ViewInsertMode;
    if (hint != told_.hint || shownHint != told_.shownHint || hintRow != told_.hintRow)
        changes |= ViewHint;
    if (markedLine != told_.markedLine || markedCol1 != told_.markedCol1 || markedCol2 != told_.markedCol2)
        changes |= ViewMarks;
    if (visibleRows != told_.rows || visibleColumns != told_.columns)
        changes |= ViewSize;
    return changes;
}

void EditorView::Tell()
{
    const uint32_t changes = Changes();
    // Setting a value the view already has ends here, so setters can call Tell without checking
    // first.
    if (!changes)
        return;
    // The values must follow the member order of Told, where rows and columns come after the
    // caret; swapped numbers would still compile. The snapshot is taken before the listener is
    // called, so a Tell made from inside ViewChanged reports just what changed since.
    told_ = Told{top, left, caretX, caretY, visibleRows, visibleColumns, insertMode, block, block.BlockExtending,
                 hint, shownHint, hintRow, markedLine, markedCol1, markedCol2};
    if (listener_)
        listener_->ViewChanged(changes);
}
