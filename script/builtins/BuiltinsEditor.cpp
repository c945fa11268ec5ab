// The scripts' built-ins for the editor: they drive the editor window that FindScriptEditor
// chooses as an operator would, through the window's own operations. Lines and columns count
// from 1 for scripts and from 0 in the editor; texts to and from scripts are the editor's own
// bytes, one byte a column.
#include "script/builtins/HandlerFamilies.h"

#include "common/CharClass.h"
#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "editor/SearchReplace.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/ShellVariables.h"

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint16_t kInvalidMark = 6457;
constexpr uint16_t kInvalidBlockType = 6458;
constexpr size_t kMaxWord = 4093;
constexpr size_t kMaxFileName = 259;

// Commands of the editor window that the block built-ins give.
enum : uint32_t {
    CmBlockOff = 21455,
    CmCopyBlock = 21457,
    CmMoveBlock = 21458,
    CmCopyToClipboard = 21462,
    CmCutToClipboard = 21463,
    CmPasteFromClipboard = 21464,
};

// An int argument (the store keeps its 16 bits) as the number it stands for.
int IntArg(unsigned index)
{
    return int16_t(ArgWord(index) & 0xFFFF);
}

// A count argument: a negative count does nothing (it would otherwise run for billions of steps).
uint32_t CountArg(unsigned index)
{
    return static_cast<uint32_t>(std::max(IntArg(index), 0));
}

// A line or column counted from 1 as the editor's number; 0 and below give a number the editor
// refuses.
uint32_t EngineNumber(unsigned index)
{
    return static_cast<uint32_t>(IntArg(index) - 1);
}

// Runs a document operation on the script's editor window, the view following it.
template <class F>
uint32_t Act(F&& operation)
{
    if (EditorWindow* editor = FindScriptEditor())
        editor->Perform([&] { operation(editor->doc); });
    return 0;
}

// The same for an operation that changes the text: a text that may not change (its file holds
// characters the editor cannot) refuses it as it refuses the operator's keys.
template <class F>
uint32_t Change(F&& operation)
{
    EditorWindow* editor = FindScriptEditor();
    if (!editor)
        return 0;
    if (editor->IsReadOnly()) {
        QApplication::beep();
        return 0;
    }
    editor->Perform([&] { operation(editor->doc); });
    return 0;
}

// An editor window command, as its key or menu item gives it.
uint32_t Command(uint32_t id)
{
    if (EditorWindow* editor = FindScriptEditor())
        editor->Find(id);
    return 0;
}

// The caret line's text; empty past the end of the text.
std::string_view CaretLineText(const EditorDocument& doc)
{
    return doc.CaretLine() < doc.LineCount() ? std::string_view(doc.lines[doc.CaretLine()].text) : std::string_view();
}

// Copies the text and its terminator into the array argument when it holds them (5250 if not).
void ReturnText(std::string_view text, unsigned index, StackFrame& frame)
{
    if (CFSymbol* array = CheckArrayArgLength(static_cast<uint32_t>(text.size() + 1), index, frame)) {
        if (!text.empty())
            std::memmove(array->Data(), text.data(), text.size());
        array->Data()[text.size()] = 0;
    }
}

// ---- Caret ----------------------------------------------------------------------------------

uint32_t GotoXY(StackFrame&)
{
    const uint32_t column = EngineNumber(0), line = EngineNumber(1);
    return Act([&](EditorDocument& doc) {
        doc.GotoLine(line);
        doc.GotoColumn(column, 1);
    });
}

uint32_t Up(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Act([&](EditorDocument& doc) { doc.CursorUp(n); });
}

uint32_t Down(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Act([&](EditorDocument& doc) { doc.CursorDown(n); });
}

uint32_t Left(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Act([&](EditorDocument& doc) { doc.CursorLeft(n); });
}

uint32_t Right(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Act([&](EditorDocument& doc) { doc.CursorRight(n); });
}

uint32_t Tof(StackFrame&)
{
    return Act([](EditorDocument& doc) { doc.GotoFileStart(); });
}

uint32_t Eof(StackFrame&)
{
    return Act([](EditorDocument& doc) { doc.GotoFileEnd(); });
}

uint32_t Eol(StackFrame&)
{
    return Act([](EditorDocument& doc) { doc.GotoLineEnd(); });
}

uint32_t WordLeft(StackFrame&)
{
    return Act([](EditorDocument& doc) { doc.CmWordLeft(); });
}

uint32_t WordRight(StackFrame&)
{
    return Act([](EditorDocument& doc) { doc.CmWordRight(); });
}

uint32_t FirstWord(StackFrame&)
{
    return Act([](EditorDocument& doc) {
        const std::string_view text = CaretLineText(doc);
        const size_t first = text.find_first_not_of(' ');
        doc.GotoColumn(static_cast<uint32_t>(first == std::string_view::npos ? text.size() : first), 1);
    });
}

