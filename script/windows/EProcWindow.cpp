// The script source window: attaching scripts, showing positions, the run commands, the line
// states and the window kind with its hooks.
#include "script/windows/EProcWindow.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "editor/EditorOptions.h"
#include "editor/EditorRightPane.h"
#include "frame/main/ControlBars.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/ColorSet.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/help/HelpService.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/windows/ProcRightPane.h"
#include "symbols/WatchWindow.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>

namespace {

// Shows script source in an editor window, follows the script's position and carries out the run
// commands. A window keeps two links: the attached script, on which the commands act, and the
// shown code owner with its file index, which tell whose text is on screen. They differ while the
// script executes another script's code. A position holds the owner's id in its upper 16 bits and
// the code offset in the lower. PrepareScript comes before a run, and as a run can close the
// window, guarded pointers are checked afterwards. Painting derives the line states from these
// links.
enum : uint16_t { ColorCodeMarker = 20777, ColorPcRunMode = 1024, ColorPcBreakRunMode = 1025 };

ColorEntry g_sourceColors[] = {
    {"Background", 0, 1, 1, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", 0, 1, 1, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {},
};
ColorSet g_sourceColorSet{"Script source window", ScriptSourceKind, g_sourceColors};

// The line-state colours of a state (1 current line, 2 breakpoint, 3 both) from the shared
// highlight set; the set's own defaults where it has no entry.
uint32_t LineStateColor(uint32_t state, bool text)
{
    static const uint32_t defaults[3][2] = {
        {0xFFFF00, 0x000000}, // PC line
        {0x0000FF, 0xFFFFFF}, // unconditional breakpoint
        {0x00FFFF, 0x000000}, // PC + unconditional breakpoint
    };
    // The ids go in pairs, background first: state 1 has 1010 and 1011, state 2 has 1012 and 1013,
    // state 3 has 1014 and 1015. State 0 has no pair and would index before the table, so callers
    // must pass 1 to 3.
    const auto id = static_cast<uint16_t>(1010 + (state - 1) * 2 + (text ? 1 : 0));
    const ColorSet* set = FindColorSet(HighlightColorSetKind);
    if (set && set->FindEntry(id))
        return set->GetColor(id);
    return defaults[state - 1][text ? 1 : 0];
}

// While the target runs, the current line takes the run-mode backgrounds.
uint32_t RunModeLineColor(uint32_t defaultColor, uint32_t state)
{
    Chip* chip = TheChip();
    if (!chip || !chip->IsRunning())
        return defaultColor;
    const ColorSet* set = FindColorSet(HighlightColorSetKind);
    if ((state & 7) == 3 && set)
        return set->GetColor(ColorPcBreakRunMode);
    if ((state & 7) == 1 && set)
        return set->GetColor(ColorPcRunMode);
    // A breakpoint away from the current line (state 2) comes through to here and keeps its
    // colour, as does every line when there is no highlight set.
    return defaultColor;
}

// The result is a snapshot, so a caller can open or attach windows while going through it. Its
// plain pointers hold only until something lets a window close; code that may do so wraps them in
// QPointer.
std::vector<EProcWindow*> SourceWindows()
{
    std::vector<EProcWindow*> found;
    // Scripts ended at exit find no window: without the application there is none, and the
    // window list may be gone already.
    if (!QCoreApplication::instance())
        return found;
    for (PWindow* pane : ListedPanes())
        if (auto* window = dynamic_cast<EProcWindow*>(pane))
            found.push_back(window);
    return found;
}

// The views of script variables (the source windows with their right panes, and the Watches)
// show the values a run left.
void InvalidateScriptViews()
{
    // The same exit guard as in SourceWindows is needed because this function also serves as the
    // run-finished hook.
    if (!QCoreApplication::instance())
        return;
    for (PWindow* pane : ListedPanes())
        if (dynamic_cast<EProcWindow*>(pane) || pane->WindowKind() == WatchWindowKind)
            pane->Invalidate(false);
}

void BringToTop(PWindow& pane)
{
    BaseWindow32* frame = pane.Frame32();
    if (!frame)
        return;
    // A minimised frame is restored first; activating it alone would leave it an icon.
    if (frame->isMinimized())
        frame->showNormal();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    frame->raise();
}

// The function scope of the code owner that holds the script's position.
const CScope* FunctionScopeAt(const CommandFile& script)
{
    const CommandFile* owner = FindCommandFileById(script.codeOwnerId);
    // Id 0 is [System]: while a built-in executes, the script's position lies in no script
    // function.
    if (!owner || owner->id == 0)
        return nullptr;
    // A parent of 0xFFFF marks a function scope. Nested scopes may contain the position too, but
    // the whole function is wanted here.
    for (const auto& scope : owner->scopes)
        if (scope->parent == 0xFFFF && scope->Contains(script.pc))
            return scope.get();
    return nullptr;
}

} // namespace

EProcWindow::EProcWindow(const WindowKindDescr* descr, QWidget* parent) : EditorWindow(descr, parent) {}

EProcWindow::~EProcWindow() = default;

// ---- Script and position ------------------------------------------------------------------------

CommandFile* EProcWindow::Script() const
{
    if (attachedId_ == 0xFFFF)
        return nullptr;
    // attached_ may point to a script that is gone, so it is only compared with what the lookup
    // returns and is not followed itself.
    CommandFile* script = FindCommandFileById(attachedId_);
    // A script of the same id loaded later is another script.
    return script && script == attached_ && !script->destroyed ? script : nullptr;
}

void EProcWindow::AttachScript(CommandFile* script)
{
    // Compared with Script() rather than attached_: a window whose script has ended counts as
    // having none, so attaching null to it changes nothing.
    if (script != Script()) {
        attachedId_ = script ? script->id : 0xFFFF;
        attached_ = script;
        // Detaching keeps the last name, which ShownScriptName falls back on and SaveState stores.
        if (script)
            scriptName_ = script->name;
        // A value that no 16-bit file index can equal sends ShowPosition to its file lookup, even
        // if the new script's file has the same index as the old one's.
        fileIndex_ = UINT32_MAX;
        shownId_ = script ? script->id : UINT32_MAX;
        ShowCurrentLine();
        UpdateCaption();
        Invalidate(false);
    }
    // This also holds for the script already attached: attaching it again just brings the window
    // to the front.
    if (script)
        BringToTop(*this);
}

std::string EProcWindow::ShownScriptName() const
{
    // The test also keeps UINT32_MAX, which means that nothing is shown, from being cut down to
    // the id 0xFFFF.
    if (shownId_ <= 0xFFFF)
        if (const CommandFile* owner = FindCommandFileById(static_cast<uint16_t>(shownId_)))
            return owner->name;
    const CommandFile* script = Script();
    return script ? script->name : scriptName_;
}

// The owner's id goes into the upper half: owner 3 at code position 0x0120 gives 0x00030120.
uint32_t EProcWindow::CurrentPosition(const CommandFile& script) const
{
    // [System] executes a built-in: the statement that called it is the current one.
    if (script.codeOwnerId == 0)
        return uint32_t(script.markOwnerId) << 16 | script.markPosition;
    return script.Position();
}

void EProcWindow::ShowCurrentLine()
{
    if (const CommandFile* script = Script())
        ShowPosition(CurrentPosition(*script));
}

// Returns true once the line's file is shown, here or in another source window. A position without
// a line entry leaves the window as it is, and false can also mean that the window has been
// closed.
bool EProcWindow::ShowPosition(uint32_t position)
{
    if (!Script())
        return false;
    const LineNumber* entry = FindLineAtPosition(position);
    if (!entry)
        return false;
    const uint32_t scriptId = position >> 16;
    // The first pass moves the caret if the wanted file is already here. Otherwise it brings the
    // file in and records it, and the second pass makes the move. The second pass loads nothing,
    // so the search ends there.
    for (int pass = 0; pass < 2; ++pass) {
        if (entry->fileIndex == fileIndex_ && scriptId == shownId_) {
            const uint32_t line = entry->line ? entry->line - 1u : 0u;
            // The text may have become shorter than the line table says; the caret then stays
            // where it is.
            if (line < doc.LineCount())
                Perform([&] { doc.GotoLine(line); });
            Invalidate(false);
            return true;
        }
        if (pass == 1)
            break;
        const CommandFile* owner = FindCommandFileById(static_cast<uint16_t>(scriptId));
        if (!owner || entry->fileIndex >= owner->sources.size())
            return false;
        const std::string path = owner->sources[entry->fileIndex].path;
        EditorWindow* shown = FindEditorWindow(path);
        if (auto* other = dynamic_cast<EProcWindow*>(shown); other && other != this) {
            // Another source window already holds this file and is used instead of loading the
            // text twice. It takes over this window's script only if it has no live one of its
            // own.
            if (!other->Script())
                other->AttachScript(Script());
            // Both are set before the nested call, so that it finds its file already shown and
            // goes straight to the line.
            other->fileIndex_ = entry->fileIndex;
            other->shownId_ = scriptId;
            other->ShowPosition(position);
            BringToTop(*other);
            Invalidate(false);
            return true;
        }
        // If this very window holds the file, only the index and the owner are out of date, and
        // the text stays with its unsaved changes.
        if (shown != this) {
            // The text is replaced: unsaved changes are offered for saving first. The question and
            // a failed load's message serve the message queue, where this window may be closed.
            QPointer<EProcWindow> self(this);
            if (IsModified() && (!CanClose() || !self))
                return false;
            NewFile();
            LoadFile(true, path);
            if (!self)
                return false;
        }
        fileIndex_ = entry->fileIndex;
        shownId_ = scriptId;
    }
    return false;
}

bool EProcWindow::HasFileName() const
{
    // A name that begins with '?' counts as none, which keeps the run commands disabled for such a
    // text.
    return !FileName().empty() && FileName()[0] != '?';
}

// On true the window exists and has a live script, so callers may use Script() at once. On false
// the window itself may be gone, and callers must leave it alone.
bool EProcWindow::PrepareScript()
{
    // Saving may ask the operator, and a restart or a new load runs the script's initialisation:
    // each can serve the message queue, where this window may be closed.
    QPointer<EProcWindow> self(this);
    const std::string name = FileName();
    const EditorView& view = doc.View();
    // The view is remembered before anything runs, because attaching a script moves the caret to
    // its current line.
    const uint32_t top = view.Top(), left = view.Left(), caretX = view.CaretX(), caretY = view.CaretY();
    if (IsModified()) {
        // The script must run the text as it stands: a text that was not saved runs nothing.
        if (!SaveFile() || !self)
            return false;
        if (CommandFile* script = Script()) {
            RestartCommandFile(script);
            if (!self || !Script())
                return false;
        }
    }
    if (!Script()) {
        // Nothing in this method attaches the new script, so Script() is asked again afterwards to
        // learn whether this window has got it.
        RunCommandFile(FullFileName(), ScriptIncludeDirs, ScriptDefines, 1);
        if (!self || !Script())
            return false;
        if (FileName() == name && top + caretY < doc.LineCount()) {
            Perform([&] {
                doc.View().SetPosition(top, left, caretX, caretY);
                doc.PlaceCaret(caretX, caretY);
            });
            Invalidate(false);
        }
    }
    return true;
}

// The position belongs to the owner of the shown text, which need not be the attached script. The
// output is meant for use only when the result is true.
bool EProcWindow::GetCaretPosition(uint32_t& position)
{
    CommandFile* owner = shownId_ <= 0xFFFF ? FindCommandFileById(static_cast<uint16_t>(shownId_)) : nullptr;
    const uint32_t line = doc.CaretLine() + 1;
    if (!owner || fileIndex_ > 0xFFFF || line > 0xFFFF ||
        !FindPositionOfLine(owner, static_cast<uint16_t>(fileIndex_), static_cast<uint16_t>(line), position)) {
        ErrorMsg(5028);
        return false;
    }
    return true;
}

void EProcWindow::SetNewPC(uint32_t position)
{
    CommandFile* script = Script();
    if (!script)
        return;
    // Only the code position is changed, not the frame or its locals, so the new one must lie in
    // the function where the script stands now.
    const CScope* scope = FunctionScopeAt(*script);
    if (!scope)
        return;
    const auto low = static_cast<uint16_t>(position);
    // A position in another script's code is outside the function as much as one past its end.
    if (!scope->Contains(low) || script->codeOwnerId != scope->scriptId || (position >> 16) != scope->scriptId) {
        ErrorMsg(5176);
        return;
    }
    // The lower half is enough here, since the test above has shown that the upper half names the
    // owner whose code is executing.
    script->pc = low;
    RefreshAllWindows(0);
}

void EProcWindow::RunToCaret()
{
    QPointer<EProcWindow> self(this);
    CommandFile* script = Script();
    // The target is worked out before the run, while the caret is still on the line the operator
    // chose.
    uint32_t position = 0;
    if (!script || !GetCaretPosition(position))
        return;
    CommandFile::Run(script, kRunTo, position);
    if (self)
        ShowCurrentLine();
}

// ---- Commands -----------------------------------------------------------------------------------

bool EProcWindow::Find(uint32_t id)
{
    // A run serves the message queue, where the operator may close this window: after each call
    // that can run the script, the window is looked at again before it is touched.
    QPointer<EProcWindow> self(this);
    switch (id) {
    case CM_SRC_STEP:
        if (PrepareScript()) {
            CommandFile::StepLine(Script());
            if (!self)
                return true;
            // The step may have ended the script, so it is fetched again instead of reusing the
            // earlier pointer.
            if (CommandFile* script = Script())
                CommandFile::Terminate(script);
            // Without a live script this call does nothing, so an ended one needs no test here.
            ShowCurrentLine();
            InvalidateScriptViews();
        }
        return true;
    case CM_SRC_RUN:
        if (PrepareScript()) {
            CommandFile::Run(Script(), 0, 0);
            if (!self)
                return true;
            if (CommandFile* still = Script())
                CommandFile::Terminate(still);
            ShowCurrentLine();
        }
        return true;
    case CM_SRC_STOP:
        // Nothing is run or ended here; only the state changes. The enabler offers this command
        // just while the script is running, so it comes in through the message queue that the run
        // serves.
        if (CommandFile* script = Script())
            script->state = ScriptState::Stopped;
        return true;
    case CM_SRC_RUNTOCURSOR:
        if (PrepareScript())
            RunToCaret();
        return true;
    case CM_SRC_TOGGLEBREAK: {
        uint32_t position = 0;
        // Saving and reloading come first, because the caret's line is turned into a position
        // through the line table, which must match the text as it stands.
        if (PrepareScript() && GetCaretPosition(position))
            if (CommandFile* script = Script()) {
                // The breakpoint is kept by the attached script, even where the position lies in
                // the code of another owner. LineFlags asks the same script.
                if (script->IsBreakpoint(position))
                    script->RemoveBreakpoint(position);
                else
                    script->AddBreakpoint(position);
                RefreshAllWindows(0);
            }
        return true;
    }
    case CM_SRC_RESTART:
        if (CommandFile* script = Script())
            RestartCommandFile(script);
        if (self)
            Invalidate(false);
        return true;
    case CM_SRC_ORIGIN: ShowCurrentLine(); return true;
    case CM_SRC_NEWPC: {
        uint32_t position = 0;
        // PrepareScript is not called here: for a changed text it would restart the script, and
        // the stop whose position is to be moved would be lost.
        if (GetCaretPosition(position))
            SetNewPC(position);
        return true;
    }
    case CM_SRC_ADDWATCH: AddWatch(); return true;
    default: return EditorWindow::Find(id);
    }
}

bool EProcWindow::FindEnabler(uint32_t id, bool& enabled)
{
    const CommandFile* script = Script();
    const bool named = HasFileName();
    // This is false for a null script, so the cases below may follow the pointer after testing it.
    const bool attached = script && named && script->active;
    switch (id) {
    case CM_SRC_STEP:
    case CM_SRC_RUN:
    case CM_SRC_RUNTOCURSOR:
    // A file name is enough for these, since PrepareScript loads the script when none is attached.
    case CM_SRC_TOGGLEBREAK: enabled = named; return true;
    case CM_SRC_STOP: enabled = attached && script->pc != 0xFFFF && script->state == ScriptState::Running; return true;
    case CM_SRC_RESTART:
    case CM_SRC_ORIGIN: enabled = attached && script->state != ScriptState::Cancelled; return true;
    case CM_SRC_NEWPC:
    case CM_SRC_ADDWATCH: enabled = attached && script->pc != 0xFFFF && script->state == ScriptState::Stopped; return true;
    default: return EditorWindow::FindEnabler(id, enabled);
    }
}

// ---- Overrides ----------------------------------------------------------------------------------

void EProcWindow::SetupWindow()
{
    // Asked before the base set-up, so that a later call neither empties the text nor adds a
    // second status bar.
    const bool first = !IsSetUp();
    EditorWindow::SetupWindow();
    if (!first)
        return;
    NewFile();
    if (PaneFrame()) {
        // The frame is the parent and deletes the bar with itself. A window without a frame has no
        // bar, which is why MarkLineRange tests the pointer.
        messageBar_ = new QStatusBar(PaneFrame());
        messageBar_->setSizeGripEnabled(false);
        PaneFrame()->Insert(*messageBar_, LocationBottom);
    }
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar))
        bar->SetButtonDown(CM_RIGHTPANE, AutoWatchPane ? 1 : 0);
}

