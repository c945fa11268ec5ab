// The editing engine: caret and view, typing, deleting, lines, go to line, undo, bookmarks.
#include "editor/EditorDocument.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/EditorOptions.h"
#include "editor/LineCapacity.h"

#include <algorithm>
#include <cctype>

namespace {

// An operation that moves the view or changes the block through several steps tells the
// watchers once it is done.
using ViewSnapshot = EditorDocument::Batch;

// Keeps the text as lines and the caret as a row and column relative to the view's top and left,
// so a position is the sum of both. Caret moves pass through PlaceCaret, which brings the block
// and the write-up hint into line. An edit typically adds its undo record first, then changes the
// lines, sends notices and corrects the block's edges and the bookmarks itself. Records flagged as
// a group are undone together, and neighbouring typed or deleted characters share one record.
uint32_t LeadingBlanks(std::string_view text)
{
    uint32_t n = 0;
    while (n < text.size() && text[n] == ' ')
        ++n;
    return n;
}

} // namespace

// A bookmark without an owner is not set and stays as it is; Follow does the same work without
// asking.
void BookMark::Shift(uint32_t line, bool inserted)
{
    if (owner)
        Follow(line, inserted);
}

void BookMark::Follow(uint32_t line, bool inserted)
{
    if (line > Line())
        return;
    if (inserted)
        ++StartV;
    else if (StartV > 0)
        --StartV;
    else if (CaretY > 0)
        --CaretY;
}

// Without a host the document talks to its own nullHost_, so host_ can be used throughout without
// a null check.
EditorDocument::EditorDocument(EditorHost* host) : host_(host ? host : &nullHost_)
{
    view_.SetListener(this);
}

// ---- Text set-up --------------------------------------------------------------------------------

void EditorDocument::NewText()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    EditorLines fresh;
    fresh.Append("");
    SetLines(std::move(fresh));
    view_.top = view_.left = view_.caretX = view_.caretY = 0;
    GotoLine(0);
    GotoColumn(0, 1);
}

// Takes over a whole new text. Undo records and bookmarks describe the old one, so they are
// dropped, and an empty text gets one empty line because the rest of the code counts on a line
// being there.
void EditorDocument::SetLines(EditorLines&& text)
{
    Batch batch(*this);
    if (condensed) {
        // Condensed mode is ended by hand here: LeaveCondensedMode would swap the old full text
        // back in and restore its saved view.
        condensed = false;
        fullLines.Clear();
        lineMap.clear();
        NotifyCondensed(false);
    }
    lines = std::move(text);
    if (lines.Empty())
        lines.Append("");
    undo.clear();
    historyLost = false;
    hasText = true;
    for (BookMark& b : bookmarks)
        b.owner = nullptr;
    view_.hint.clear();
    view_.shownHint.clear();
    if (view_.top >= lines.Count())
        view_.top = 0;
    if (view_.top + view_.caretY >= lines.Count())
        view_.caretX = view_.caretY = 0;
    // A block that no longer fits the text is dropped.
    if (view_.block.BlockStat != BlockNone) {
        bool drop = view_.block.BlockLine2 >= lines.Count();
        // The columns matter just for a stream block, whose ends must lie within their lines; a
        // column block may reach past short lines.
        if (!drop && view_.block.BlockStat == BlockStream)
            drop = view_.block.BlockCol1 > lines[view_.block.BlockLine1].Length() ||
                   view_.block.BlockCol2 > lines[view_.block.BlockLine2].Length();
        if (drop)
            view_.block.BlockStat = BlockNone;
    }
    NotifyTextReplaced();
    TellModified();
    view_.Tell();
}

// ---- Caret and view -----------------------------------------------------------------------------

char EditorDocument::CurChar() const
{
    const uint32_t l = CaretLine();
    if (l >= lines.Count())
        return 0;
    const LineText& t = lines[l].text;
    // Zero stands for a caret beyond the end of its line, as it does above for a line beyond the
    // text.
    return CaretColumn() < t.size() ? t[CaretColumn()] : 0;
}

// Called when the caret moves. A block survives the move if blocks are persistent, if it is still
// being extended, or if a command has set keepBlock_ around its own caret moves.
void EditorDocument::BlockOffIfNotPersistent()
{
    if (view_.block.BlockStat != BlockNone && !PersistentBlocks && !view_.block.BlockExtending && !keepBlock_)
        view_.block.BlockStat = BlockNone;
}

// Equal columns on one line mean an empty stream, because its end is exclusive; a column block
// with equal columns is still one character wide. A block being extended starts out empty and must
// be let be.
void EditorDocument::DropEmptyStream()
{
    if (view_.block.BlockStat == BlockStream && !view_.block.BlockExtending &&
        view_.block.BlockLine1 == view_.block.BlockLine2 &&
        view_.block.BlockCol1 == view_.block.BlockCol2)
        view_.block.BlockStat = BlockNone;
}

// Takes a column and row relative to the view. Negative values scroll: column -3 with left at 10
// gives left 7 and column 0. A row below the last line sends the caret to the text's end through
// GotoFileEnd, which comes back here with a valid row, so the recursion stops.
void EditorDocument::PlaceCaret(int64_t c, int64_t r)
{
    Batch batch(*this);
    if (!hasText)
        return;
    if (!view_.hint.empty() || !view_.shownHint.empty()) {
        // The hint's row is reported as changed before the hint is cleared, while hintRow and top
        // still tell where it was drawn.
        NotifyLineChanged(view_.top + view_.hintRow);
        if (c != view_.caretX || r != view_.caretY) {
            view_.hint.clear();
            view_.shownHint.clear();
        }
    }
    if (c != view_.caretX || r != view_.caretY)
        BlockOffIfNotPersistent();
    if (c < 0) {
        view_.left = static_cast<uint32_t>(std::max<int64_t>(0, view_.left + c));
        c = 0;
    }
    if (r < 0) {
        view_.top = static_cast<uint32_t>(std::max<int64_t>(0, view_.top + r));
        r = 0;
    }
    if (view_.top + r < lines.Count()) {
        view_.caretX = static_cast<uint32_t>(c);
        view_.caretY = static_cast<uint32_t>(r);
    } else {
        GotoFileEnd();
    }
    // The caret must be stored by now, since FollowCaret reads it to stretch the block.
    FollowCaret();
    DropEmptyStream();
    view_.Tell();
}

