// The program as main starts it: every service that is built is installed, and every menu item
// of a built subsystem reaches its handler.
//
// Each table row names a hook or a menu command. A row marked with the work that still has to
// fill it expects the hook empty (or the command's "not available" report); once that work
// installs it, the row fails until its mark is taken away, so the tables stay current. Every slot
// of every hook table and every "Set...Hook" setter of the headers needs a row, and a pending
// service says that it is not available when it is used.
#include "AppTestSupport.h"
#include "HookSlots.h"
#include "app/Registrations.h"
#include "buffers/BufferFiles.h"
#include "common/ColorizeSourceLine.h"
#include "common/MessagePump.h"
#include "common/FrameOptions.h"
#include "common/ProgramName.h"
#include "editor/KeyMap.h"
#include "editor/SyntaxDictionary.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/main/CommandIds.h"
#include "frame/options/InputHistory.h"
#include "frame/messages/ConsoleList.h"
#include "frame/main/MainMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/TermSubTask.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/LocalMenu.h"
#include "buffers/dump/DumpWindow.h"
#include "frame/dialog/DialogServices.h"
#include "app/OwlMain.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/program/ProgramCommands.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "common/ErrorHandler.h"
#include "symbols/SSymbol.h"
#include "symbols/TargetMemory.h"
#include "symbols/WatchWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Who fills a hook that is not installed yet.
constexpr const char* kBreakpoints = "breakpoint lists (empty in this edition)";
// A slot that only tests fill: the running program leaves it empty, and nothing reports it.
constexpr const char* kTestsOnly = "tests only";
// A slot whose empty value means its documented default.
constexpr const char* kDefaultWhenEmpty = "empty: the default";
// The test program keeps its own fault handling (FreshProgram.h takes the handler away).
constexpr const char* kOwnFaultHandling = "the test program's own fault handling";

struct HookRow {
    const char* name;
    std::function<bool()> installed;
    const char* pending = nullptr; // the work that installs it; null: it is built and must be installed
};

// The variable of a script that the check loads and leaves waiting, through its reference; -1
// when the reference finds nothing.
int WiredScriptVariable()
{
    if (!FindCommandFile("WIRED")) {
        std::ofstream("WIRED.CMD") << "int wired;\nvoid main() { wired = 7; WaitExprTrue(\"0\"); }\n";
        RunCommandFile("WIRED", "", "", 0);
    }
    const SSScriptFileSymbol reference("WIRED", "wired");
    return reference.variable ? *static_cast<const int16_t*>(reference.variable) : -1;
}

template <class F>
bool Set(const F& f)
{
    return static_cast<bool>(f);
}