bool EProcWindow::SaveState(INIStream& ini)
{
    EditorWindow::SaveState(ini);
    ini << INIPut("ScriptName", scriptName_);
    return true;
}

// Only the name comes back, not a script. AttachScriptToSourceWindow looks for a window by name
// first, so a restored window can get its script again once that is loaded.
bool EProcWindow::LoadState(INIStream& ini)
{
    EditorWindow::LoadState(ini);
    ini.GetString("ScriptName", scriptName_.c_str(), scriptName_);
    return true;
}

void EProcWindow::AddWatch()
{
    if (!Script() || !HasFileName()) {
        EditorWindow::AddWatch();
        return;
    }
    std::string word;
    // The word already carries the "#script#" prefix from GetWordAt, which ties the watch to the
    // variable of that script.
    if (GetWordAt(doc.View().CaretX(), doc.View().CaretY(), word, 256, 0) && !word.empty())
        Neighbour::AddWatchText(word.c_str(), 1);
}

bool EProcWindow::LButtonDblClk(uint32_t keys, const QPoint& point)
{
    // The base handles the click first, and the run then goes to the line where it has left the
    // caret.
    EditorWindow::LButtonDblClk(keys, point);
    if (PrepareScript())
        RunToCaret();
    // The window may be gone: nothing more is done with it.
    return true;
}