// The caret forward from its column to the first character in the set (till) or not in it.
// The set's terminator belongs to it, so the line's end counts as in the set.
uint32_t Forward(StackFrame& frame, bool till)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const std::string set(StringArg(0, frame));
    auto inSet = [&](char c) { return c == '\0' || set.find(c) != std::string::npos; };
    return Act([&](EditorDocument& doc) {
        const std::string_view text = CaretLineText(doc);
        size_t column = doc.CaretColumn();
        if (column > text.size())
            return;
        if (till) {
            while (column < text.size() && !inSet(text[column]))
                ++column;
        } else {
            while (column < text.size() && inSet(text[column]))
                ++column;
            // Every character to the line's end was in the set: one column past the end.
            if (column == text.size())
                ++column;
        }
        doc.GotoColumn(static_cast<uint32_t>(column), 1);
    });
}

uint32_t ForwardTill(StackFrame& frame)
{
    return Forward(frame, true);
}

uint32_t ForwardTillNot(StackFrame& frame)
{
    return Forward(frame, false);
}

// ---- Reading the text -------------------------------------------------------------------------

uint32_t CurChar(StackFrame&)
{
    EditorWindow* editor = FindScriptEditor();
    return editor ? static_cast<uint8_t>(editor->doc.CurChar()) : 0;
}

uint32_t GetLine(StackFrame& frame)
{
    if (EditorWindow* editor = FindScriptEditor())
        ReturnText(CaretLineText(editor->doc), 0, frame);
    return 0;
}

uint32_t GetWord(StackFrame& frame)
{
    EditorWindow* editor = FindScriptEditor();
    if (!editor)
        return 0;
    const std::string_view text = CaretLineText(editor->doc);
    const size_t column = editor->doc.CaretColumn();
    std::string_view word;
    if (column < text.size()) {
        auto isWord = [](char c) { return IsWordChar(static_cast<uint8_t>(c), CC_Ident); };
        size_t start = column;
        while (start > 0 && isWord(text[start - 1]))
            --start;
        size_t end = start;
        while (end < text.size() && end - start < kMaxWord && isWord(text[end]))
            ++end;
        word = text.substr(start, end - start);
    }
    ReturnText(word, 0, frame);
    return 0;
}

// ---- Changing the text ------------------------------------------------------------------------

uint32_t BackSpace(StackFrame&)
{
    return Change([](EditorDocument& doc) { doc.Backspace(); });
}

uint32_t Cr(StackFrame&)
{
    return Change([](EditorDocument& doc) { doc.CmNewLine(); });
}

uint32_t DelLine(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Change([&](EditorDocument& doc) { doc.DeleteLines(n); });
}

uint32_t DelChar(StackFrame&)
{
    const uint32_t n = CountArg(0);
    return Change([&](EditorDocument& doc) { doc.DeleteChars(n); });
}

uint32_t Text(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const std::string text(StringArg(0, frame));
    return Change([&](EditorDocument& doc) { doc.InsertText(text); });
}

// ---- Bookmarks --------------------------------------------------------------------------------

// The mark argument (1 to 10) as a bookmark index, or -1 after 6457.
int MarkIndex()
{
    const int mark = IntArg(0);
    if (mark >= 1 && mark <= 10)
        return mark - 1;
    RaiseBuiltinError(kInvalidMark, static_cast<unsigned long>(static_cast<uint32_t>(mark)));
    return -1;
}

uint32_t SetMark(StackFrame&)
{
    const int i = MarkIndex();
    if (i < 0)
        return 0;
    if (EditorWindow* editor = FindScriptEditor())
        editor->SetBookmark(static_cast<uint32_t>(i));
    return 0;
}

uint32_t GetMark(StackFrame&)
{
    const int i = MarkIndex();
    if (i < 0)
        return 0;
    if (EditorWindow* editor = FindScriptEditor())
        editor->GotoBookmark(static_cast<uint32_t>(i));
    return 0;
}

// ---- Blocks -----------------------------------------------------------------------------------

uint32_t BlockBegin(StackFrame&)
{
    const int type = IntArg(0);
    if (type < 1 || type > 3) {
        RaiseBuiltinError(kInvalidBlockType);
        return 0;
    }
    return Act([&](EditorDocument& doc) {
        if (doc.View().Block().BlockExtending && doc.View().Block().BlockStat != BlockNone)
            return;
        if (type == 1) {
            doc.CmMarkLines();
            return;
        }
        // The option keeps its value for the operator's later blocks.
        VerticalBlocks = type == 2 ? 1 : 0;
        doc.BeginCharBlock();
    });
}

uint32_t BlockEnd(StackFrame&)
{
    return Act([](EditorDocument& doc) {
        const BlockState& b = doc.View().Block();
        if (!b.BlockExtending || b.BlockStat == BlockNone)
            return;
        if (b.BlockStat == BlockLines)
            doc.CmMarkLines();
        else if ((b.BlockStat == BlockColumn) == (VerticalBlocks != 0))
            doc.BeginCharBlock();
        else
            // The option changed since the block began: end the marking it began all the same.
            doc.View().StopExtending();
    });
}