std::vector<HookRow> HookTable()
{
    ApWindowHooks& f = FrameHooks();
    ZentaHooks& z = ZentaFrameHooks();
    SessionFileHooks& s = SessionHooks();
    BufferFileServices& b = BufferFileHooks();
    SymbolServices& y = SymbolHooks();
    EditorServices& e = EditorHooks();
    ScriptServices& c = ScriptHooks();
    OwlMainHooks& o = StartupHooks();
    return {
        // Start-up.
        {"startup.closeTraceLog", [&] { return Set(o.closeTraceLog); }},
        {"startup.recoverInterruptedSaves", [&] { return Set(o.recoverInterruptedSaves); }},
        // The main window.
        {"frame.loadInputHistories", [&] { return Set(f.loadInputHistories); }},
        {"frame.registerEditorColorSet", [&] { return Set(f.registerEditorColorSet); }},
        {"frame.sortWindowKinds", [&] { return Set(f.sortWindowKinds); }},
        {"frame.sortColorSets", [&] { return Set(f.sortColorSets); }},
        {"frame.registerChipTermTasks", [&] { return Set(f.registerChipTermTasks); }},
        {"frame.loadSessionFile", [&] { return Set(f.loadSessionFile); }},
        {"frame.translateMenus", [&] { return Set(f.translateMenus); }},
        {"frame.buildMainMenu", [&] { return Set(f.buildMainMenu); }},
        {"frame.buildHelpMenuItems", [&] { return Set(f.buildHelpMenuItems); }},
        {"frame.reapplyBreakpoints", [&] { return Set(f.reapplyBreakpoints); }, kBreakpoints},
        {"frame.setWindowsPaintEnabled", [&] { return Set(f.setWindowsPaintEnabled); }},
        {"frame.applyColors", [&] { return Set(f.applyColors); }},
        {"frame.anyHoverPopup", [&] { return Set(f.anyHoverPopup); }},
        {"frame.showQueuedMessages", [&] { return Set(f.showQueuedMessages); }},
        {"frame.windowsIdle", [&] { return Set(f.windowsIdle); }},
        {"frame.barsIdle", [&] { return Set(f.barsIdle); }},
        {"frame.childrenCanClose", [&] { return Set(f.childrenCanClose); }},
        {"frame.holdRunsForClose", [&] { return Set(f.holdRunsForClose); }},
        {"frame.endModalDialogs", [&] { return Set(f.endModalDialogs); }},
        {"frame.saveSessionFile", [&] { return Set(f.saveSessionFile); }},
        {"frame.autosaveOn", [&] { return Set(f.autosaveOn); }},
        {"frame.toggleAutosave", [&] { return Set(f.toggleAutosave); }},
        {"frame.saveDesktopFile", [&] { return Set(f.saveDesktopFile); }},
        {"frame.saveOptionsFile", [&] { return Set(f.saveOptionsFile); }},
        {"frame.cancelDialogs", [&] { return Set(f.cancelDialogs); }},
        {"frame.forgetDialogs", [&] { return Set(f.forgetDialogs); }},
        {"frame.forgetBusyScopes", [&] { return Set(f.forgetBusyScopes); }},
        {"frame.runtimeCommand", [&] { return Set(f.runtimeCommand); }},
        {"frame.globalCommand", [&] { return Set(f.globalCommand); }},
        {"frame.refreshControlBar", [&] { return Set(f.refreshControlBar); }},
        {"frame.chipIsRunning", [&] { return Set(f.chipIsRunning); }},
        {"frame.chipRefresh", [&] { return Set(f.chipRefresh); }},
        {"frame.chipRunStateChanged", [&] { return Set(f.chipRunStateChanged); }},
        {"frame.chipPC", [&] { return Set(f.chipPC); }},
        {"frame.refreshWindows", [&] { return Set(f.refreshWindows); }},
        {"frame.updateWindows", [&] { return Set(f.updateWindows); }},
        {"frame.editorWindowOpen", [&] { return Set(f.editorWindowOpen); }},
        {"frame.showAddressInWindows", [&] { return Set(f.showAddressInWindows); }},
        {"frame.onDestroy", [&] { return Set(f.onDestroy); }},
        // The programmer edition's main window.
        {"edition.createChip", [&] { return Set(z.createChip); }},
        {"edition.programmerName", [&] { return Set(z.programmerName); }},
        {"edition.deviceManufacturer", [&] { return Set(z.deviceManufacturer); }},
        {"edition.deviceName", [&] { return Set(z.deviceName); }},
        {"edition.demonstration", [&] { return Set(z.demonstration); }},
        {"edition.driverRunning", [&] { return Set(z.driverRunning); }},
        {"edition.menuBarClick", [&] { return Set(z.menuBarClick); }},
        {"edition.driverVersion", [&] { return Set(z.driverVersion); }},
        {"edition.hardwareVersion", [&] { return Set(z.hardwareVersion); }},
        {"edition.monitorVersion", [&] { return Set(z.monitorVersion); }},
        {"edition.noteTextId", [&] { return Set(z.noteTextId); }},
        {"edition.resDllText", [&] { return Set(z.resDllText); }},
        {"edition.loadFile", [&] { return Set(z.loadFile); }},
        {"edition.autoProgramming", [&] { return Set(z.autoProgramming); }},
        {"edition.reloadFileOption", [&] { return Set(z.reloadFileOption); }},
        {"edition.loadDesktop", [&] { return Set(z.loadDesktop); }},
        {"edition.deviceOptions", [&] { return Set(z.deviceOptions); }},
        {"edition.programmerCommand", [&] { return Set(z.programmerCommand); }},
        {"edition.programmerEnabler", [&] { return Set(z.programmerEnabler); }},
        // Session, options and desktop files.
        {"session.readChipConfig", [&] { return Set(s.readChipConfig); }},
        {"session.writeChipConfig", [&] { return Set(s.writeChipConfig); }},
        {"session.chipHasDevice", [&] { return Set(s.chipHasDevice); }},
        {"session.selectDefaultDevice", [&] { return Set(s.selectDefaultDevice); }},
        {"session.chooseHelpFile", [&] { return Set(s.chooseHelpFile); }},
        // Buffer files and views.
        {"buffers.loadFile", [&] { return b.loadFile != nullptr; }},
        {"buffers.cmLoad", [&] { return b.cmLoad != nullptr; }},
        {"buffers.cmSave", [&] { return b.cmSave != nullptr; }},
        {"buffers.cmReload", [&] { return b.cmReload != nullptr; }},
        {"buffers.saveDriverData", [&] { return b.saveDriverData != nullptr; }},
        {"buffers.installBufferSaveHook", [&] { return b.installBufferSaveHook != nullptr; }},
        // The CPU-memory save until the chip exists, then the buffer save.
        {"buffers.bufferSaveHook", [] { return BufferSaveHook == &SaveBufferToFile; }},
        {"buffers.showBufferDumpWindow", [&] { return b.showBufferDumpWindow != nullptr; }},
        {"buffers.createDumpWindow", [&] { return b.createDumpWindow != nullptr; }},
        // Symbols and expressions.
        {"symbols.globalSymbols", [&] { return y.globalSymbols != nullptr; }},
        {"symbols.collectSymbolNames", [&] { return y.collectSymbolNames != nullptr; }},
        {"symbols.resetSymbolTable", [&] { return y.resetSymbolTable != nullptr; }},
        {"symbols.buildSfrList", [&] { return y.buildSfrList != nullptr; }},
        {"symbols.clearSymbolInfo", [&] { return y.clearSymbolInfo != nullptr; }},
        {"symbols.findLineByAddress", [&] { return y.findLineByAddress != nullptr; }},
        {"symbols.lookupSymbol", [&] { return y.lookupSymbol != nullptr; }},
        {"symbols.readSymbolValue", [&] { return y.readSymbolValue != nullptr; }},
        {"symbols.writeSymbolValue", [&] { return y.writeSymbolValue != nullptr; }},
        {"symbols.formatSymbolValue", [&] { return y.formatSymbolValue != nullptr; }},
        {"symbols.getSymbolFormatFlags", [&] { return y.getSymbolFormatFlags != nullptr; }},
        {"symbols.runCalculator", [&] { return y.runCalculator != nullptr; }},
        {"symbols.createWatchWindow", [&] { return y.createWatchWindow != nullptr; }},
        {"symbols.addWatchText", [&] { return y.addWatchText != nullptr; }},
        {"symbols.registerNames", [&] { return y.registerNames != nullptr; }},
        {"symbols.targetMemory", [] { return GetTargetMemory() != nullptr; }},
        {"symbols.addressValidator", [] {
             // Past the last address of buffer 0's first sub-level.
             Neighbour::EvalAddress("0xFFFFFFFF", 0, 1);
             const bool refused = Neighbour::ExprErrorFlag != 0;
             Neighbour::EvalAddress("0", 0, 1);
             return refused && Neighbour::ExprErrorFlag == 0;
         }},
        // The text editor.
        {"editor.newEditorFile", [&] { return e.newEditorFile != nullptr; }},
        {"editor.openEditorFile", [&] { return e.openEditorFile != nullptr; }},
        {"editor.addWatchWithPrompt", [&] { return e.addWatchWithPrompt != nullptr; }},
        {"editor.editorCommand", [&] { return e.editorCommand != nullptr; }},
        {"editor.editorToolbar", [&] { return e.editorToolbar != nullptr; }},
        {"editor.activeInsertMode", [&] { return e.activeInsertMode != nullptr; }},
        {"editor.menuCharacter", [&] { return e.menuCharacter != nullptr; }},
        {"editor.keyScriptRunner", [] { return GetKeyScriptRunner() != nullptr; }},
        {"editor.syntaxDictionaryLoader", [] { return SyntaxClassForFile("wired.c") == LoadSyntaxDictionaries(0); }},
        {"editor.classOfWord", [] {
             // The lexer's lookups reach the dictionary, which remembers a word it lacks.
             const uint8_t highlight = SyntaxHl;
             SyntaxHl = 1;
             ColorizeSourceLine("wiredUnlistedWord", 0, nullptr, "", 0);
             SyntaxHl = highlight;
             for (const AWatchEntry& w : WordsNotFound())
                 if (w.word == "wiredUnlistedWord")
                     return true;
             return false;
         }},
        // The script language.
        {"script.runCommandFile", [&] { return c.runCommandFile != nullptr; }},
        {"script.pollWaitingScripts", [&] { return c.pollWaitingScripts != nullptr; }},
        {"script.openEProcWindow", [&] { return c.openEProcWindow != nullptr; }},
        // The run control reaches the script source windows.
        {"script.attachToSourceWindow", [] { return ScriptWindows().attachToSourceWindow != nullptr; }},
        {"script.unlinkSourceWindows", [] { return ScriptWindows().unlinkSourceWindows != nullptr; }},
        {"script.isShownInSourceWindow", [] { return ScriptWindows().isShownInSourceWindow != nullptr; }},
        {"script.refreshSourceWindows", [] { return ScriptWindows().refreshSourceWindows != nullptr; }},
        // Compile and run-time errors mark their line in an editor window.
        {"script.showEditorLine", [] { return ScriptWindows().showEditorLine != nullptr; }},
        {"script.openScriptFiles", [&] { return c.openScriptFiles != nullptr; }},
        // "#script#variable" references find the variables of loaded scripts, and the Watches
        // write them.
        {"symbols.scriptVariableFinder", [] { return WiredScriptVariable() == 7; }},
        {"symbols.scriptVariableAssigner", [] { return AssignWatchValue("9", "#WIRED#wired") == 0 && WiredScriptVariable() == 9; }},
        // Every end of a run redraws the views of script variables.
        {"script.runFinished", [] { return ScriptWindows().runFinished != nullptr; }},
        // Panes open their local menus with their kind's own items.
        {"frame.localMenuLoader", [] {
             QMenu popup;
             return LoadLocalMenu(DumpWindowKind, popup) && !popup.isEmpty();
         }},
        // A stop that any run reaches is shown in the script's source window.
        {"script.showStop", [] { return ScriptWindows().showStop != nullptr; }},
        // The fault report names the last data file loaded.
        {"common.lastDataFileSource", [] {
             const std::string before = LastDataFileName();
             RememberLastDataFile("wired.hex");
             const bool named = ErrorReportArguments(0, 11).at(9) == "wired.hex";
             RememberLastDataFile(before);
             return named;
         }},
        {"script.systemCommandFile", [&] { return c.systemCommandFile != nullptr; }},
        {"script.registerVariables", [&] { return c.registerVariables != nullptr; }},
        {"script.registerFunctions", [&] { return c.registerFunctions != nullptr; }},
        {"script.sortFunctionIndex", [&] { return c.sortFunctionIndex != nullptr; }},
        {"script.argWord", [&] { return c.argWord != nullptr; }},
        {"script.argPointer", [&] { return c.argPointer != nullptr; }},
        {"script.checkStringArg", [&] { return c.checkStringArg != nullptr; }},
        {"script.raiseBuiltinError", [&] { return c.raiseBuiltinError != nullptr; }},
        {"script.formatScriptArgs", [&] { return c.formatScriptArgs != nullptr; }},
        {"script.addressCheck", [] { return Neighbour::ScriptAddressCheck != &Neighbour::CheckTargetAddress; }},
        // The programmer edition's rows stand in [System] before the shell's.
        {"script.programmerBuiltins", [] {
             SystemCommandFile* system = SystemScript();
             return system && !system->globals.empty() && system->globals.front()->name == "InsertTest" &&
                    system->FindFunction("SetDevice") && system->FindFunction("mprintf");
         }},
    };
}

