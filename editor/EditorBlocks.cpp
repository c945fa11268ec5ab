// Blocks: begun, extended and ended at the caret, switched off, and copied or moved to the caret.
#include "editor/EditorDocument.h"

#include "common/LangText.h"
#include "editor/BlockBuffer.h"
#include "editor/EditorOptions.h"
#include "editor/LineCapacity.h"

#include <algorithm>
#include <memory>

void EditorDocument::BeginCharBlock()
{
    LeaveCondensedKeepPosition();
    const uint32_t kind = VerticalBlocks ? BlockColumn : BlockStream;
    if (block.BlockExtending && block.BlockStat == kind) {
        block.BlockExtending = 0;
        return;
    }
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    const uint32_t line = std::min(CaretLine(), LineCount() - 1);
    uint32_t column = CaretColumn();
    if (kind == BlockStream)
        column = std::min(column, lines[line].Length());
    block.BlockExtending = 1;
    block.BlockStat = kind;
    block.BlockAnchorLine = block.BlockLine1 = block.BlockLine2 = line;
    block.BlockAnchorCol = block.BlockCol1 = block.BlockCol2 = column;
    host_->RepaintAll();
}

void EditorDocument::CmMarkLines()
{
    LeaveCondensedKeepPosition();
    if (block.BlockExtending && block.BlockStat == BlockLines) {
        block.BlockExtending = 0;
        Status("Block marked.");
        return;
    }
    const uint32_t line = std::min(CaretLine(), LineCount() - 1);
    block.BlockExtending = 1;
    block.BlockStat = BlockLines;
    block.BlockAnchorLine = block.BlockLine1 = block.BlockLine2 = line;
    block.BlockAnchorCol = 0;
    host_->RepaintAll();
}

void EditorDocument::FollowCaret()
{
    if (!block.BlockExtending || block.BlockStat == BlockNone || lines.Empty())
        return;
    const uint32_t line = std::min(CaretLine(), LineCount() - 1), column = CaretColumn();
    const uint32_t anchorLine = block.BlockAnchorLine, anchorCol = block.BlockAnchorCol;
    block.BlockLine1 = std::min(line, anchorLine);
    block.BlockLine2 = std::max(line, anchorLine);
    if (block.BlockStat == BlockStream) {
        const uint32_t length = lines[line].Length();
        if (block.BlockLine1 == block.BlockLine2) {
            block.BlockCol1 = std::min(column, anchorCol);
            block.BlockCol2 = std::min(std::max(column, anchorCol), length);
        } else if (line < anchorLine) {
            block.BlockCol1 = column;
            block.BlockCol2 = anchorCol;
        } else {
            block.BlockCol1 = anchorCol;
            block.BlockCol2 = std::min(column, length);
        }
    } else {
        block.BlockCol1 = std::min(column, anchorCol);
        block.BlockCol2 = std::max(column, anchorCol);
    }
    host_->RepaintAll();
}

void EditorDocument::EndBlockExtension()
{
    if (!block.BlockExtending)
        return;
    block.BlockExtending = 0;
    DropEmptyStream();
    if (block.BlockStat != BlockNone)
        Status("Block marked.");
    host_->RepaintAll();
}

void EditorDocument::CmBlockOff()
{
    if (block.BlockStat == BlockNone)
        return;
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    block.BlockStat = BlockNone;
    block.BlockExtending = 0;
    host_->RepaintAll();
    Status("Block turned off.");
}

