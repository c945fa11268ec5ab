// EProcWindow (window kind 16): the script source window, the script debugger's view. An editor
// window on a command file's source, attached to one loaded script, with commands to execute a
// line, run, run to the caret, stop, toggle breakpoints, set a new position and restart.
#pragma once

#include "editor/EditorWindow.h"

#include <cstdint>
#include <string>

class CommandFile;
class QStatusBar;

enum : uint32_t {
    ScriptSourceKind = 16,
    CM_SRC_STEP = 20893,
    CM_SRC_RUN = 20895,
    CM_SRC_STOP = 21135,
    CM_SRC_RUNTOCURSOR = 20638,
    CM_SRC_TOGGLEBREAK = 20562,
    CM_SRC_RESTART = 21370,
    CM_SRC_ORIGIN = 20493,
    CM_SRC_NEWPC = 20625,
    CM_SRC_ADDWATCH = 20690,
};

// Flags of a source line: it has code, it is the current line, it holds a breakpoint.
enum : uint32_t { LineCurrent = 1, LineBreakpoint = 2, LineHasCode = 8 };

class EProcWindow : public EditorWindow {
public:
    explicit EProcWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);
    ~EProcWindow() override;

    // Attaches the script (or none) and shows its current line; a script brings the frame up.
    void AttachScript(CommandFile* script);
    // The attached script while it is loaded, else null.
    CommandFile* Script() const;
    const std::string& ScriptName() const { return scriptName_; }
    // Which source file of which script the text is: -1 when none.
    uint32_t SourceFileIndex() const { return fileIndex_; }
    uint32_t ShownScriptId() const { return shownId_; }
    // The name of the script whose code the text shows.
    std::string ShownScriptName() const;

    // Puts the caret on the line of the script-wide position, loading its file when needed.
    bool ShowPosition(uint32_t position);
    void ShowCurrentLine();
    // Saves a changed text and restarts its script, or compiles and attaches the script of the
    // text; false when no script is attached afterwards.
    bool PrepareScript();
    // The position of the caret line; "Address of line unknown" when it has no code.
    bool GetCaretPosition(uint32_t& position);
    void SetNewPC(uint32_t position);
    // The flags of a line (counted from 1) of the text.
    uint32_t LineFlags(uint32_t line) const;
    // The script's state line (or "[File changed]") as the message bar shows it.
    std::string MessageBarText() const;

    void SetupWindow() override;
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    void AddWatch() override;
    void Calculator() override {}
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    bool GetWordAt(uint32_t column, uint32_t row, std::string& word, uint32_t size, uint32_t flags) override;
    void ContextHelp() override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    EditorRightPane* CreateRightPane() override;

private:
    bool HasFileName() const;
    // The position the script executes: its statement mark while a built-in runs.
    uint32_t CurrentPosition(const CommandFile& script) const;
    void RunToCaret();
    // Paints the lines' states and hands the visible lines to the right pane.
    void MarkLineRange(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;

    QStatusBar* messageBar_ = nullptr;
    uint16_t attachedId_ = 0xFFFF;
    const CommandFile* attached_ = nullptr;
    std::string scriptName_;
    uint32_t fileIndex_ = UINT32_MAX;
    uint32_t shownId_ = UINT32_MAX;
};

// The kind's create function and command 20550: a new source window, with its right pane when
// AutoWatchPane is on.
void OpenEProcWindow();
// Shows the script in a source window: one that shows a script of its name, else one without a
// script, else a new one.
void AttachScriptToSourceWindow(CommandFile* script);
// Window kind 16 and its colour set "Script source window".
void RegisterEProcWindowKind();
// The run control's hooks of the source windows and the command 20550.
void InstallEProcWindows();