// Rows for the slots that the table above does not name: every hook table's member and every
// "Set...Hook" setter of the tree has a row (see EveryHookSlotHasARow).
std::vector<HookRow> MoreHookRows()
{
    ApWindowHooks& f = FrameHooks();
    SessionFileHooks& s = SessionHooks();
    OwlMainHooks& o = StartupHooks();
    DialogBusyScopeHooks& d = DialogBusyHooks();
    ProgramWindowServices& p = ProgramWindowHooks();
    ProgrammerHookSet& g = ProgrammerHooks();
    DeviceSelectionHookSet& v = DeviceSelectionHooks();
    return {
        {"startup.installInternalErrorHandler", [&] { return Set(o.installInternalErrorHandler); }, kOwnFaultHandling},
        {"frame.trace", [&] { return Set(f.trace); }, kTestsOnly},
        {"session.rebuildBars", [&] { return Set(s.rebuildBars); }},
        {"session.rebuildControlBars", [&] { return Set(s.rebuildControlBars); }},
        {"dialog.enter", [&] { return Set(d.enter); }},
        {"dialog.leave", [&] { return Set(d.leave); }},
        {"program.openProgramPage", [&] { return Set(p.openProgramPage); }},
        {"program.bringToTop", [&] { return Set(p.bringToTop); }},
        {"programmer.probePort", [&] { return Set(g.probePort); }, kDefaultWhenEmpty},
        {"programmer.choosePort", [&] { return Set(g.choosePort); }},
        {"selection.endProgram", [&] { return Set(v.endProgram); }, kDefaultWhenEmpty},
        {"selection.setTitle", [&] { return Set(v.setTitle); }},
        {"selection.closeDeviceWindows", [&] { return Set(v.closeDeviceWindows); }},
        {"selection.openChipInfoWindow", [&] { return Set(v.openChipInfoWindow); }},
        {"selection.programWindowOpen", [&] { return Set(v.programWindowOpen); }},
        {"selection.printProgramLine", [&] { return Set(v.printProgramLine); }},
        {"selection.stopProgramRun", [&] { return Set(v.stopProgramRun); }},
        {"selection.refreshAllWindows", [&] { return Set(v.refreshAllWindows); }},
        {"selection.notifyBuffersChanged", [&] { return Set(v.notifyBuffersChanged); }},
        {"selection.programRunning", [&] { return Set(v.programRunning); }},
        // The frame's event loop pumps the waiting messages of long operations.
        {"common.SetPumpHook", [] {
             QObject guard;
             bool ran = false;
             QMetaObject::invokeMethod(&guard, [&ran] { ran = true; }, Qt::QueuedConnection);
             PumpMessages();
             return ran;
         }},
        // A reference that a configuration file cannot resolve reaches the debug log.
        {"common.SetINIDebugHook", [] {
             const bool was = DebugFlag();
             SetDebugFlag(true);
             const std::string log = DebugLogAfterBrokenDeviceFile();
             SetDebugFlag(was);
             return log.find("cannot find section 'Nowhere' in file") != std::string::npos;
         }},
    };
}

