// EditorDocument: an editor window's text without widgets: lines, undo, bookmarks, write-up and
// condensed state, beside the view it is seen through. Its methods are the editor's commands.
#pragma once

#include "editor/DocWatcher.h"
#include "editor/EditorHost.h"
#include "editor/EditorLines.h"
#include "editor/EditorView.h"
#include "editor/Undo.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Key codes of the caret keys.
enum : uint32_t {
    VkPageUp = 0x21,
    VkPageDown = 0x22,
    VkEnd = 0x23,
    VkHome = 0x24,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
};

// A remembered view and caret; set while owner is not null (the window's ten bookmarks).
struct BookMark {
    uint32_t StartV = 0, StartH = 0, CaretX = 0, CaretY = 0;
    const void* owner = nullptr;

    uint32_t Line() const { return StartV + CaretY; }
    // A line inserted (or removed) at line: a set mark stays on its text.
    void Shift(uint32_t line, bool inserted);
    // The same for any mark, set or not (the global bookmarks and file positions).
    void Follow(uint32_t line, bool inserted);
};

class BlockBuffer;

class EditorDocument : private ViewListener {
public:
    explicit EditorDocument(EditorHost* host = nullptr);
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;

    EditorHost& Host() const { return *host_; }
    void SetHost(EditorHost* host) { host_ = host ? host : &nullHost_; }

    // ---- Watchers ----
    // A watcher hears every change of the text and of its view until it is removed.
    void AddWatcher(DocWatcher* watcher);
    void RemoveWatcher(DocWatcher* watcher);
    // Changes made to the lines from outside the document's own commands (search and replace,
    // undo records) are told through these.
    void NotifyLinesInserted(uint32_t line, uint32_t count);
    void NotifyLinesRemoved(uint32_t line, uint32_t count);
    void NotifyLineChanged(uint32_t line);
    void NotifyTextReplaced();
    // While a command runs, the changes of the view are told once, when the outermost ends;
    // the changes of the text are told as they are made.
    class Batch {
    public:
        explicit Batch(EditorDocument& doc) : doc_(doc) { ++doc_.batch_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        EditorDocument& doc_;
    };

    // ---- Text set-up ----
    // An empty untitled text: one empty line, caret home, undo emptied.
    void NewText();
    // Takes the lines of a loaded file (at least one); undo emptied, bookmarks unset.
    void SetLines(EditorLines&& lines);
    uint32_t LineCount() const { return lines.Count(); }

    // ---- Caret and view ----
    EditorView& View() { return view_; }
    const EditorView& View() const { return view_; }
    uint32_t CaretLine() const { return view_.CaretLine(); }
    uint32_t CaretColumn() const { return view_.CaretColumn(); }
    EditorLine& GetCaretLine() { return lines[CaretLine()]; }
    char CurChar() const;
    void PlaceCaret(int64_t column, int64_t row);
    void SetTopLine(uint32_t line);
    void GotoLine(uint32_t line);
    void GotoColumn(uint32_t column, uint32_t width);
    void GotoFileStart();
    void GotoFileEnd();
    void GotoLineEnd();
    void SmartHome();
    // A caret key; repeat 0: a move of the engine (no key map). Answers handled.
    bool KeyDown(uint32_t key, uint32_t repeat, bool ctrl = false);
    void CursorUp(uint32_t count) { Presses(VkUp, count); }
    void CursorDown(uint32_t count) { Presses(VkDown, count); }
    void CursorRight(uint32_t count) { Presses(VkRight, count); }
    void CursorLeft(uint32_t count) { Presses(VkLeft, count); }
    void CmWordLeft();
    void CmWordRight();
    // The identifier around the caret; empty past the end of the line or between words.
    std::string WordAtCaret() const;
    void SetInsertMode(bool on);
    void CmInsertMode() { SetInsertMode(!view_.insertMode); }

    // ---- Text changes ----
    void InsertText(std::string_view text);
    void CharTyped(char c, uint32_t repeat = 1);
    void DeleteChars(uint32_t count);
    void CmDeleteKey();
    void CmBackspace();
    void Backspace();
    void CmTab();
    void CmNewLine();
    void DeleteLines(uint32_t count);
    void CmDeleteLine() { LeaveCondensedKeepPosition(); DeleteLines(1); }
    void CmDeleteToLineEnd();
    void RemoveCharAt(uint32_t column, uint32_t line);
    void RemoveLineAt(uint32_t line);
    // False when the text holds no more lines (reported).
    bool InsertLineAt(uint32_t index, EditorLine line);
    // Deletes the marked block (with its undo records when record is set); the caret goes to
    // its start.
    void DeleteBlock(bool record = true);

