// How each undo record reverses its edit.
#include "editor/Undo.h"

#include "editor/BlockBuffer.h"
#include "editor/EditorDocument.h"

#include <algorithm>

UndoItem::UndoItem(UndoKind k, const EditorDocument& doc)
    : top(doc.View().Top())
    , left(doc.View().Left())
    , caretX(doc.View().CaretX())
    , caretY(doc.View().CaretY())
    , block(doc.View().Block())
    , insertMode(doc.View().InsertMode() ? 1 : 0)
    , kind(k)
{
}

void UndoItem::Restore(EditorDocument& doc) const
{
    doc.View().Restore(top, left, caretX, caretY, block);
    doc.SetInsertMode(insertMode != 0);
}

void UndoItem::Undo(EditorDocument& doc)
{
    Restore(doc);
}

UndoCharRemove::UndoCharRemove(const EditorDocument& doc, uint32_t col, uint32_t ln)
    : UndoItem(UndoCharRemoveKind, doc), line(ln), column(col), c(doc.lines[ln].text[col])
{
}

void UndoCharRemove::Undo(EditorDocument& doc)
{
    if (line < doc.lines.Count())
    {
        doc.lines[line].InsertRun(1, column, c);
        doc.NotifyLineChanged(line);
    }
    Restore(doc);
}

UndoWordRemove::UndoWordRemove(const EditorDocument& doc, uint32_t col, uint32_t ln, std::string t)
    : UndoItem(UndoWordRemoveKind, doc), line(ln), column(col), text(std::move(t))
{
}

void UndoWordRemove::Undo(EditorDocument& doc)
{
    if (line < doc.lines.Count()) {
        if (!doc.lines[line].InsertAt(column, text))
            doc.CheckLineLength(SIZE_MAX - 1);
        doc.NotifyLineChanged(line);
    }
    Restore(doc);
}

UndoInsertText::UndoInsertText(const EditorDocument& doc, uint32_t len, uint32_t col, uint32_t ln, bool ident)
    : UndoItem(UndoInsertTextKind, doc), line(ln), column(col), length(len), allIdent(ident)
{
}

void UndoInsertText::Undo(EditorDocument& doc)
{
    if (line < doc.lines.Count()) {
        doc.lines[line].DeleteAt(length, column);
        doc.NotifyLineChanged(line);
    }
    Restore(doc);
}

UndoOverwriteText::UndoOverwriteText(const EditorDocument& doc, std::string_view written, uint32_t col, uint32_t ln)
    : UndoItem(UndoOverwriteTextKind, doc)
    , line(ln)
    , column(col)
    , length(static_cast<uint32_t>(written.size()))
    , oldLength(doc.lines[ln].Length())
    , allIdent(AllIdentChars(written))
{
    const LineText& text = doc.lines[ln].text;
    if (col < text.size())
        saved = text.substr(col, written.size());
}

void UndoOverwriteText::Undo(EditorDocument& doc)
{
    if (line < doc.lines.Count()) {
        EditorLine& l = doc.lines[line];
        std::string text = l.text.substr(0, oldLength);
        if (text.size() < oldLength)
            text.resize(oldLength, ' ');
        if (!saved.empty())
            text.replace(column, saved.size(), saved);
        l.text = std::move(text);
        doc.NotifyLineChanged(line);
    }
    Restore(doc);
}

UndoRemoveLines::UndoRemoveLines(const EditorDocument& doc, uint32_t count, uint32_t f)
    : UndoItem(UndoRemoveLinesKind, doc), first(f)
{
    for (uint32_t i = 0; i < count && f + i < doc.lines.Count(); ++i)
        lines.emplace_back(doc.lines[f + i].text.view());
}

void UndoRemoveLines::Undo(EditorDocument& doc)
{
    uint32_t at = std::min(first, doc.lines.Count());
    for (const std::string& text : lines) {
        doc.lines.Insert(at, EditorLine(text));
        doc.NotifyLinesInserted(at, 1);
        doc.ShiftBookmarks(at, true);
        ++at;
    }
    Restore(doc);
}

UndoAddLines::UndoAddLines(const EditorDocument& doc, uint32_t n, uint32_t f)
    : UndoItem(UndoAddLinesKind, doc), first(f), count(n)
{
}

void UndoAddLines::Undo(EditorDocument& doc)
{
    for (uint32_t i = 0; i < count && first < doc.lines.Count(); ++i) {
        doc.lines.Remove(first);
        doc.NotifyLinesRemoved(first, 1);
        doc.ShiftBookmarks(first, false);
    }
    Restore(doc);
}

void UndoArray::Undo(EditorDocument& doc)
{
    for (auto& child : children)
        child->Undo(doc);
    Restore(doc);
}

std::unique_ptr<UndoArray> MakeUndoRemoveStreamBlock(const EditorDocument& doc)
{
    auto array = std::make_unique<UndoArray>(UndoRemoveStreamBlockKind, doc);
    const BlockState& b = doc.View().Block();
    const LineText& first = doc.lines[b.BlockLine1].text;
    const std::string tail = b.BlockCol1 < first.size() ? first.substr(b.BlockCol1) : std::string();
    array->children.push_back(std::make_unique<UndoOverwriteText>(doc, tail, b.BlockCol1, b.BlockLine1));
    if (b.BlockLine2 > b.BlockLine1 + 1)
        array->children.push_back(
            std::make_unique<UndoRemoveLines>(doc, b.BlockLine2 - b.BlockLine1 - 1, b.BlockLine1 + 1));
    if (b.BlockLine2 > b.BlockLine1 && !(b.BlockCol1 != 0 && b.BlockCol2 == 0))
        array->children.push_back(std::make_unique<UndoRemoveLines>(doc, 1, b.BlockLine2));
    return array;
}