std::vector<HookRow> AllHookRows()
{
    std::vector<HookRow> rows = HookTable();
    for (HookRow& row : MoreHookRows())
        rows.push_back(std::move(row));
    return rows;
}

// The row names' first part for each hook table, by its accessor.
const std::map<std::string, std::string> kRowPrefixes = {
    {"StartupHooks", "startup"},   {"FrameHooks", "frame"},        {"ZentaFrameHooks", "edition"},
    {"SessionHooks", "session"},   {"BufferFileHooks", "buffers"}, {"SymbolHooks", "symbols"},
    {"EditorHooks", "editor"},     {"ScriptHooks", "script"},      {"DialogBusyHooks", "dialog"},
    {"ProgramWindowHooks", "program"}, {"ProgrammerHooks", "programmer"},
    {"DeviceSelectionHooks", "selection"},
};

// Rows that check a setter's slot through what it does, under names of their own.
const std::map<std::string, std::string> kSetterRows = {
    {"SetClassOfWordHook", "editor.classOfWord"},
    {"SetPumpHook", "common.SetPumpHook"},
    {"SetINIDebugHook", "common.SetINIDebugHook"},
};

// How an operator reaches each pending row's service: it must say that it is not available.
const std::map<std::string, std::function<void()>>& PendingUses()
{
    static const std::map<std::string, std::function<void()>> uses = {
        {"script.openEProcWindow", [] { Neighbour::OpenEProcWindow(); }},
    };
    return uses;
}