bool EProcWindow::GetWordAt(uint32_t column, uint32_t row, std::string& word, uint32_t size, uint32_t flags)
{
    // The size counts a closing zero, so below 2 there is no room for even one character.
    if (!Script() || !HasFileName() || size < 2)
        return false;
    std::string plain;
    if (!EditorWindow::GetWordAt(column, row, plain, size, flags))
        return false;
    // A "$" before the word names a variable of the shell: no script prefix.
    const LineText& text = doc.lines[doc.View().Top() + row].text;
    // With the view scrolled 10 columns, column 4 is index 14 of the line, held to the line's end.
    // The loop then goes back to the first character of the word.
    size_t start = std::min<size_t>(doc.View().Left() + column, text.size());
    while (start > 0 && IsIdentChar(static_cast<unsigned char>(text[start - 1])))
        --start;
    // In a script named demo, "count" becomes "#demo#count", while for "$count" the editor's own
    // word is returned unchanged.
    if (start > 0 && text[start - 1] == '$')
        word = plain;
    else
        word = Format("#%s#", ShownScriptName()) + plain;
    // The limit covers prefix and word together, so an overlong result loses the end of the word.
    if (word.size() > size - 1)
        word.resize(size - 1);
    return true;
}

void EProcWindow::ContextHelp()
{
    std::string word;
    if (!GetWordAt(doc.View().CaretX(), doc.View().CaretY(), word, 256, 0x20)) {
        HelpOnWord();
        return;
    }
    if (word.size() > 1 && word[0] == '#') {
        // Takes off the prefix that GetWordAt put on: "#demo#count" becomes "count". Without a
        // second '#' the word becomes empty and no help is shown.
        const size_t end = word.find('#', 1);
        word = end == std::string::npos ? std::string() : word.substr(end + 1);
    }
    if (!word.empty() && word[0] == '$')
        word.erase(0, 1);
    if (!word.empty() && word.size() <= 127)
        ShowHelp(HelpFilePath(), HELP_PARTIALKEY, 0, word);
}