void EditorDocument::SetTopLine(uint32_t line)
{
    view_.top = line;
    view_.Tell();
}

void EditorDocument::GotoLine(uint32_t line)
{
    Batch batch(*this);
    if (line >= lines.Count())
        return;
    if (line < view_.top || line >= view_.top + view_.visibleRows) {
        if (line + view_.visibleRows < lines.Count())
            view_.top = line == 0 ? 0 : line - 1;
        else
            view_.top = lines.Count() > view_.visibleRows ? lines.Count() - view_.visibleRows : 0;
    }
    PlaceCaret(view_.caretX, line - view_.top);
}

// The width is the number of columns from the given one that should be visible. With 80 visible
// columns and left at 0, column 100 and width 1 first give left 22, then 23 after the extra step,
// and the caret stands at 77. A column that fits without scrolling brings left back to 0.
void EditorDocument::GotoColumn(uint32_t column, uint32_t width)
{
    Batch batch(*this);
    if (column >= MaxGotoColumn)
        return;
    if (column < view_.left || column + width > view_.left + view_.visibleColumns - 1) {
        if (width + 1 + column < view_.visibleColumns) {
            view_.left = 0;
        } else {
            view_.left = width + column - view_.visibleColumns + 1;
            if (view_.left)
                ++view_.left;
        }
    }
    PlaceCaret(column - view_.left, view_.caretY);
}

void EditorDocument::GotoFileStart()
{
    Batch batch(*this);
    view_.top = view_.left = 0;
    PlaceCaret(0, 0);
}

void EditorDocument::GotoFileEnd()
{
    Batch batch(*this);
    view_.top = lines.Count() > view_.visibleRows ? lines.Count() - view_.visibleRows : 0;
    // Counts on at least one line in the text; with none, the subtraction would wrap.
    view_.caretY = lines.Count() - view_.top - 1;
    GotoLineEnd();
}

void EditorDocument::GotoLineEnd()
{
    Batch batch(*this);
    const uint32_t len = CaretLine() < lines.Count() ? lines[CaretLine()].Length() : 0;
    if (view_.left > len)
        view_.left = 0;
    // A line of 100 characters in 80 visible columns gives left 21, which puts the caret in the
    // last visible column, 79.
    if (len > view_.left + view_.visibleColumns - 1)
        view_.left = len - view_.visibleColumns + 1;
    PlaceCaret(len - view_.left, view_.caretY);
}

// Goes to the indent when the caret is right of it, otherwise to column 0. On a line indented by
// 4, column 9 leads to 4 and a second call to 0. Without AutoIndent it goes straight to column 0.
void EditorDocument::SmartHome()
{
    Batch batch(*this);
    if (!AutoIndent) {
        view_.left = 0;
        PlaceCaret(0, view_.caretY);
        return;
    }
    uint32_t l = CaretLine();
    uint32_t indent = LeadingBlanks(lines[l].text);
    // A line of nothing but blanks has no indent of its own, so the nearest line above with other
    // text lends its indent; the first line ends the search.
    while (indent == lines[l].Length() && l > 0) {
        --l;
        indent = LeadingBlanks(lines[l].text);
    }
    if (CaretColumn() > indent) {
        if (indent < view_.left) {
            view_.left = indent > view_.visibleColumns ? indent : 0;
            PlaceCaret(indent - view_.left, view_.caretY);
        } else {
            PlaceCaret(indent - view_.left, view_.caretY);
        }
    } else {
        view_.left = 0;
        PlaceCaret(0, view_.caretY);
    }
}

// Changes the view fields directly, without touching block or hint, and leaves that to KeyDown.
// Returns false for a key that is no movement.
bool EditorDocument::MoveKey(uint32_t key, bool ctrl)
{
    const uint32_t count = lines.Count();
    switch (key) {
    case VkPageUp:
        if (ctrl)
            GotoFileStart();
        else if (view_.top == 0)
            view_.caretY = 0;
        else
            view_.top = view_.top > view_.visibleRows ? view_.top - view_.visibleRows : 0;
        return true;
    case VkPageDown:
        if (ctrl) {
            GotoFileEnd();
        } else if (count <= view_.top + view_.visibleRows) {
            view_.caretY = count - 1 - view_.top;
        } else {
            // The last page may be short: with 100 lines, 20 rows and top 75, top becomes 95, and
            // a caret in row 10 is pulled up to row 4, the last line.
            view_.top = std::min(view_.top + view_.visibleRows, count - 1);
            if (view_.top + view_.caretY >= count)
                view_.caretY = count - 1 - view_.top;
        }
        return true;
    case VkEnd:
        if (ctrl)
            GotoFileEnd();
        else
            GotoLineEnd();
        return true;
    case VkHome:
        if (ctrl)
            GotoFileStart();
        else
            SmartHome();
        return true;
    case VkUp:
        if (view_.caretY > 0)
            --view_.caretY;
        else if (view_.top > 0)
            --view_.top;
        return true;
    case VkDown:
        if (CaretLine() + 1 < count) {
            if (view_.caretY + 1 < view_.visibleRows)
                ++view_.caretY;
            else
                ++view_.top;
        }
        return true;
    case VkRight:
        if (CaretColumn() + 1 < EditorColumns) {
            if (view_.caretX + 1 < view_.visibleColumns)
                ++view_.caretX;
            else
                ++view_.left;
        }
        return true;
    case VkLeft:
        if (view_.caretX > 0)
            --view_.caretX;
        else if (view_.left > 0)
            --view_.left;
        return true;
    default:
        return false;
    }
}