struct MenuRow {
    uint32_t id;
    const char* pending = nullptr; // the work that builds its handler; null: it must be reached
};

// Every command of the programmer edition's menu. Exit closes the program at the end.
const MenuRow kMenuTable[] = {
    {21447}, {21448},                                 // the editor's New and Open
    {20554}, {20683}, {20553},                        // Load, Re-load, Save
    {20792}, {20791}, {20793}, {20794}, {20795}, {20796}, {20797}, // session files, autosave
    {21061}, {21841}, {21855}, {21864},               // device, history, buffers, Program window
    {22076}, {22078}, {21513}, {22077}, {20540}, {21603}, // the programming functions
    {20549},                                          // Buffer Dump
    {21326}, {22070},                                 // Chip Information, Console
    {20550},                                          // Script Source
    {22071},                           // Watches
    {20691},                           // Add watch
    {20697},                           // Calculator
    {20790},                                          // Local menu
    {20561}, {20871}, {20868},                        // Preferences, Display options, Colors
    {21487},                                          // Editor options
    {20889},                                          // Script Files
    {21444},                                          // Help on this menu
    {24362}, {24363}, {24361}, {24364}, {24365},      // windows
    {20994}, {21063}, {22218}, {22036},               // help, help control, e-mail
    {22173}, {20555},                                 // web address, About (added at set-up)
};