uint32_t BlockOff(StackFrame&)
{
    return Command(CmBlockOff);
}

uint32_t BlockCopy(StackFrame&)
{
    return Command(CmCopyToClipboard);
}

uint32_t BlockFastCopy(StackFrame&)
{
    return Command(CmCopyBlock);
}

uint32_t BlockDelete(StackFrame&)
{
    return Command(CmCutToClipboard);
}

uint32_t BlockMove(StackFrame&)
{
    return Command(CmMoveBlock);
}

uint32_t BlockPaste(StackFrame&)
{
    return Command(CmPasteFromClipboard);
}

// ---- Search and replace -----------------------------------------------------------------------

// One search from the caret with the shared options, no report and no prompt; its last hit
// is what LastFoundString reads.
uint32_t RunSearch(EditorWindow& editor, SearchRun run)
{
    run.report = false;
    run.prompt = false;
    run.fromCursor = true;
    uint32_t hits = 0;
    editor.Perform([&] { hits = SearchReplace(editor.doc, run); });
    char* found = ShellValues().lastFoundString;
    const size_t n = std::min(LastSearch.lastHit.size(), sizeof ShellValues().lastFoundString - 1);
    std::memcpy(found, LastSearch.lastHit.data(), n);
    found[n] = '\0';
    return hits;
}

uint32_t Search(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    EditorWindow* editor = FindScriptEditor();
    if (!editor)
        return 0;
    SearchRun run;
    run.selectedText = IntArg(1) != 0;
    run.search = StringArg(0, frame);
    return RunSearch(*editor, run);
}

uint32_t SearchReplaceBuiltin(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    EditorWindow* editor = FindScriptEditor();
    if (!editor)
        return 0;
    if (editor->IsReadOnly()) {
        QApplication::beep();
        return 0;
    }
    SearchRun run;
    run.replace = true;
    run.search = StringArg(0, frame);
    run.replacement = StringArg(1, frame);
    run.selectedText = IntArg(2) != 0;
    run.replaceAll = IntArg(3) != 0;
    return RunSearch(*editor, run);
}

// ---- The file ---------------------------------------------------------------------------------

uint32_t SetFileName(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    if (EditorWindow* editor = FindScriptEditor())
        editor->SetFileName(std::string(StringArg(0, frame)));
    return 0;
}

uint32_t GetFileName(StackFrame& frame)
{
    if (EditorWindow* editor = FindScriptEditor())
        ReturnText(std::string_view(editor->FileName()).substr(0, kMaxFileName), 0, frame);
    return 0;
}

uint32_t SaveFile(StackFrame&)
{
    EditorWindow* editor = FindScriptEditor();
    if (!editor)
        return 0;
    bool saved = false;
    editor->Perform([&] { saved = editor->SaveFile(); });
    return saved ? 1 : 0;
}

uint32_t FileChanged(StackFrame&)
{
    EditorWindow* editor = FindScriptEditor();
    return editor && editor->IsModified() ? 1 : 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_GotoXY", &GotoXY},
    {"Bi_Up", &Up},
    {"Bi_Down", &Down},
    {"Bi_Left", &Left},
    {"Bi_Right", &Right},
    {"Bi_Tof", &Tof},
    {"Bi_Eof", &Eof},
    {"Bi_Eol", &Eol},
    {"Bi_BackSpace", &BackSpace},
    {"Bi_Cr", &Cr},
    {"Bi_DelLine", &DelLine},
    {"Bi_DelChar", &DelChar},
    {"Bi_CurChar", &CurChar},
    {"Bi_GetLine", &GetLine},
    {"Bi_ForwardTill", &ForwardTill},
    {"Bi_ForwardTillNot", &ForwardTillNot},
    {"Bi__GetWord", &GetWord},
    {"Bi_WordLeft", &WordLeft},
    {"Bi_WordRight", &WordRight},
    {"Bi_FirstWord", &FirstWord},
    {"Bi_SetMark", &SetMark},
    {"Bi_GetMark", &GetMark},
    {"Bi_Text", &Text},
    {"Bi_BlockBegin", &BlockBegin},
    {"Bi_BlockEnd", &BlockEnd},
    {"Bi_BlockOff", &BlockOff},
    {"Bi_BlockCopy", &BlockCopy},
    {"Bi_BlockFastCopy", &BlockFastCopy},
    {"Bi_BlockDelete", &BlockDelete},
    {"Bi_BlockMove", &BlockMove},
    {"Bi_BlockPaste", &BlockPaste},
    {"Bi_Search", &Search},
    {"Bi_SearchReplace", &SearchReplaceBuiltin},
    {"Bi_SetFileName", &SetFileName},
    {"Bi_GetFileName", &GetFileName},
    {"Bi_SaveFile", &SaveFile},
    {"Bi_FileChanged", &FileChanged},
};

} // namespace

std::span<const NamedHandler> EditorHandlers()
{
    return kHandlers;
}