bool EditorDocument::KeyDown(uint32_t key, uint32_t /*repeat*/, bool ctrl)
{
    if (!hasText)
        return false;
    ViewSnapshot snapshot(*this);
    // Built before the key is handled, because it has to hold the state from before the move.
    auto record = std::make_unique<UndoItem>(UndoCursorMoveKind, *this);
    const uint32_t oldX = view_.caretX, oldY = view_.caretY;
    const bool handled = MoveKey(key, ctrl);
    if (handled) {
        // The key moved the caret fields; placing it again makes the block and hint follow.
        const uint32_t x = view_.caretX, y = view_.caretY;
        // PlaceCaret compares its arguments with the stored caret to decide whether the block and
        // the hint go. With the new values already stored it would see no move.
        view_.caretX = oldX;
        view_.caretY = oldY;
        PlaceCaret(x, y);
        // A run of moves keeps the state before its first move.
        if (!(undo.size() && undo.back()->kind == UndoCursorMoveKind &&
              undo.back()->block.BlockStat == record->block.BlockStat))
            AddUndo(std::move(record));
    }
    view_.Tell();
    return handled;
}

void EditorDocument::Presses(uint32_t key, uint32_t count)
{
    Batch batch(*this);
    for (uint32_t i = 0; i < count; ++i)
        KeyDown(key, 0);
}

// Edits that move the caret themselves call this afterwards. A move's record left on top would
// keep the next typed character from joining the insertion before it, and would cost the user an
// Undo step of its own.
void EditorDocument::RemoveLastCursorRecord()
{
    if (!undo.empty() && undo.back()->kind == UndoCursorMoveKind)
        undo.pop_back();
}

void EditorDocument::SetCaretTo(uint32_t column, uint32_t line)
{
    GotoLine(line);
    GotoColumn(column, 1);
}

// Skips back over separators and then over the word before them. In a line holding foo, two blanks
// and bar, column 8 leads to 5 and column 5 to 0. From column 0 the caret goes to the end of the
// line above, and from beyond the text to the line's end.
void EditorDocument::CmWordLeft()
{
    Batch batch(*this);
    const LineText& t = GetCaretLine().text;
    uint32_t c = CaretColumn();
    if (c > t.size()) {
        GotoLineEnd();
        return;
    }
    uint32_t p = c;
    while (p > 0 && !IsIdentChar(static_cast<unsigned char>(t[p - 1])))
        --p;
    while (p > 0 && IsIdentChar(static_cast<unsigned char>(t[p - 1])))
        --p;
    if (p == c && c == 0) {
        if (CaretLine() > 0) {
            CursorUp(1);
            GotoLineEnd();
        }
        return;
    }
    ViewSnapshot snapshot(*this);
    CursorLeft(c - p);
}

// Passes the rest of the current word and the separators after it. At the end of a line it goes to
// the start of the next and looks again; first is then false, so that a word beginning at column 0
// is a stop and is not skipped.
void EditorDocument::CmWordRight()
{
    Batch batch(*this);
    bool first = true;
    for (;;) {
        const LineText& t = GetCaretLine().text;
        const uint32_t c = CaretColumn();
        if (c > t.size())
            return;
        uint32_t p = c;
        if (first)
            while (p < t.size() && IsIdentChar(static_cast<unsigned char>(t[p])))
                ++p;
        while (p < t.size() && !IsIdentChar(static_cast<unsigned char>(t[p])))
            ++p;
        if (p == c && p == t.size() && CaretLine() + 1 < lines.Count()) {
            ViewSnapshot snapshot(*this);
            view_.left = 0;
            view_.caretX = 0;
            CursorDown(1);
            first = false;
            continue;
        }
        ViewSnapshot snapshot(*this);
        CursorRight(p - c);
        return;
    }
}

void EditorDocument::SetInsertMode(bool on)
{
    if (view_.insertMode == on)
        return;
    view_.insertMode = on;
    view_.Tell();
}

// ---- Text changes -------------------------------------------------------------------------------

bool EditorDocument::CheckLineLength(size_t newLength)
{
    if (LineLengthAllowed(newLength))
        return true;
    LineTooLong();
    return false;
}

void EditorDocument::LineTooLong()
{
    host_->Message(LoadResString(6388), false);
}