const MenuRow* FindMenuRow(uint32_t id)
{
    for (const MenuRow& row : kMenuTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Closes whatever modal dialog or popup a command opened, so that each command returns.
class ModalCloser {
public:
    ModalCloser()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            else if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

bool NotAvailableSince(size_t before)
{
    const ConsoleList& list = TheConsoleList();
    for (size_t i = std::min(before, list.Count()); i < list.Count(); ++i)
        if (list[i].text.find("not available") != std::string::npos)
            return true;
    return false;
}

std::vector<uint32_t> MenuCommands(ApWindow& frame)
{
    std::vector<uint32_t> ids;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else if (!a->isSeparator() && a->data().isValid() && !a->property("windowList").toBool())
                ids.push_back(a->data().toUInt());
        }
    };
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            walk(top->menu());
    return ids;
}

} // namespace

TEST(Wiring, EveryBuiltServiceIsInstalledAtStartUp)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::vector<std::string> missing, early;
    int termTasks = 0;
    RunProgram([&](ApWindow&) {
        for (const HookRow& row : AllHookRows()) {
            const bool installed = row.installed();
            if (!row.pending && !installed)
                missing.push_back(row.name);
            if (row.pending && installed)
                early.push_back(row.name);
        }
        termTasks = static_cast<int>(TermSubTasks().count);
    });
    EXPECT_TRUE(missing.empty()) << "not installed at start-up: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(early.empty()) << "installed now, take the pending mark away: " << ::testing::PrintToString(early);
    // TermStopChip, KillRunTimer and KillAuxTimer, and the script engine's TerminateAllCommandFiles.
    EXPECT_EQ(termTasks, 4);
}