    // ---- Blocks ----
    // Begins a column (VerticalBlocks) or stream block at the caret, or ends its extension.
    void BeginCharBlock();
    void CmMarkLines();
    // While a block is extended, it follows the caret.
    void FollowCaret();
    // Shift or the mouse button let go: the block stands.
    void EndBlockExtension();
    void CmBlockOff();
    // Inserts a copied block at the caret, with undo; the inserted text becomes the block.
    // Pasted: the whole block went in, but for the parts that lines too long refused (told
    // once). Cut: the text was full, the lines so far stay (told). Refused: nothing went in
    // (told): the text, the block, the caret and the undo list are as they were.
    enum class PasteResult { Pasted, Cut, Refused };
    PasteResult PasteBlock(const BlockBuffer& buffer);
    void CmCopyBlock();
    void CmMoveBlock();
    // Through the host's clipboard.
    void CmPasteFromClipboard();
    void CmAppendToClipboard();
    void CmCutAppendToClipboard();

    // ---- Write-up, go to line ----
    void CollectWords();
    bool OnlyBlanksAfterCaret() const;
    void CmWriteUpWord();
    void CmGotoLine();

    // ---- Condensed mode ----
    void CmCondensedMode();
    void LeaveCondensedMode();
    void LeaveCondensedKeepPosition();
    // A shown line's number in the full text.
    uint32_t FullLineNumber(uint32_t shown) const { return condensed ? lineMap[shown] : shown; }

    // ---- Undo ----
    void AddUndo(UndoPtr record);
    void GroupWithNext();
    void CmUndo();
    bool IsModified() const;
    // After a save: the marker that tells the text equals the file.
    void MarkSaved();
    // "No" to the closing question: forget the changes.
    void ForgetChanges();
    size_t UndoCount() const { return undo.size(); }

    // ---- Bookmarks ----
    void ShiftBookmarks(uint32_t line, bool inserted);
    // Goes to a remembered position when its line exists; number -2 shows no status.
    bool GotoBookmark(const BookMark& mark, int number);

    // ---- State ----
    EditorLines lines;
    EditorLines fullLines;          // all lines while condensed
    std::vector<uint32_t> lineMap;  // shown line -> line in the full text
    bool condensed = false;
    uint32_t savedTop = 0, savedLeft = 0, savedCaretX = 0, savedCaretY = 0;

    std::array<BookMark, 10> bookmarks{};
    std::deque<UndoPtr> undo;
    bool historyLost = false;
    // Set once a text was given (untitled or a file): before that the caret does not move.
    bool hasText = false;
    bool keyMapFlag = false;

    std::vector<std::string> wrUp;  // sorted, distinct
    std::string wrUpPrefix;

    // Status texts of the editor.
    void Status(const std::string& text) { host_->Status(text); }

private:
    friend class UndoItem;
    void ViewChanged(uint32_t changes) override;
    void NotifyCondensed(bool on);
    // Tells the watchers when the modified state is not what they were last told.
    void TellModified();
    void Presses(uint32_t key, uint32_t count);
    bool MoveKey(uint32_t key, bool ctrl);
    void SetCaretTo(uint32_t column, uint32_t line);
    void DropEmptyStream();
    void BlockOffIfNotPersistent();
    void DeleteBlockLines(uint32_t first, uint32_t count, bool record);
    bool CheckLineLength(size_t newLength);
    // "Line length exceeds editor capacity".
    void LineTooLong();
    void RemoveLastCursorRecord();
    void DropOldestUndo();
    // Reverses the newest group of records, as Undo does, without a status.
    void UndoLastGroup();
    // Takes back the command's own records from the newest one to the first after mark (the
    // newest record before the command; null for none), for a command that changed nothing
    // in the end.
    void TakeBack(const UndoItem* mark);
    friend struct UndoCharRemove;
    friend struct UndoWordRemove;
    friend struct UndoInsertText;
    friend struct UndoOverwriteText;
    friend struct UndoRemoveLines;
    friend struct UndoAddLines;

    EditorView view_;
    std::vector<DocWatcher*> watchers_;
    bool toldModified_ = false;
    uint32_t batch_ = 0, batched_ = 0;
    // Set while a paste puts the caret at the block's end: the new block stays.
    bool keepBlock_ = false;
    EditorHost nullHost_;
    EditorHost* host_;
};