// Puts text in at the caret, in insert or overwrite mode. A marked block that is not persistent is
// deleted first, and grouping makes one Undo step of both. Text that would pass a length limit is
// refused before its record is made.
void EditorDocument::InsertText(std::string_view t)
{
    Batch batch(*this);
    if (t.empty())
        return;
    if (view_.block.BlockStat != BlockNone && !PersistentBlocks) {
        CmDeleteKey();
        GroupWithNext();
    }
    // Read after the block's deletion, which may have moved the caret.
    const uint32_t c = CaretColumn(), L = CaretLine();
    EditorLine& line = lines[L];
    const uint32_t len = static_cast<uint32_t>(t.size());
    if (!view_.insertMode) {
        if (c + len > MaxTypedLength)
            return;
        if (!CheckLineLength(std::max<size_t>(line.text.size(), c + len)))
            return;
        // Made before the line changes, while the characters to be overwritten are still there to
        // be saved.
        auto record = std::make_unique<UndoOverwriteText>(*this, t, c, L);
        UndoItem* last = undo.empty() ? nullptr : undo.back().get();
        if (last && last->kind == UndoOverwriteTextKind) {
            auto* prev = static_cast<UndoOverwriteText*>(last);
            if (prev->line == L && prev->allIdent == record->allIdent && prev->column + prev->length == c) {
                prev->saved += record->saved;
                prev->length += len;
                record.reset();
            }
        }
        if (record)
            AddUndo(std::move(record));
        line.OverwriteAt(c, t);
    } else {
        if (line.Length() + len > MaxTypedLength)
            return;
        // Text put in beyond the line's end also counts the gap: a line of 5 characters with the
        // caret at column 10 grows to 11 by one character.
        if (!CheckLineLength(std::max<size_t>(line.text.size(), c) + len))
            return;
        const bool ident = AllIdentChars(t);
        UndoItem* last = undo.empty() ? nullptr : undo.back().get();
        auto* prev = last && last->kind == UndoInsertTextKind ? static_cast<UndoInsertText*>(last) : nullptr;
        // Typing joins the last insertion when it continues right where that ended and is of the
        // same kind. The letters a and b at columns 0 and 1 make one record of length 2; a blank
        // after them starts a new one, so Undo works word by word.
        if (prev && prev->line == L && prev->column + prev->length == c && prev->allIdent == ident)
            prev->length += len;
        else
            AddUndo(std::make_unique<UndoInsertText>(*this, len, c, L, ident));
        line.InsertAt(c, t);
        if (view_.block.BlockStat == BlockStream) {
            // Text typed at either edge stays outside the block. For a block from 4 to 8, one
            // character at column 4 gives 5 to 9, at column 8 it changes nothing, and in between
            // just the end moves.
            if (view_.block.BlockLine1 == L && view_.block.BlockCol1 >= c)
                view_.block.BlockCol1 += len;
            if (view_.block.BlockLine2 == L && view_.block.BlockCol2 > c)
                view_.block.BlockCol2 += len;
        }
    }
    NotifyLineChanged(L);
    CursorRight(len);
    RemoveLastCursorRecord();
}

void EditorDocument::CharTyped(char ch, uint32_t repeat)
{
    Batch batch(*this);
    keyMapFlag = false;
    if (static_cast<unsigned char>(ch) < 0x20 || repeat == 0)
        return;
    LeaveCondensedKeepPosition();
    InsertText(std::string(repeat, ch));
    if (WriteUpOn && !IsIdentChar(static_cast<unsigned char>(CurChar()))) {
        view_.hintRow = view_.caretY;
        CollectWords();
        // One candidate leaves no doubt, so the part not yet typed is offered: with the prefix
        // Beg, the word BeginBlock gives inBlock. Other text after the caret would collide with
        // it, hence the check for blanks.
        if (wrUp.size() == 1 && OnlyBlanksAfterCaret())
            view_.hint = wrUp[0].substr(wrUpPrefix.size());
    }
    view_.Tell();
}

// Removes one character and joins it to the previous removal when both touch and are of the same
// kind. Deleting forward stays at one column and appends to the saved text; going backward the
// column falls by one and the character goes in front. Backspacing over abc gives c, then bc at
// column 1, then abc at column 0.
void EditorDocument::RemoveCharAt(uint32_t c, uint32_t L)
{
    Batch batch(*this);
    EditorLine& line = lines[L];
    if (c >= line.Length())
        return;
    const unsigned char ch = static_cast<unsigned char>(line.text[c]);
    const bool ident = IsIdentChar(ch);
    bool merged = false;
    if (!undo.empty()) {
        UndoItem* last = undo.back().get();
        if (last->kind == UndoCharRemoveKind) {
            auto* prev = static_cast<UndoCharRemove*>(last);
            const bool del = prev->column == c, back = prev->column == c + 1;
            if (prev->line == L && (del || back) && IsIdentChar(static_cast<unsigned char>(prev->c)) == ident) {
                std::string text = del ? std::string{prev->c, static_cast<char>(ch)} : std::string{static_cast<char>(ch), prev->c};
                auto word = std::make_unique<UndoWordRemove>(*this, c, L, std::move(text));
                // The common part comes from the first removal, so that Undo returns to the state
                // before it. The assignment also copies that record's kind, which is why the kind
                // is set again on the next line.
                static_cast<UndoItem&>(*word) = static_cast<const UndoItem&>(*prev);
                word->kind = UndoWordRemoveKind;
                undo.back() = std::move(word);
                merged = true;
            }
        } else if (last->kind == UndoWordRemoveKind) {
            auto* prev = static_cast<UndoWordRemove*>(last);
            const bool sameClass = !prev->text.empty() && IsIdentChar(static_cast<unsigned char>(prev->text[0])) == ident;
            if (prev->line == L && sameClass && prev->column == c) {
                prev->text += static_cast<char>(ch);
                merged = true;
            } else if (prev->line == L && sameClass && prev->column == c + 1) {
                prev->text.insert(prev->text.begin(), static_cast<char>(ch));
                prev->column = c;
                merged = true;
            }
        }
    }
    if (!merged)
        AddUndo(std::make_unique<UndoCharRemove>(*this, c, L));
    line.DeleteAt(1, c);
    NotifyLineChanged(L);
    if (view_.block.BlockStat == BlockStream && view_.block.BlockLine1 <= L && L <= view_.block.BlockLine2) {
        if (view_.block.BlockLine1 == L && view_.block.BlockCol1 > c)
            --view_.block.BlockCol1;
        if (view_.block.BlockLine2 == L && view_.block.BlockCol2 > c)
            --view_.block.BlockCol2;
        // A stream block whose last character has gone has nothing left to mark and is switched
        // off.
        if (view_.block.BlockLine1 == view_.block.BlockLine2 && view_.block.BlockCol1 == view_.block.BlockCol2) {
            view_.block.BlockStat = BlockNone;
            view_.block.BlockExtending = 0;
        }
    }
}