TEST(Wiring, ExpressionsReadAndWriteTheBuffersOfTheRunningProgram)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    RunProgram([](ApWindow&) {
        Chip* chip = TheChip();
        ASSERT_NE(chip, nullptr);
        const uint8_t byte = 0x5A;
        chip->WriteUnits(&byte, 0x10, 1, 0);
        Neighbour::ExprValue read = Neighbour::EvalExpression("*(unsigned char*)0x10", '\0');
        EXPECT_EQ(read.error, 0);
        EXPECT_EQ(read.value & 0xFF, 0x5Au);

        // A pointer made by a cast has no object of its own: the write goes nowhere in buffer 0,
        // and only the flag says so.
        chip->accessError = 0;
        EXPECT_EQ(Neighbour::EvalExpression("(char*)0x104 = 7", '\0').error, 0);
        EXPECT_EQ(chip->accessError, 1);

        chip->accessError = 0;
        Neighbour::EvalExpression("*(char*)0x100 = 5", '\0');
        uint8_t written = 0;
        chip->ReadUnits(&written, 0x100, 1, 0);
        EXPECT_EQ(written, 5);
        EXPECT_EQ(chip->accessError, 0);

        // A write past the end is lost, and the flag says so.
        Neighbour::EvalExpression("*(char*)0x7FFFFFF0 = 5", '\0');
        EXPECT_EQ(chip->accessError, 1);
        chip->accessError = 0;

        // Address fields are range-checked against the chip: 5043 "Address out of range".
        Neighbour::EvalAddress("0x7FFFFFF0", 0, 1);
        EXPECT_EQ(Neighbour::ExprErrorFlag, 1u);
    });
}

TEST(Wiring, AScriptInTheRunningProgramReadsTheShellsVariables)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string expected, printed;
    RunProgram([&](ApWindow& frame) {
        // The variables as the program knows them, before the script's output opens the console.
        const auto& demo = ZentaFrameHooks().demonstration;
        expected = Format("shell: %s %u %d %d %d %u", CurrentProgramName(), WindowList().count,
                          demo && demo() ? 1 : 0, TheChip() ? TheChip()->hardware : 0,
                          frame.Client()->viewport()->width(), frame.Client()->viewport()->height());
        std::ofstream("SHELLVAR.CMD") << "void main() { printf(\"shell: %s %d %d %d %u %u\", ApplName, NumWindows,\n"
                                         " Demo, Hardware, WorkFieldWidth, WorkFieldHeight); }\n";
        const size_t before = TheConsoleList().Count();
        RunCommandFile("SHELLVAR", "", "", 0);
        for (size_t i = before; i < TheConsoleList().Count(); ++i)
            if (TheConsoleList()[i].text.rfind("shell: ", 0) == 0)
                printed = TheConsoleList()[i].text;
    });
    EXPECT_EQ(printed, expected) << ::testing::PrintToString(presenter.Lines());
    EXPECT_NE(expected.find("shell: ZP48"), std::string::npos) << "the demonstration programmer's name";
}

TEST(Wiring, EveryMenuItemOfABuiltPartReachesItsHandler)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    SetOpener([](const std::vector<std::string>&) { return true; });
    SetHelpPageOpener([](const std::string&) {});
    std::vector<std::string> failures;
    RunProgram([&](ApWindow& frame) {
        ModalCloser closer;
        std::set<uint32_t> seen;
        for (uint32_t id : MenuCommands(frame)) {
            if (id == CM_EXIT || !seen.insert(id).second)
                continue;
            const MenuRow* row = FindMenuRow(id);
            if (!row) {
                failures.push_back("no row for menu command " + std::to_string(id));
                continue;
            }
            const size_t before = TheConsoleList().Count();
            presenter.Clear();
            const bool handled = RouteCommand(frame, id);
            bool notAvailable = NotAvailableSince(before);
            for (const std::string& line : presenter.Lines())
                notAvailable = notAvailable || line.find("not available") != std::string::npos;
            const bool reached = handled && !notAvailable;
            if (!row->pending && !reached)
                failures.push_back(std::to_string(id) + (handled ? " reports not available" : " reaches no handler"));
            if (row->pending && reached)
                failures.push_back(std::to_string(id) + " is reached now: take its pending mark away");
            if (row->pending && !notAvailable)
                failures.push_back(std::to_string(id) + " is pending and does nothing: it must say it is not available");
        }
        for (const MenuRow& row : kMenuTable)
            if (!seen.count(row.id))
                failures.push_back("menu command " + std::to_string(row.id) + " is not in the menu");
    });
    SetOpener(nullptr);
    SetHelpPageOpener(nullptr);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// Pending marks that no later work removes: the slot stays empty in this edition by design.