EditorRightPane* EProcWindow::CreateRightPane()
{
    return new ProcRightPane(this);
}

// ---- Painting -----------------------------------------------------------------------------------

std::string EProcWindow::MessageBarText() const
{
    // Unsaved changes take precedence over the script's state, as its line numbers may no longer
    // fit the text.
    if (IsModified())
        return "[File changed]";
    if (CommandFile* script = Script())
        return FormatScriptState(script);
    return std::string();
}

// Lines count from 1 here. The result is 0 for a line without code, and also when no script is
// attached or nothing is shown.
uint32_t EProcWindow::LineFlags(uint32_t line) const
{
    const CommandFile* script = Script();
    CommandFile* owner = shownId_ <= 0xFFFF ? FindCommandFileById(static_cast<uint16_t>(shownId_)) : nullptr;
    uint32_t position = 0;
    if (!script || !owner || fileIndex_ > 0xFFFF || line == 0 || line > 0xFFFF ||
        !FindPositionOfLine(owner, static_cast<uint16_t>(fileIndex_), static_cast<uint16_t>(line), position))
        return 0;
    uint32_t flags = LineHasCode;
    const LineNumber* current = FindLineAtPosition(CurrentPosition(*script));
    const uint32_t currentOwner = CurrentPosition(*script) >> 16;
    // Owner, file and line must all agree: the same line number in an include file or in another
    // script is not the current line.
    if (current && currentOwner == shownId_ && current->fileIndex == fileIndex_ && current->line == line)
        flags |= LineCurrent;
    if (script->IsBreakpoint(position))
        flags |= LineBreakpoint;
    return flags;
}