// Takes out one line with its record and then corrects the bookmarks and the block. A block wholly
// below moves up with its lines; one that contains the line shrinks.
void EditorDocument::RemoveLineAt(uint32_t L)
{
    Batch batch(*this);
    if (L >= lines.Count())
        return;
    AddUndo(std::make_unique<UndoRemoveLines>(*this, 1, L));
    lines.Remove(L);
    const bool emptied = lines.Empty();
    if (emptied) {
        // The empty line that stands for an empty text goes again with the same Undo.
        GroupWithNext();
        lines.Append("");
        AddUndo(std::make_unique<UndoAddLines>(*this, 1, 0));
    }
    NotifyLinesRemoved(L, 1);
    if (emptied)
        NotifyLinesInserted(0, 1);
    ShiftBookmarks(L, false);
    if (view_.block.BlockStat == BlockNone || L > view_.block.BlockLine2)
        return;
    if (L < view_.block.BlockLine1) {
        --view_.block.BlockLine1;
        --view_.block.BlockLine2;
        return;
    }
    if (view_.block.BlockStat == BlockStream) {
        if (L == view_.block.BlockLine1)
            view_.block.BlockCol1 = 0;
        else if (L == view_.block.BlockLine2)
            view_.block.BlockCol2 = L >= lines.Count() ? lines[lines.Count() - 1].Length() : 0;
    }
    // Tested before the decrement, which would wrap at 0. A block of one line, 5 to 5, ends up as
    // 5 to 4 and is switched off by the check that follows.
    if (view_.block.BlockLine2 == 0)
        view_.block.BlockStat = BlockNone;
    else
        --view_.block.BlockLine2;
    if (view_.block.BlockLine1 > view_.block.BlockLine2)
        view_.block.BlockStat = BlockNone;
}

bool EditorDocument::InsertLineAt(uint32_t i, EditorLine line)
{
    Batch batch(*this);
    // The record is taken before the change and kept only when the line went in.
    auto record = std::make_unique<UndoAddLines>(*this, 1, i);
    const uint32_t at = std::min(i, lines.Count());
    if (!InsertLineWithin(lines, at, std::move(line))) {
        ReportTooManyLines(*host_, lines.Count());
        return false;
    }
    AddUndo(std::move(record));
    NotifyLinesInserted(at, 1);
    // A line put in right after the block's first line pushes the start down too: for a block from
    // 5 to 7, an insertion at 6 gives 6 to 8. CmNewLine relies on this and takes an edge back one
    // line where it should have stayed. The test for i >= 1 keeps i - 1 from wrapping.
    if (view_.block.BlockStat != BlockNone && i >= 1 && i - 1 <= view_.block.BlockLine2) {
        ++view_.block.BlockLine2;
        if (i - 1 <= view_.block.BlockLine1)
            ++view_.block.BlockLine1;
    }
    return true;
}

// Deletes forward from the caret n times. At or past a line's end the next line is joined on
// instead, in one Undo group per join; the loop stops at the text's end or at a join that would be
// too long.
void EditorDocument::DeleteChars(uint32_t n)
{
    Batch batch(*this);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t c = CaretColumn(), L = CaretLine();
        EditorLine& line = lines[L];
        if (c < line.Length()) {
            RemoveCharAt(c, L);
            continue;
        }
        if (L + 1 >= lines.Count())
            break;
        // Refuse the join before anything changes: the joined line must fit.
        const std::string next(lines[L + 1].text.view());
        if (!CheckLineLength(static_cast<size_t>(c) + next.size()))
            break;
        AddUndo(std::make_unique<UndoItem>(UndoSnapshotKind, *this));
        GroupWithNext();
        if ((view_.block.BlockStat == BlockLines || view_.block.BlockStat == BlockColumn) && c == 0 &&
            view_.block.BlockLine1 == view_.block.BlockLine2)
            view_.block.BlockStat = BlockNone;
        // A stream edge on the joined line moves with its text: with the caret at column 10, an
        // end at column 3 of the next line becomes column 13 of this one. RemoveLineAt would treat
        // that line's text as gone and reset the edge, so the line is removed directly here.
        if (view_.block.BlockStat == BlockStream && (view_.block.BlockLine2 == L + 1 || view_.block.BlockLine1 == L + 1)) {
            if (view_.block.BlockLine2 == L + 1)
                view_.block.BlockCol2 += c;
            if (view_.block.BlockLine1 == L + 1) {
                view_.block.BlockLine1 = L;
                view_.block.BlockCol1 += c;
            }
            --view_.block.BlockLine2;
            AddUndo(std::make_unique<UndoRemoveLines>(*this, 1, L + 1));
            GroupWithNext();
            lines.Remove(L + 1);
            NotifyLinesRemoved(L + 1, 1);
            ShiftBookmarks(L + 1, false);
        } else {
            RemoveLineAt(L + 1);
            GroupWithNext();
        }
        AddUndo(std::make_unique<UndoInsertText>(*this, static_cast<uint32_t>(next.size()), c, L, AllIdentChars(next)));
        lines[L].InsertAt(c, next);
        NotifyLineChanged(L);
    }
    view_.Tell();
    if (WriteUpOn && OnlyBlanksAfterCaret())
        CollectWords();
}

void EditorDocument::CmDeleteKey()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    if (view_.block.BlockStat == BlockNone || PersistentBlocks) {
        DeleteChars(1);
        return;
    }
    view_.block.BlockExtending = 0;
    DeleteBlock();
    Status("Block deleted.");
}

// Removes at the same index each time, because the lines below move up. Fewer than count may be
// there, so the notice carries the number really removed. With record false the caller has its own
// way back.
void EditorDocument::DeleteBlockLines(uint32_t first, uint32_t count, bool record)
{
    if (record)
        AddUndo(std::make_unique<UndoRemoveLines>(*this, count, first));
    uint32_t removed = 0;
    for (uint32_t i = 0; i < count && first < lines.Count(); ++i) {
        lines.Remove(first);
        ++removed;
        ShiftBookmarks(first, false);
    }
    const bool emptied = lines.Empty();
    if (emptied) {
        lines.Append("");
        if (record) {
            GroupWithNext();
            AddUndo(std::make_unique<UndoAddLines>(*this, 1, 0));
        }
    }
    NotifyLinesRemoved(first, removed);
    if (emptied)
        NotifyLinesInserted(0, 1);
}