bool EmptyByDesign(const char* pending)
{
    return pending == kTestsOnly || pending == kBreakpoints || pending == kDefaultWhenEmpty ||
           pending == kOwnFaultHandling;
}

TEST(Wiring, TheSlotReaderFindsMembersOfEveryForm)
{
    const std::string header = hookslots::StripComments(R"header(
        struct Other { int notMine; };
        // struct Sample { int commented; };
        struct Sample {
            void (*plain)() = nullptr;             // a pointer; "(*fake)" in a comment
            uint16_t (*withArgs)(DRIVER* d, uint16_t n) = nullptr;
            std::function<void(const char*, uint32_t)> callback;
            std::function<bool()> flag{};
            /* int (*hidden)(); */
            bool Installed() const { return plain != nullptr; }
            int counts[4] = {};
        };
        void SetSampleHook(void (*hook)());
    )header");
    EXPECT_EQ(hookslots::StructMembers(header, "Sample"),
              (std::vector<std::string>{"plain", "withArgs", "callback", "flag", "counts"}));
    EXPECT_TRUE(hookslots::StructMembers(header, "Missing").empty());
}

TEST(Wiring, EveryHookSlotHasARow)
{
    const hookslots::Slots found = hookslots::ScanTree(ZENTA_SOURCE_DIR);
    std::set<std::string> names;
    for (const HookRow& row : AllHookRows())
        EXPECT_TRUE(names.insert(row.name).second) << "two rows are named " << row.name;
    std::vector<std::string> unlisted;
    std::set<std::string> accessors;
    for (const hookslots::HookTable& table : found.tables) {
        accessors.insert(table.accessor);
        const auto prefix = kRowPrefixes.find(table.accessor);
        if (prefix == kRowPrefixes.end()) {
            unlisted.push_back("the hook table " + table.accessor + "() of " + table.header + " has no row prefix");
            continue;
        }
        if (table.members.empty())
            unlisted.push_back("no members read for " + table.type + " of " + table.header);
        for (const std::string& member : table.members)
            if (!names.count(prefix->second + "." + member))
                unlisted.push_back(table.accessor + "()." + member);
    }
    for (const std::string& setter : found.setters) {
        const auto row = kSetterRows.find(setter);
        if (row == kSetterRows.end() || !names.count(row->second))
            unlisted.push_back(setter);
    }
    EXPECT_TRUE(unlisted.empty()) << "hook slots without a row here: " << ::testing::PrintToString(unlisted);
    // The reader still sees every table and setter that the rows know, so a change in how the
    // headers declare them cannot leave this test checking nothing.
    for (const auto& [accessor, prefix] : kRowPrefixes)
        EXPECT_TRUE(accessors.count(accessor)) << accessor << "() was not found in the headers";
    for (const auto& [setter, row] : kSetterRows)
        EXPECT_TRUE(std::count(found.setters.begin(), found.setters.end(), setter)) << setter << " was not found";
}

TEST(Wiring, APendingServiceSaysItIsNotAvailable)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::vector<std::string> failures;
    RunProgram([&](ApWindow&) {
        for (const HookRow& row : AllHookRows()) {
            if (!row.pending || EmptyByDesign(row.pending))
                continue;
            const auto use = PendingUses().find(row.name);
            if (use == PendingUses().end()) {
                failures.push_back(std::string(row.name) + ": no use is listed to show that it says so");
                continue;
            }
            const size_t before = TheConsoleList().Count();
            presenter.Clear();
            use->second();
            bool notAvailable = NotAvailableSince(before);
            for (const std::string& line : presenter.Lines())
                notAvailable = notAvailable || line.find("not available") != std::string::npos;
            if (!notAvailable)
                failures.push_back(std::string(row.name) + " does nothing when used");
        }
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}