bool EditorDocument::PasteBlock(const BlockBuffer& buffer)
{
    if (buffer.lines.empty() || buffer.kind < BlockLines || buffer.kind > BlockStream)
        return false;
    const uint32_t column = CaretColumn(), line = std::min(CaretLine(), LineCount() - 1);
    const auto count = static_cast<uint32_t>(buffer.lines.size());
    const uint32_t kind = buffer.kind;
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
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t at = line + j;
        const std::string& text = buffer.lines[j];
        bool placed = at < lines.Count() || InsertLineWithin(lines, at, EditorLine());
        if (placed && kind == BlockColumn) {
            lines[at].InsertAt(column, text);
        } else if (placed && kind == BlockStream && j == 0) {
            if (count > 1 && column <= lines[at].Length()) {
                aside = lines[at].text.substr(column);
                lines[at].text.resize(column);
                setAside = true;
            }
            lines[at].InsertAt(column, text);
        } else if (placed) {
            placed = InsertLineWithin(lines, at,
                                      EditorLine(kind == BlockStream && j == count - 1 && setAside ? text + aside : text));
            if (placed)
                ShiftBookmarks(at, true);
        }
        if (placed)
            continue;
        // The text is full: the lines pasted so far stay, the block and the caret as they were.
        // The record covers what went in, and the part of the caret's line set aside joins the
        // last pasted line, so that nothing is lost and Undo still restores the text.
        ReportTooManyLines(*host_, LineCount());
        if (linesRecord)
            linesRecord->count = j;
        if (columnRecord)
            columnRecord->count = j;
        if (streamRecord) {
            if (setAside)
                lines[at - 1].text += aside;
            const uint32_t end = static_cast<uint32_t>(buffer.lines[j - 1].size()) + (j == 1 ? column : 0);
            streamRecord->pasted = BlockState{BlockStream, line, at - 1, column, end};
        }
        host_->RepaintAll();
        return false;
    }
    block.BlockStat = kind;
    block.BlockExtending = 0;
    block.BlockLine1 = line;
    block.BlockLine2 = line + count - 1;
    if (kind == BlockColumn) {
        block.BlockCol1 = column;
        block.BlockCol2 = column + static_cast<uint32_t>(buffer.lines[0].size()) - 1;
    } else if (kind == BlockStream) {
        block.BlockCol1 = column;
        block.BlockCol2 = static_cast<uint32_t>(buffer.lines.back().size()) + (count == 1 ? column : 0);
        streamRecord->pasted = block;
    }
    keepBlock_ = true;
    if (kind == BlockLines) {
        GotoLine(std::min(block.BlockLine2 + 1, LineCount() - 1));
        GotoColumn(0, 1);
    } else {
        GotoLine(block.BlockLine2);
        GotoColumn(block.BlockCol2, 1);
    }
    keepBlock_ = false;
    host_->ViewChanged();
    host_->RepaintAll();
    return true;
}

void EditorDocument::CmCopyBlock()
{
    LeaveCondensedKeepPosition();
    block.BlockExtending = 0;
    if (block.BlockStat == BlockNone)
        return;
    if (PasteBlock(BlockBuffer(*this)))
        Status("Block copied.");
}

void EditorDocument::CmMoveBlock()
{
    LeaveCondensedKeepPosition();
    block.BlockExtending = 0;
    if (block.BlockStat == BlockNone)
        return;
    AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
    GroupWithNext();
    const BlockState b = block;
    const BlockBuffer buffer(*this);
    // The caret keeps its place in the text after the block's lines leave above it.
    if (CaretLine() > b.BlockLine2) {
        uint32_t h = 0;
        if (b.BlockStat == BlockLines)
            h = b.BlockLine2 - b.BlockLine1 + 1;
        else if (b.BlockStat == BlockStream && b.BlockLine2 > b.BlockLine1)
            h = b.BlockLine2 - b.BlockLine1;
        if (top >= h)
            top -= h;
        else if (caretY >= h)
            caretY -= h;
    }
    const uint32_t caretX0 = caretX, caretY0 = caretY, top0 = top, left0 = left;
    DeleteBlock(true);
    GroupWithNext();
    // The deletion put the caret at the block's start; the move goes where the caret was.
    top = top0;
    left = left0;
    caretX = caretX0;
    caretY = caretY0;
    if (PasteBlock(buffer)) {
        keepBlock_ = true;
        GotoLine(block.BlockLine1);
        keepBlock_ = false;
        Status("Block moved.");
    }
}

void EditorDocument::CmPasteFromClipboard()
{
    LeaveCondensedKeepPosition();
    block.BlockExtending = 0;
    const BlockBuffer buffer = BlockBuffer::ReadClipboard(*host_, TabSize);
    if (buffer.lines.empty())
        return;
    if (block.BlockStat != BlockNone && !PersistentBlocks) {
        DeleteBlock(true);
        GroupWithNext();
    }
    if (!PasteBlock(buffer))
        return;
    if (!PersistentBlocks) {
        GroupWithNext();
        CmBlockOff();
    }
    Status("Block pasted from clipboard.");
}

void EditorDocument::CmAppendToClipboard()
{
    LeaveCondensedKeepPosition();
    block.BlockExtending = 0;
    if (block.BlockStat == BlockNone)
        return;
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
    if (block.BlockStat == BlockNone)
        return;
    CmAppendToClipboard();
    DeleteBlock(true);
    Status("Block is cut and appended to clipboard.");
}
