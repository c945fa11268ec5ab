// Blocks: begun, extended and ended at the caret, switched off, and copied or moved to the caret.
#include "editor/EditorDocument.h"

#include "common/LangText.h"
#include "editor/BlockBuffer.h"
#include "editor/EditorOptions.h"
#include "editor/LineCapacity.h"

#include <algorithm>
#include <memory>

// Marks a block by fixing an anchor at the caret and letting FollowCaret stretch the range from it
// as the caret is placed, until the extending flag is cleared. Paste, copy and move meet in
// PasteBlock, which puts a BlockBuffer in at the caret, keeps its undo record in step with what
// really went in, and reports whether all, part or nothing was placed. Callers use that answer to
// finish, or to take their records back. A stream block ends before BlockCol2, while a column
// block includes it.
void EditorDocument::BeginCharBlock()
{
    LeaveCondensedKeepPosition();
    const uint32_t kind = VerticalBlocks ? BlockColumn : BlockStream;
    // A second call for the same kind fixes the block as it stands; a call for another kind starts
    // afresh at the caret.
    if (view_.block.BlockExtending && view_.block.BlockStat == kind) {
        view_.block.BlockExtending = 0;
        return;
    }
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    const uint32_t line = std::min(CaretLine(), LineCount() - 1);
    uint32_t column = CaretColumn();
    // Stream text ends with its line, so the start is pulled back to the line's length; a column
    // block may start in the empty space beyond it.
    if (kind == BlockStream)
        column = std::min(column, lines[line].Length());
    view_.block.BlockExtending = 1;
    view_.block.BlockStat = kind;
    view_.block.BlockAnchorLine = view_.block.BlockLine1 = view_.block.BlockLine2 = line;
    view_.block.BlockAnchorCol = view_.block.BlockCol1 = view_.block.BlockCol2 = column;
    view_.Tell();
}

void EditorDocument::CmMarkLines()
{
    LeaveCondensedKeepPosition();
    if (view_.block.BlockExtending && view_.block.BlockStat == BlockLines) {
        view_.block.BlockExtending = 0;
        Status("Block marked.");
        return;
    }
    const uint32_t line = std::min(CaretLine(), LineCount() - 1);
    view_.block.BlockExtending = 1;
    view_.block.BlockStat = BlockLines;
    view_.block.BlockAnchorLine = view_.block.BlockLine1 = view_.block.BlockLine2 = line;
    view_.block.BlockAnchorCol = 0;
    view_.Tell();
}

void EditorDocument::FollowCaret()
{
    if (!view_.block.BlockExtending || view_.block.BlockStat == BlockNone || lines.Empty())
        return;
    const uint32_t line = std::min(CaretLine(), LineCount() - 1), column = CaretColumn();
    const uint32_t anchorLine = view_.block.BlockAnchorLine, anchorCol = view_.block.BlockAnchorCol;
    view_.block.BlockLine1 = std::min(line, anchorLine);
    view_.block.BlockLine2 = std::max(line, anchorLine);
    if (view_.block.BlockStat == BlockStream) {
        const uint32_t length = lines[line].Length();
        if (view_.block.BlockLine1 == view_.block.BlockLine2) {
            view_.block.BlockCol1 = std::min(column, anchorCol);
            view_.block.BlockCol2 = std::min(std::max(column, anchorCol), length);
        } else if (line < anchorLine) {
            view_.block.BlockCol1 = column;
            view_.block.BlockCol2 = anchorCol;
        } else {
            view_.block.BlockCol1 = anchorCol;
            view_.block.BlockCol2 = std::min(column, length);
        }
    } else {
        view_.block.BlockCol1 = std::min(column, anchorCol);
        view_.block.BlockCol2 = std::max(column, anchorCol);
    }
    view_.Tell();
}

void EditorDocument::EndBlockExtension()
{
    if (!view_.block.BlockExtending)
        return;
    view_.block.BlockExtending = 0;
    // DropEmptyStream leaves a block alone while it is being extended, so the flag must be cleared
    // first.
    DropEmptyStream();
    if (view_.block.BlockStat != BlockNone)
        Status("Block marked.");
    view_.Tell();
}

void EditorDocument::CmBlockOff()
{
    if (view_.block.BlockStat == BlockNone)
        return;
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    view_.block.BlockStat = BlockNone;
    view_.block.BlockExtending = 0;
    view_.Tell();
    Status("Block turned off.");
}