void EProcWindow::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    // The base draws the plain text first, because the marked lines are then drawn over it.
    EditorWindow::DrawContents(dc, firstRow, lastRow);
    MarkLineRange(dc, firstRow, lastRow);
}

void EProcWindow::MarkLineRange(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    if (messageBar_)
        messageBar_->showMessage(ToQ(MessageBarText()));
    auto* pane = dynamic_cast<SourceRightPane*>(RightPane());
    if (!Script() || IsModified()) {
        // The pane is repainted only from here: when the script has ended or the text changed,
        // the values it still shows are those of the last stop, and it must drop them.
        if (pane && pane->ValuesShown())
            pane->Invalidate(false);
        return;
    }
    // The pane's words are collected afresh on each paint, and emptying it first keeps lines
    // scrolled out of view from staying in it.
    if (pane)
        pane->EmptyLines();
    const uint32_t rows = std::max<uint32_t>(grid.visibleRows, 1);
    const uint32_t columns = std::max<uint32_t>(doc.View().VisibleColumns(), grid.visibleColumns) + 1;
    // The loop covers the visible rows even when only a strip is repainted, because the right pane
    // needs the words of the whole view. The painting below the test is limited to firstRow to
    // lastRow. The <= takes in one row beyond the count, which may be partly visible.
    for (uint32_t row = 0; row <= rows && doc.View().Top() + row < doc.LineCount(); ++row) {
        const uint32_t line = doc.View().Top() + row + 1;
        const LineText& text = doc.lines[line - 1].text;
        if (pane)
            pane->AddLineWords(text);
        if (row < firstRow || row > lastRow)
            continue;
        const uint32_t flags = LineFlags(line);
        if ((flags & LineHasCode) && MarkLinesWithCode)
            DrawMarker(dc, 0, row, GetColor(ColorCodeMarker), false);
        // The low two bits give the state that LineStateColor expects: 1 current line, 2
        // breakpoint, 3 both. A line that merely has code gets its marker and keeps the normal
        // colours.
        const uint32_t state = flags & 3;
        if (!state)
            continue;
        SetDCColors(dc, LineStateColor(state, true), RunModeLineColor(LineStateColor(state, false), state));
        // A line that ends left of the view has no text to show, but it is still put out so that
        // its state colour fills the row to the right edge.
        const std::string shown = doc.View().Left() < text.size() ? text.substr(doc.View().Left(), columns) : std::string();
        PutTextEx(dc, 0, row, shown.c_str(), static_cast<uint16_t>(std::min<size_t>(shown.size(), 0xFFFF)),
                  PutToRightEdge);
    }
    if (pane)
        pane->Invalidate(false);
}