std::unique_ptr<UndoArray> MakeUndoRemoveColBlock(const EditorDocument& doc)
{
    auto array = std::make_unique<UndoArray>(UndoRemoveColBlockKind, doc);
    const BlockState& b = doc.View().Block();
    for (uint32_t l = b.BlockLine1; l <= b.BlockLine2 && l < doc.lines.Count(); ++l) {
        const LineText& text = doc.lines[l].text;
        if (b.BlockCol1 < text.size())
            array->children.push_back(std::make_unique<UndoWordRemove>(
                doc, b.BlockCol1, l, text.substr(b.BlockCol1, b.BlockCol2 - b.BlockCol1 + 1)));
    }
    return array;
}

namespace {

// The overwrite form of a paste's record: what lay under each pasted line of the text as it
// stands. Lines the paste appends have nothing under them.
void KeepOverwritten(UndoArray& record, const EditorDocument& doc, const BlockBuffer& buffer, uint32_t column,
                     uint32_t line, bool stream)
{
    if (doc.View().InsertMode())
        return;
    record.children.reserve(buffer.lines.size());
    for (size_t j = 0; j < buffer.lines.size() && line + j < doc.lines.Count(); ++j) {
        const uint32_t at = stream && j > 0 ? 0 : column;
        record.children.push_back(
            std::make_unique<UndoOverwriteText>(doc, buffer.lines[j], at, line + static_cast<uint32_t>(j)));
    }
}

// In insert mode, the lines from line on (count of them) that are shorter than column: the paste
// fills them with blanks up to it.
ShortLines NoteShortLines(const EditorDocument& doc, uint32_t line, uint32_t count, uint32_t column)
{
    ShortLines out;
    if (!doc.View().InsertMode())
        return out;
    for (uint32_t j = 0; j < count && line + j < doc.lines.Count(); ++j)
        if (doc.lines[line + j].Length() < column)
            out.push_back({line + j, doc.lines[line + j].Length()});
    return out;
}

// Takes away the blanks a paste filled short lines with, once the pasted text has left them.
void DropFillers(EditorDocument& doc, const ShortLines& shortLines)
{
    for (const ShortLine& s : shortLines) {
        if (s.line >= doc.lines.Count())
            continue;
        LineText& text = doc.lines[s.line].text;
        if (text.size() > s.length && text.find_first_not_of(' ', s.length) == LineText::npos) {
            text.resize(s.length);
            doc.NotifyLineChanged(s.line);
        }
    }
}

// Lines a paste appended past the text's end carry no record of their own: they go with the
// paste's, from the end of the text.
void DropAppendedLines(EditorDocument& doc, uint32_t textLines)
{
    while (doc.lines.Count() > std::max<uint32_t>(textLines, 1)) {
        doc.lines.Remove(doc.lines.Count() - 1);
        doc.NotifyLinesRemoved(doc.lines.Count(), 1);
    }
}

} // namespace

UndoPutColBlock::UndoPutColBlock(const EditorDocument& doc, const BlockBuffer& buffer, uint32_t c, uint32_t l)
    : UndoArray(UndoPutColBlockKind, doc)
    , line(l)
    , column(c)
    , count(static_cast<uint32_t>(buffer.lines.size()))
    , width(buffer.lines.empty() ? 0 : static_cast<uint32_t>(buffer.lines[0].size()))
    , textLines(doc.lines.Count())
    , shortLines(NoteShortLines(doc, l, count, c))
{
    KeepOverwritten(*this, doc, buffer, c, l, false);
}

void UndoPutColBlock::Undo(EditorDocument& doc)
{
    // The paste inserted in either mode: the block's width leaves each line first. The blanks that
    // filled a short line up to the column go next: in insert mode by the lengths noted, in
    // overwrite mode with the kept characters, which go back with each line's old length.
    for (uint32_t i = 0; i < count && line + i < doc.lines.Count(); ++i) {
        if (std::find(passedOver.begin(), passedOver.end(), line + i) != passedOver.end())
            continue;
        doc.lines[line + i].DeleteAt(width, column);
        doc.NotifyLineChanged(line + i);
    }
    DropFillers(doc, shortLines);
    DropAppendedLines(doc, textLines);
    UndoArray::Undo(doc);
}

UndoPutStreamBlock::UndoPutStreamBlock(const EditorDocument& doc, const BlockBuffer& buffer, uint32_t c, uint32_t l)
    : UndoArray(UndoPutStreamBlockKind, doc), textLines(doc.lines.Count()), shortLines(NoteShortLines(doc, l, 1, c))
{
    KeepOverwritten(*this, doc, buffer, c, l, true);
}

void UndoPutStreamBlock::Undo(EditorDocument& doc)
{
    doc.View().SetBlock(pasted);
    doc.DeleteBlock(false);
    // A deletion leaves alone a last line that the range ends at the start of; the paste had
    // split the caret's line there, and the two halves join again.
    const BlockState& p = pasted;
    if (p.BlockStat == BlockStream && p.BlockLine2 > p.BlockLine1 && p.BlockCol1 != 0 && p.BlockCol2 == 0 &&
        p.BlockLine1 + 1 < doc.lines.Count()) {
        doc.lines[p.BlockLine1].text += doc.lines[p.BlockLine1 + 1].text;
        doc.lines.Remove(p.BlockLine1 + 1);
        doc.NotifyLineChanged(p.BlockLine1);
        doc.NotifyLinesRemoved(p.BlockLine1 + 1, 1);
        doc.ShiftBookmarks(p.BlockLine1 + 1, false);
    }
    DropFillers(doc, shortLines);
    DropAppendedLines(doc, textLines);
    UndoArray::Undo(doc);
}
