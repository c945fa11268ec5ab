// EditorWindow: the text-editor pane. It holds an EditorDocument, maps keys and commands to it,
// paints it, and loads and saves its file.
#pragma once

#include "editor/EditorDocument.h"
#include "editor/TextEncoding.h"
#include "frame/messages/BusyScope.h"
#include "frame/window/PWindow.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>

class EditorRightPane;
class Dictionary;

class EditorWindow : public PWindow, public EditorHost, public DocWatcher {
public:
    explicit EditorWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // ---- Text and file ----
    void NewFile();
    // Reads the file; a missing one gives an empty text under its name (reported with report).
    void LoadFile(bool report, const std::string& name);
    // True when the file was written.
    bool SaveFile();
    // True when a name was chosen and the file written.
    bool CmSaveFileAs();
    void ReloadFile();
    // The file changed on disk since it was loaded or saved: reload it, or save the window's text.
    void CheckFileChanged();
    void SetFileName(const std::string& name);
    const std::string& FileName() const { return fileName_; }
    const std::string& FullFileName() const { return fullFileName_; }
    bool IsModified() const { return doc.IsModified(); }
    // How the file's bytes map to the text: UTF-8 converted at the edges, or bytes as they are.
    TextEncoding Encoding() const { return encoding_; }
    // The file holds characters the text cannot: nothing may change or save it.
    bool IsReadOnly() const { return readOnly_; }
    void RecordFilePosition();

    // ---- Bookmarks (editor/EditorBookmarks.cpp) ----
    // Bookmark i (0-9) at the present position; a larger i does nothing.
    void SetBookmark(uint32_t i);
    // Goes to bookmark i when it is set and its line exists; false otherwise.
    bool GotoBookmark(uint32_t i);
    // Goes to a remembered position when its line exists (number -1: a global bookmark).
    bool GotoPosition(const BookMark& mark, int number);

    // ---- Caption and autosave ----
    std::string BuildCaption() const;
    void UpdateCaption();
    void RestartAutosave();
    bool AutosaveRunning() const { return autosave_.isActive(); }
    int AutosaveInterval() const { return autosave_.interval(); }
    // The autosave tick.
    void AutosaveTick();

    // ---- PWindow ----
    void SetupWindow() override;
    void CleanupWindow() override;
    std::string GetTitle() const override { return BuildCaption(); }
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    bool IsEditorWindow() const override { return true; }
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    // Ctrl+Alt with a key of a French keyboard's AltGr layer types that layer's character
    // where the desktop delivered none; everything else goes to the accelerators.
    bool PreProcessMsg(uint32_t virtualKey, Qt::KeyboardModifiers modifiers) override;
    bool KeyDown(uint32_t key, uint32_t flags) override;
    bool EvChar(uint8_t character, uint32_t repeat) override;
    // Not typed: the status line says why.
    void CharacterNotHeld() override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonUp(uint32_t keys, const QPoint& point) override;
    void EvMouseMove(uint32_t modifierKeys, const QPoint& point) override;
    bool KeyUp(uint32_t key, uint32_t flags) override;
    bool RButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    // Insert mode: a thin bar (flat at the cell's bottom with HorizontalCursor); overwrite: the cell.
    QRect CaretRect() const override;
    void VScroll(uint32_t code, uint32_t position) override;
    void HScroll(uint32_t code, uint32_t position) override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;
    bool CanClose() override;
    bool GetWordAt(uint32_t column, uint32_t row, std::string& word, uint32_t size, uint32_t flags) override;
    // Alt+F1 and the local menu's "Help on word under cursor": the help file's index at the word.
    void ContextHelp() override { HelpOnWord(); }
    // The editor toolbar's status field shows the focused window's insert mode.
    void EvSetFocus() override;
    void HelpOnWord();

    // ---- Word pane (EditorRightPane.cpp) ----
    // Command 22165: the pane on beside the text, or off; AutoWatchPane follows.
    void CmRightPane();
    // Puts a new pane beside the text, or takes the pane away; the option stays.
    void ShowRightPane(bool on);
    // A new word pane for this window; the source window makes its own kind.
    virtual EditorRightPane* CreateRightPane();
    EditorRightPane* RightPane() const { return rightPane_; }
    void ForgetRightPane(const EditorRightPane* pane);
    void UpdateLocalMenu(QMenu& popup) override;
    void WordsCollected(const std::vector<std::string>& words) override;
    bool ChooseWordInPane() override;
    // ---- Key map and painting ----
    // The binding of the key with the modifiers held now: its command goes to this window, its
    // script runs. True when there was one.
    bool KeyMapDispatch(uint32_t key);
    // The columns first..last (both included) of a line in the current colours, clipped to the view.
    void PaintRange(QPainter& dc, std::string_view text, uint32_t row, uint32_t last, uint32_t first);
    // The bookmark marks in the margin of the rows; the script source window draws its own marks.
    virtual void MarkLineRange(QPainter& dc, uint32_t firstRow, uint32_t lastRow);
    // A line of the text is on the row and one of the window's bookmarks is set on it.
    bool BookmarkOnRow(uint32_t row) const;
    // The dictionary of the file's language, or null (plain text).
    Dictionary* SyntaxClass() const { return syntaxClass_; }
    // The cell of a point, left of and above the text as well (a point less than one cell off
    // the text still gives 0).
    void PointToCellUnclamped(const QPoint& point, int64_t& column, int64_t& row) const;
    // While a drag outside the text scrolls some editor window.
    static bool AutoScrolling();