// ---- Kind, creation and hooks -------------------------------------------------------------------

void OpenEProcWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(ScriptSourceKind);
    // The kind must have been registered by RegisterEProcWindowKind; otherwise nothing is opened.
    if (!descr)
        return;
    auto* frame = new BaseWindow32(descr);
    auto* window = new EProcWindow(descr);
    frame->SplitPane(window, nullptr, SplitNone, 50);
    frame->Display(true);
    if (AutoWatchPane)
        window->ShowRightPane(true);
    window->setFocus(Qt::OtherFocusReason);
}

void AttachScriptToSourceWindow(CommandFile* script)
{
    if (!script)
        return;
    EProcWindow* chosen = nullptr;
    // The choice goes from a window that bears the script's name, to one without a live script, to
    // a new one. Minimised windows are passed over in both searches.
    for (EProcWindow* window : SourceWindows())
        if (!window->FrameMinimised() && window->ScriptName() == script->name) {
            chosen = window;
            break;
        }
    if (!chosen)
        for (EProcWindow* window : SourceWindows())
            if (!window->FrameMinimised() && !window->Script()) {
                chosen = window;
                break;
            }
    if (!chosen) {
        ::OpenEProcWindow();
        // Opening returns no pointer, so the new window is taken to be the last one listed. This
        // relies on the window list adding new panes at its end.
        const std::vector<EProcWindow*> windows = SourceWindows();
        chosen = windows.empty() ? nullptr : windows.back();
    }
    if (chosen)
        chosen->AttachScript(script);
    RefreshAllWindows(0);
}