// Deletes the marked text and switches the block off. With record true it adds the undo record and
// puts the caret at the block's start. A block that reaches past the text is just switched off,
// without a record, which callers have to allow for.
void EditorDocument::DeleteBlock(bool record)
{
    if (view_.block.BlockStat == BlockNone)
        return;
    ViewSnapshot snapshot(*this);
    const BlockState b = view_.block;
    if (b.BlockLine2 >= lines.Count()) {
        view_.block.BlockStat = BlockNone;
        return;
    }
    switch (b.BlockStat) {
    case BlockLines:
        DeleteBlockLines(b.BlockLine1, b.BlockLine2 - b.BlockLine1 + 1, record);
        break;
    case BlockColumn: {
        if (record)
            AddUndo(MakeUndoRemoveColBlock(*this));
        for (uint32_t l = b.BlockLine1; l <= b.BlockLine2; ++l) {
            // Both columns belong to the block, hence the + 1: columns 3 to 5 are three
            // characters. The stream case below has an exclusive end, and the same numbers there
            // mean two.
            lines[l].DeleteAt(b.BlockCol2 - b.BlockCol1 + 1, b.BlockCol1);
            NotifyLineChanged(l);
        }
        break;
    }
    case BlockStream: {
        if (record)
            AddUndo(MakeUndoRemoveStreamBlock(*this));
        EditorLine& first = lines[b.BlockLine1];
        if (b.BlockLine1 == b.BlockLine2) {
            if (b.BlockCol1 < first.Length())
                first.DeleteAt(b.BlockCol2 - b.BlockCol1, b.BlockCol1);
            NotifyLineChanged(b.BlockLine1);
            break;
        }
        // A block that ends at the start of its last line leaves that line alone.
        const bool keepLast = b.BlockCol1 != 0 && b.BlockCol2 == 0;
        std::string tail;
        if (!keepLast) {
            const LineText& last = lines[b.BlockLine2].text;
            tail = b.BlockCol2 < last.size() ? last.substr(b.BlockCol2) : std::string();
        }
        // The first line is cut, or filled with blanks, to BlockCol1 and takes on what follows the
        // block. From column 2 of abcdef to column 1 of xyz two lines below, the result is abyz,
        // and the two lines after the first are removed.
        if (first.text.size() > b.BlockCol1)
            first.text.resize(b.BlockCol1);
        else
            first.text.append(b.BlockCol1 - first.text.size(), ' ');
        first.text += tail;
        NotifyLineChanged(b.BlockLine1);
        const uint32_t removeCount = b.BlockLine2 - b.BlockLine1 - (keepLast ? 1 : 0);
        for (uint32_t i = 0; i < removeCount; ++i) {
            lines.Remove(b.BlockLine1 + 1);
            ShiftBookmarks(b.BlockLine1 + 1, false);
        }
        NotifyLinesRemoved(b.BlockLine1 + 1, removeCount);
        break;
    }
    default:
        break;
    }
    view_.block.BlockStat = BlockNone;
    view_.block.BlockExtending = 0;
    // Reversing a paste restores its own snapshot after this.
    if (!record)
        return;
    // The block may have reached the last line, so the start line is held within what is left.
    // Whole lines have no column of their own, and the caret keeps its column.
    SetCaretTo(b.BlockStat == BlockLines ? CaretColumn() : b.BlockCol1, std::min(b.BlockLine1, lines.Count() - 1));
}

void EditorDocument::CmBackspace()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    if (view_.block.BlockStat != BlockNone && !PersistentBlocks) {
        CmDeleteKey();
        return;
    }
    Backspace();
    view_.Tell();
}

// In overwrite mode the character before the caret turns into a blank and nothing moves up. In
// insert mode the character goes, or at column 0 the line is joined to the one above by a forward
// delete from that line's end. Beyond the line's end there is nothing to remove, so the caret just
// steps left.
void EditorDocument::Backspace()
{
    Batch batch(*this);
    const uint32_t c = CaretColumn(), L = CaretLine();
    const EditorLine& line = lines[L];
    if (!view_.insertMode) {
        if (c == 0) {
            if (L > 0) {
                CursorUp(1);
                GotoLineEnd();
                RemoveLastCursorRecord();
            }
        } else {
            CursorLeft(1);
            RemoveLastCursorRecord();
            InsertText(" ");
            CursorLeft(1);
            RemoveLastCursorRecord();
        }
    } else if (c > line.Length()) {
        CursorLeft(1);
    } else if (c == 0) {
        if (L > 0) {
            CursorUp(1);
            GotoLineEnd();
            RemoveLastCursorRecord();
            DeleteChars(1);
        }
    } else {
        uint32_t n = 1;
        // Within the indent one press can take all blanks left of the caret: with 8 leading blanks
        // and the caret at 8, n is 8. The loop then removes at column 0 each time, as the rest
        // moves left.
        if (BackspaceUnindents && c <= LeadingBlanks(line.text))
            n = c;
        for (uint32_t i = 0; i < n; ++i)
            RemoveCharAt(c - n, L);
        CursorLeft(n);
        RemoveLastCursorRecord();
        view_.Tell();
    }
    if (WriteUpOn && OnlyBlanksAfterCaret())
        CollectWords();
}

void EditorDocument::CmTab()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    const uint32_t size = TabSize ? TabSize : 8;
    // Goes to the next tab stop, a full step if the caret is on one: with size 4, column 6 needs 2
    // and column 8 needs 4. A TabSize of 0 counts as 8, which also keeps the remainder from
    // dividing by zero.
    const uint32_t n = size - CaretColumn() % size;
    if (view_.insertMode)
        InsertText(std::string(n, ' '));
    else
        CursorRight(n);
}