    // ---- EditorHost ----
    void Status(const std::string& text) override;
    void Message(const std::string& text, bool information) override;
    std::string TextFileName() const override { return fullFileName_; }
    void LineShifted(uint32_t line, bool inserted) override;
    void Wait(const char* text) override;
    bool Prompt(uint32_t titleId, uint32_t promptId, uint32_t historyId, std::string& text) override;
    bool EvalInteger(const std::string& text, uint32_t& value) override;
    int ChooseFromList(const std::string& title, const std::vector<std::string>& items) override;
    void SymbolNames(const std::string& prefix, std::vector<std::string>& names) override;
    bool SetClipboard(const std::string& text, const std::string& privateForm, bool clearFirst) override;
    bool GetClipboard(std::string& text, std::string& privateForm) override;

    // ---- DocWatcher (editor/EditorWindowWatch.cpp): the window follows its text ----
    void LinesInserted(uint32_t line, uint32_t count) override;
    void LinesRemoved(uint32_t line, uint32_t count) override;
    void LineChanged(uint32_t line) override;
    void TextReplaced() override;
    void ModifiedChanged(bool modified) override;
    void ViewChanged(uint32_t changes) override;
    void CondensedChanged(bool on) override;
    void RepaintAll();

    EditorDocument doc;
    // Set by "Change &All" and "Non-&Stop", cleared by each Replace dialog.
    bool replaceAll = false;

    // A document operation asked for from outside the window's own commands (the scripts'
    // editor variables): it works at the window's size, and the window follows what the
    // document tells of it once the operation is done.
    template <class F>
    void Perform(F&& operation)
    {
        ++operating_;
        TakeGeometry();
        operation();
        if (--operating_ == 0 && pending_)
            ShowDocument();
    }

private:
    // The view's size from the grid before a command; the document's view into the grid after.
    void TakeGeometry();
    void ShowDocument();
    template <class F>
    void Run(F&& command)
    {
        ++operating_;
        TakeGeometry();
        command();
        --operating_;
        ShowDocument();
    }
    // A change the document told: repainted at once, the scroll bars, caret and caption
    // brought up to date at once or, within an operation, when it ends.
    void DocumentChanged();
    void CopyToClipboard(bool cut);
    // The text column and the row of a click, rounded to the nearer cell edge.
    void CaretToPoint(const QPoint& point);
    // A read-only text refuses the command, and the status line says why.
    bool RefusedAsReadOnly();
    std::filesystem::file_time_type DiskTime(bool& exists) const;
    // A close that nobody answers: the text goes to its own file when no other program changed
    // that since, else to a new file beside it or in the working directory, named in a message.
    // False (the window stays) only when no file could take it.
    bool KeepForUnattendedClose();
    // One step of the scroll that a drag beyond the text's edge started; it ends when the
    // button is let go or the pointer comes back.
    void AutoScrollStep();
    void StopAutoScroll();

    std::string fileName_;
    std::string fullFileName_;
    std::filesystem::file_time_type fileTime_{};
    bool lfOnly_ = false;
    // The left button went down inside the text; where it went down.
    bool mouseDown_ = false;
    QPoint downPoint_;
    // The pointer of the last move while dragging, and the edge a running scroll goes past.
    QPoint dragPoint_;
    uint8_t autoScrollEdge_ = 0;
    QTimer autoScroll_;
    Dictionary* syntaxClass_ = nullptr;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool byteOrderMark_ = false;
    bool readOnly_ = false;
    QTimer autosave_;
    std::unique_ptr<MSControl> wait_;
    EditorRightPane* rightPane_ = nullptr;
    // Operations under way, a change told within them, and a paint under way (whose end of the
    // one-paint state asks for no new paint).
    uint32_t operating_ = 0;
    bool pending_ = false;
    bool painting_ = false;
};

// The open editor window of the file (full paths compared exactly: names differing in case
// are two files), or null.
EditorWindow* FindEditorWindow(const std::string& fileName);
// Marks the line (counted from 1) of the file's editor window and puts the caret there; null
// when no editor window shows the file (nothing is opened).
EditorWindow* ShowEditorLine(const std::string& fileName, uint32_t line);
// The editor status text of every editor window.
void EditorStatus(const std::string& text);