void RegisterEProcWindowKind()
{
    RegisterWindowKind({.kind = ScriptSourceKind, .title = "Script Source", .width = 40, .height = 16, .menuText = "",
                        .create = &::OpenEProcWindow, .toolbar = ScriptSourceGadgets(), .font = nullptr,
                        .toolbarLocation = ToolbarTop, .titleBar = 1, .sortOrder = 0, .flags = 0},
                       g_sourceColorSet);
}

// The script side reaches these windows through the hooks set here and needs no knowledge of the
// window class. A caller that may run before this has to test a hook for null, as the Script Files
// dialog does.
void InstallEProcWindows()
{
    Neighbour::ScriptHooks().openEProcWindow = &::OpenEProcWindow;
    ScriptWindowHooks& hooks = ScriptWindows();
    hooks.attachToSourceWindow = &AttachScriptToSourceWindow;
    hooks.unlinkSourceWindows = [](CommandFile* script) {
        // A null script unlinks every source window, and any other only the windows attached to
        // it.
        for (EProcWindow* window : SourceWindows())
            if (!script || window->Script() == script)
                window->AttachScript(nullptr);
    };
    hooks.isShownInSourceWindow = [](CommandFile* script) {
        for (EProcWindow* window : SourceWindows())
            if (window->Script() == script)
                return true;
        return false;
    };
    hooks.refreshSourceWindows = [] {
        for (EProcWindow* window : SourceWindows())
            window->Invalidate(false);
    };
    hooks.showStop = [](CommandFile* script) {
        // Showing a line may load another file into a window, where the operator may close one.
        std::vector<QPointer<EProcWindow>> shown;
        for (EProcWindow* window : SourceWindows())
            if (window->Script() == script)
                shown.emplace_back(window);
        // Both the window and its script are tested again on each round, since showing the line in
        // an earlier window may have closed this one or changed what it is attached to.
        for (const QPointer<EProcWindow>& window : shown)
            if (window && window->Script() == script)
                window->ShowCurrentLine();
    };
    // Whichever way a run ends (quietly, stopped, waiting, or ending its script), the values
    // shown are redrawn; nothing else of a non-quiet run's end happens.
    hooks.runFinished = &InvalidateScriptViews;
}