// Works line by line from the caret's line. Column rows go into existing lines, line blocks become
// new lines, and a stream joins its first line to the caret's line and inserts the rest below.
// Refused means that no text went in, Cut that the text ran out of room on the way, Pasted that
// the loop reached its end with something placed.
EditorDocument::PasteResult EditorDocument::PasteBlock(const BlockBuffer& buffer)
{
    Batch batch(*this);
    if (buffer.lines.empty() || buffer.kind < BlockLines || buffer.kind > BlockStream)
        return PasteResult::Refused;
    const uint32_t column = CaretColumn(), line = std::min(CaretLine(), LineCount() - 1);
    const auto count = static_cast<uint32_t>(buffer.lines.size());
    const uint32_t kind = buffer.kind;
    const uint32_t textLines = LineCount();
    // The records belong to the undo list once added; these pointers let the paste correct them
    // later. They stay valid because DropOldestUndo leaves the newest record in place.
    UndoAddLines* linesRecord = nullptr;
    UndoPutColBlock* columnRecord = nullptr;
    UndoPutStreamBlock* streamRecord = nullptr;
    switch (kind) {
    case BlockLines: {
        auto record = std::make_unique<UndoAddLines>(*this, count, line);
        linesRecord = record.get();
        AddUndo(std::move(record));
        break;
    }
    case BlockColumn: {
        auto record = std::make_unique<UndoPutColBlock>(*this, buffer, column, line);
        columnRecord = record.get();
        AddUndo(std::move(record));
        break;
    }
    default: {
        auto record = std::make_unique<UndoPutStreamBlock>(*this, buffer, column, line);
        streamRecord = record.get();
        AddUndo(std::move(record));
        break;
    }
    }
    std::string aside;
    bool setAside = false;
    // A line too long for its part keeps its text; the rest of the paste goes on.
    bool tooLong = false, anyIn = false;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t at = line + j;
        const std::string& text = buffer.lines[j];
        bool placed = at < lines.Count();
        // A column block can reach below the text: with four lines and the caret in the last, its
        // second row needs a fifth line, added empty here.
        if (!placed && InsertLineWithin(lines, at, EditorLine())) {
            placed = true;
            NotifyLinesInserted(at, 1);
        }
        if (placed && kind == BlockColumn) {
            if (lines[at].InsertAt(column, text)) {
                anyIn = true;
                NotifyLineChanged(at);
            } else {
                tooLong = true;
                columnRecord->passedOver.push_back(at);
            }
        } else if (placed && kind == BlockStream && j == 0) {
            // Pasting X and Y as two lines at column 3 of abcdef sets def aside and makes the
            // first line abcX; the last pasted line then becomes Ydef. A single pasted line needs
            // no split.
            if (count > 1 && column <= lines[at].Length()) {
                aside = lines[at].text.substr(column);
                lines[at].text.resize(column);
                setAside = true;
            }
            if (lines[at].InsertAt(column, text))
                anyIn = true;
            else
                tooLong = true;
            NotifyLineChanged(at);
        } else if (placed) {
            placed = InsertLineWithin(lines, at,
                                      EditorLine(kind == BlockStream && j == count - 1 && setAside ? text + aside : text));
            if (placed) {
                anyIn = true;
                NotifyLinesInserted(at, 1);
                ShiftBookmarks(at, true);
            }
        }
        if (placed)
            continue;
        // The text is full: the lines pasted so far stay, the block and the caret as they were.
        // The record covers what went in, and the part of the caret's line set aside joins the
        // last pasted line, so that nothing is lost and Undo still restores the text.
        if (tooLong)
            LineTooLong();
        ReportTooManyLines(*host_, LineCount());
        if (linesRecord)
            linesRecord->count = j;
        if (columnRecord)
            columnRecord->count = j;
        if (streamRecord) {
            if (setAside) {
                lines[at - 1].text += aside;
                NotifyLineChanged(at - 1);
            }
            // The last line that went in is j - 1. If that is the first one, its text began at the
            // caret's column: two characters at column 4 end at 6.
            const uint32_t end = static_cast<uint32_t>(buffer.lines[j - 1].size()) + (j == 1 ? column : 0);
            streamRecord->pasted = BlockState{BlockStream, line, at - 1, column, end};
        }
        return PasteResult::Cut;
    }
    if (tooLong)
        LineTooLong();
    if (!anyIn) {
        // Nothing went in: the lines appended for the paste go again, and so does its record.
        while (LineCount() > std::max<uint32_t>(textLines, 1)) {
            lines.Remove(LineCount() - 1);
            NotifyLinesRemoved(LineCount(), 1);
        }
        undo.pop_back();
        TellModified();
        return PasteResult::Refused;
    }
    view_.block.BlockStat = kind;
    view_.block.BlockExtending = 0;
    view_.block.BlockLine1 = line;
    view_.block.BlockLine2 = line + count - 1;
    if (kind == BlockColumn) {
        view_.block.BlockCol1 = column;
        // Column ends are inclusive: a first row of three characters at column 4 gives 4 to 6. The
        // width comes from the first row alone.
        view_.block.BlockCol2 = column + static_cast<uint32_t>(buffer.lines[0].size()) - 1;
    } else if (kind == BlockStream) {
        view_.block.BlockCol1 = column;
        view_.block.BlockCol2 = static_cast<uint32_t>(buffer.lines.back().size()) + (count == 1 ? column : 0);
        streamRecord->pasted = view_.block;
    }
    // Moving the caret would switch the fresh block off through BlockOffIfNotPersistent when
    // blocks are not persistent; the flag holds it while the caret goes to the end.
    keepBlock_ = true;
    if (kind == BlockLines) {
        GotoLine(std::min(view_.block.BlockLine2 + 1, LineCount() - 1));
        GotoColumn(0, 1);
    } else {
        GotoLine(view_.block.BlockLine2);
        GotoColumn(view_.block.BlockCol2, 1);
    }
    keepBlock_ = false;
    view_.Tell();
    return PasteResult::Pasted;
}