// In condensed mode Enter just returns to the full text at the shown line. In insert mode the line
// is split at the caret; in overwrite mode no text changes and the caret goes to the next line.
void EditorDocument::CmNewLine()
{
    if (condensed) {
        LeaveCondensedKeepPosition();
        return;
    }
    ViewSnapshot snapshot(*this);
    const uint32_t c = CaretColumn(), L = CaretLine();
    if (view_.insertMode) {
        std::string newText;
        bool comp1 = false, comp2 = false, startMoved = false, endMoved = false;
        const bool stream = view_.block.BlockStat == BlockStream;
        const BlockState blockBefore = view_.block;
        const bool cut = c < lines[L].Length();
        if (cut) {
            // A split is recorded as the whole line removed, its short form added and the new line
            // added, all in one group. InsertLineAt supplies the third record.
            AddUndo(std::make_unique<UndoRemoveLines>(*this, 1, L));
            GroupWithNext();
            newText = lines[L].text.substr(c);
            lines[L].text.resize(c);
            NotifyLineChanged(L);
            AddUndo(std::make_unique<UndoAddLines>(*this, 1, L));
            GroupWithNext();
            if (stream && view_.block.BlockLine1 == L) {
                // InsertLineAt will push this edge down a line. An edge left of the caret stays on
                // the old line, so comp1 asks for the push to be taken back; an edge at or right
                // of it moves with the text. With the caret at 4, column 6 becomes 2, and the
                // indent is added later.
                if (view_.block.BlockCol1 < c) {
                    comp1 = true;
                } else {
                    view_.block.BlockCol1 -= c;
                    startMoved = true;
                }
            }
            if (stream && view_.block.BlockLine2 == L) {
                if (view_.block.BlockCol2 > c) {
                    view_.block.BlockCol2 -= c;
                    endMoved = true;
                } else {
                    comp2 = true;
                }
            }
        } else {
            if ((view_.block.BlockStat == BlockLines || stream) && view_.block.BlockLine1 == L)
                comp1 = true;
            if (stream && view_.block.BlockLine2 == L)
                comp2 = true;
        }
        uint32_t indent = 0;
        if (AutoIndent) {
            // Measured after the cut, so just the blanks left of the caret count. Splitting a line
            // with 4 blanks and foo at column 2 leaves 2 blanks here; 2 more before the remaining
            // 2 keep foo at column 4.
            indent = LeadingBlanks(lines[L].text);
            newText.insert(0, indent, ' ');
        }
        const bool hadBlock = view_.block.BlockStat != BlockNone;
        if (!InsertLineAt(L + 1, EditorLine(newText))) {
            // The refused line's text goes back to the end of the caret's line, and the
            // records of the cut go with it.
            lines[L].text += newText.substr(indent);
            NotifyLineChanged(L);
            if (cut) {
                // The refused insertion added no record, so the two newest are those of the cut.
                undo.pop_back();
                undo.pop_back();
            }
            view_.SetBlock(blockBefore);
            return;
        }
        ShiftBookmarks(L + 1, true);
        if (hadBlock) {
            if (startMoved)
                view_.block.BlockCol1 += indent;
            if (endMoved)
                view_.block.BlockCol2 += indent;
            if (comp1 && view_.block.BlockLine1 > 0)
                --view_.block.BlockLine1;
            if (comp2 && view_.block.BlockLine2 > 0)
                --view_.block.BlockLine2;
        }
    }
    // SmartHome goes to column 0 when the caret is already at the indent. The step to the right
    // avoids that: on a line indented by 4, it moves from 5 to 4, and Down then keeps that column.
    KeyDown(VkRight, 0);
    SmartHome();
    KeyDown(VkDown, 0);
    RemoveLastCursorRecord();
    view_.Tell();
}

void EditorDocument::DeleteLines(uint32_t n)
{
    ViewSnapshot snapshot(*this);
    while (n-- > 0 && CaretLine() < lines.Count()) {
        const uint32_t L = CaretLine();
        // Deleting the last line would leave the caret below the text, so it moves up first. With
        // L above 0, a caret in row 0 means that top is at least 1.
        if (L + 1 == lines.Count() && L > 0) {
            if (view_.caretY > 0)
                --view_.caretY;
            else
                --view_.top;
        }
        RemoveLineAt(L);
    }
    view_.Tell();
}

void EditorDocument::CmDeleteToLineEnd()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    const uint32_t c = CaretColumn(), L = CaretLine();
    EditorLine& line = lines[L];
    if (c < line.Length()) {
        AddUndo(std::make_unique<UndoWordRemove>(*this, c, L, line.text.substr(c)));
        line.text.resize(c);
        NotifyLineChanged(L);
        // A block that ended in the deleted part now ends at the cut; if it also began there,
        // nothing of it is left.
        if (view_.block.BlockStat == BlockStream && view_.block.BlockLine2 == L && view_.block.BlockCol2 >= c) {
            view_.block.BlockCol2 = c;
            if (view_.block.BlockLine1 == L && view_.block.BlockCol1 >= c)
                view_.block.BlockStat = BlockNone;
        }
    }
    view_.Tell();
}

// ---- Go to line and the word at the caret --------------------------------------------------------

void EditorDocument::CmGotoLine()
{
    LeaveCondensedKeepPosition();
    for (;;) {
        std::string text;
        if (!host_->Prompt(5309, 5310, 20665, text))
            return;
        uint32_t n = 0;
        if (!host_->EvalInteger(text, n))
            continue;
        // Line numbers are typed from 1, and an entered 0 counts as 1, as n - 1 below would
        // otherwise wrap.
        if (n == 0)
            n = 1;
        if (n > lines.Count()) {
            host_->Message(Format(LoadResString(5030), n, lines.Count()), false);
            continue;
        }
        ViewSnapshot snapshot(*this);
        GotoLine(n - 1);
        return;
    }
}