void EditorDocument::CmCopyBlock()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    view_.block.BlockExtending = 0;
    if (view_.block.BlockStat == BlockNone)
        return;
    if (PasteBlock(BlockBuffer(*this)) == PasteResult::Pasted)
        Status("Block copied.");
}

// Copies the block, deletes it, puts the caret back and pastes, with the snapshot, the deletion
// and the paste grouped into one Undo step. The copy has to come before the deletion, which also
// switches the block off.
void EditorDocument::CmMoveBlock()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    view_.block.BlockExtending = 0;
    if (view_.block.BlockStat == BlockNone)
        return;
    const UndoItem* mark = undo.empty() ? nullptr : undo.back().get();
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    GroupWithNext();
    const BlockState b = view_.block;
    const BlockBuffer buffer(*this);
    // The caret keeps its place in the text after the block's lines leave above it.
    if (CaretLine() > b.BlockLine2) {
        uint32_t h = 0;
        if (b.BlockStat == BlockLines)
            h = b.BlockLine2 - b.BlockLine1 + 1;
        else if (b.BlockStat == BlockStream && b.BlockLine2 > b.BlockLine1)
            h = b.BlockLine2 - b.BlockLine1;
        if (view_.top >= h)
            view_.top -= h;
        else if (view_.caretY >= h)
            view_.caretY -= h;
    }
    const uint32_t caretX0 = view_.caretX, caretY0 = view_.caretY, top0 = view_.top, left0 = view_.left;
    DeleteBlock(true);
    GroupWithNext();
    // The deletion put the caret at the block's start; the move goes where the caret was.
    view_.top = top0;
    view_.left = left0;
    view_.caretX = caretX0;
    view_.caretY = caretY0;
    switch (PasteBlock(buffer)) {
    case PasteResult::Pasted:
        keepBlock_ = true;
        GotoLine(view_.block.BlockLine1);
        keepBlock_ = false;
        Status("Block moved.");
        break;
    case PasteResult::Refused:
        // The block could go nowhere: it stays where it was, and the move leaves no record.
        TakeBack(mark);
        break;
    case PasteResult::Cut:
        break;
    }
}

void EditorDocument::CmPasteFromClipboard()
{
    LeaveCondensedKeepPosition();
    view_.block.BlockExtending = 0;
    // Read before the marked block is deleted, so an empty clipboard leaves text and block as they
    // are.
    const BlockBuffer buffer = BlockBuffer::ReadClipboard(*host_, TabSize);
    if (buffer.lines.empty())
        return;
    const UndoItem* mark = undo.empty() ? nullptr : undo.back().get();
    if (view_.block.BlockStat != BlockNone && !PersistentBlocks) {
        DeleteBlock(true);
        // A block past the text's end goes without a record: nothing to join to the paste.
        if (!undo.empty() && undo.back().get() != mark)
            GroupWithNext();
    }
    switch (PasteBlock(buffer)) {
    case PasteResult::Pasted:
        break;
    case PasteResult::Refused:
        // Nothing went in: the block the paste was to replace comes back, the caret with it.
        TakeBack(mark);
        return;
    case PasteResult::Cut:
        return;
    }
    if (!PersistentBlocks) {
        // CmBlockOff adds a record of its own; grouped with the paste, both go with one Undo.
        GroupWithNext();
        CmBlockOff();
    }
    Status("Block pasted from clipboard.");
}

void EditorDocument::CmAppendToClipboard()
{
    LeaveCondensedKeepPosition();
    view_.block.BlockExtending = 0;
    if (view_.block.BlockStat == BlockNone)
        return;
    // Appending means reading what the clipboard holds, adding the block's lines and writing the
    // whole back.
    BlockBuffer buffer = BlockBuffer::ReadClipboard(*host_, TabSize);
    const BlockBuffer own(*this);
    for (const std::string& text : own.lines) {
        if (!AppendLineWithin(buffer.lines, text)) {
            // The lines appended so far still go to the clipboard.
            host_->Message(LoadResString(6454), false);
            break;
        }
    }
    buffer.kind = BlockLines;
    if (buffer.WriteClipboard(*host_, ClearClipboard != 0))
        Status("Block appended to clipboard.");
}

void EditorDocument::CmCutAppendToClipboard()
{
    if (view_.block.BlockStat == BlockNone)
        return;
    CmAppendToClipboard();
    DeleteBlock(true);
    Status("Block is cut and appended to clipboard.");
}