// Looks both ways from the caret, so a caret right behind a word still finds it: in foo bar,
// column 3 gives foo. Between two separators the result is empty.
std::string EditorDocument::WordAtCaret() const
{
    if (CaretLine() >= lines.Count())
        return {};
    const LineText& t = lines[CaretLine()].text;
    const size_t column = CaretColumn();
    if (column > t.size())
        return {};
    size_t start = column, end = column;
    while (start > 0 && IsIdentChar(static_cast<unsigned char>(t[start - 1])))
        --start;
    while (end < t.size() && IsIdentChar(static_cast<unsigned char>(t[end])))
        ++end;
    return t.substr(start, end - start);
}

// ---- Undo --------------------------------------------------------------------------------------

void EditorDocument::AddUndo(UndoPtr record)
{
    if (!record)
        return;
    const bool cursorMove = record->kind == UndoCursorMoveKind;
    undo.push_back(std::move(record));
    // A caret move's record is often taken back at once (Backspace moves, then edits): it
    // may stand one over the limit until the next record, so it never costs an older one.
    if (!cursorMove)
        DropOldestUndo();
    TellModified();
}

void EditorDocument::DropOldestUndo()
{
    // The oldest group goes whole: undoing half of one (an Enter without its new line) would
    // make a text the user never had. The group being built is never dropped.
    while (undo.size() > std::max<uint32_t>(UndoLimit, 1)) {
        // The first record without the group flag closes the oldest group: with flags 1, 1, 0, 0,
        // end is 2 and three records go.
        size_t end = 0;
        while (end < undo.size() && undo[end]->group)
            ++end;
        // Just one group is left, perhaps still being built, so the list may stay above its limit.
        if (end + 1 >= undo.size())
            return;
        for (size_t i = 0; i <= end; ++i)
            if (undo[i]->Modifying())
                historyLost = true;
        undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(end + 1));
    }
}

// Ties the newest record to the one added next. It has to be called after the first record is
// added and before the second, and does nothing on an empty list.
void EditorDocument::GroupWithNext()
{
    if (!undo.empty())
        undo.back()->group = 1;
}

void EditorDocument::CmUndo()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    if (undo.empty()) {
        Status("Undo buffer empty.");
        return;
    }
    UndoLastGroup();
    Status("Operation undone.");
}

void EditorDocument::UndoLastGroup()
{
    if (undo.empty())
        return;
    // The flag sits on the earlier record of a pair, so after each step the record now on top
    // tells whether it belongs to the one just undone. With A and B flagged and C not, undoing C
    // brings B and then A.
    do {
        UndoPtr record = std::move(undo.back());
        undo.pop_back();
        if (record->kind == UndoFileSaveKind) {
            if (!undo.empty())
                historyLost = true;
        } else {
            record->Undo(*this);
        }
    } while (!undo.empty() && undo.back()->group);
    // A text is never without a line, also halfway through reversing a group.
    if (lines.Empty()) {
        lines.Append("");
        NotifyLinesInserted(0, 1);
    }
    if (view_.top >= lines.Count())
        view_.top = 0;
    if (view_.top + view_.caretY >= lines.Count())
        view_.caretY = lines.Count() - 1 - view_.top;
    view_.Tell();
    TellModified();
}

void EditorDocument::TakeBack(const UndoItem* mark)
{
    // The mark still on top, or an empty list, means that the command recorded nothing; going on
    // would undo the user's earlier work.
    if (undo.empty() || undo.back().get() == mark)
        return;
    // The command's records make one group from the first after the mark on; the mark's own
    // group ended before them.
    undo.back()->group = 0;
    UndoLastGroup();
}

// Walks from the newest record back: a save marker met before a modifying record means unchanged,
// and caret moves are passed over. Once modifying records have been dropped the list can no longer
// tell, so historyLost answers first.
bool EditorDocument::IsModified() const
{
    if (historyLost)
        return true;
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if ((*it)->kind == UndoFileSaveKind)
            return false;
        if ((*it)->Modifying())
            return true;
    }
    return false;
}

void EditorDocument::MarkSaved()
{
    historyLost = false;
    auto marker = std::make_unique<UndoItem>(UndoFileSaveKind, *this);
    // Joins the marker to the next record, so that undoing the first change after a save takes the
    // marker along and needs no step of its own.
    marker->group = 1;
    AddUndo(std::move(marker));
}

// With the records gone and historyLost cleared, IsModified reports false, and the present text
// cannot be undone.
void EditorDocument::ForgetChanges()
{
    undo.clear();
    historyLost = false;
    TellModified();
}

// ---- Bookmarks ---------------------------------------------------------------------------------

void EditorDocument::ShiftBookmarks(uint32_t line, bool inserted)
{
    // Has to be called once for each line moved, since a mark shifts by one at a time. The host
    // hears of it too; EditorWindow passes it on to the global bookmarks of its file.
    for (BookMark& b : bookmarks)
        b.Shift(line, inserted);
    host_->LineShifted(line, inserted);
}

bool EditorDocument::GotoBookmark(const BookMark& mark, int number)
{
    Batch batch(*this);
    // The marked line may have been cut off the text's end; the view is then left as it is.
    if (mark.Line() >= lines.Count())
        return false;
    view_.left = mark.StartH;
    view_.top = mark.StartV;
    view_.caretX = mark.CaretX;
    view_.caretY = mark.CaretY;
    PlaceCaret(view_.caretX, view_.caretY);
    view_.Tell();
    // -1 stands for a global bookmark. Others count from 0 in the code and from 1 on screen, so
    // index 0 is shown as #1.
    if (number == -1)
        Status("Global bookmark retrieved.");
    else if (number >= 0)
        Status(Format("Bookmark #%u retrieved.", static_cast<unsigned>(number + 1)));
    return true;
}
