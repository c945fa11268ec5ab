// RegisterAll: the one place where the order of the static registrations is fixed.
#include "app/Registrations.h"

#include "app/CommandLine.h"
#include "app/EditionWiring.h"
#include "app/EditorKeyWiring.h"
#include "app/OwlMain.h"
#include "common/ErrorHandler.h"
#include "common/FileSave.h"
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "common/MessagePump.h"
#include "common/TraceLog.h"
#include "buffers/BufferFiles.h"
#include "buffers/blockops/BlockOpRun.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "buffers/dump/DumpWindow.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/SyntaxDictionary.h"
#include "frame/window/ActiveWindows.h"
#include "frame/window/LocalMenu.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/ColorSet.h"
#include "frame/options/ColorSchemes.h"
#include "frame/messages/ConsoleWindow.h"
#include "frame/main/ControlBars.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/HelpControl.h"
#include "frame/options/InputHistory.h"
#include "frame/main/MainMenu.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/program/DeviceFilter.h"
#include "programmer/program/InfoWindow.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "frame/dialog/SDialog.h"
#include "symbols/ChipMemory.h"
#include "symbols/EvalHook.h"
#include "symbols/DebugTables.h"
#include "symbols/DlgCalc.h"
#include "symbols/SfrList.h"
#include "symbols/SymbolHooks.h"
#include "symbols/WatchWindow.h"
#include "symbols/SymbolOptions.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"
#include "script/builtins/ProgrammerBuiltins.h"
#include "script/windows/ScriptWindowKinds.h"
#include "frame/window/QtText.h"
#include "platform/ExitRoutines.h"
#include "platform/FloatControl.h"
#include "platform/Presenter.h"

// ORDER STATIC-INIT: keep the priority groups in this order.
void RegisterAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Every message from here on goes through the frame's message service.
    InstallMessageServices();

    // Start-up's own hooks: the internal-error handler and the trace log's close.
    StartupHooks().installInternalErrorHandler = &InstallInternalErrorHandler;
    StartupHooks().closeTraceLog = &CloseDebugLog;
    StartupHooks().recoverInterruptedSaves = &RecoverInterruptedSaves;

    // Texts reach Qt only through the program's code-page tables, the presenter's included.
    SetPresenterTextCodec(&ToQ, &FromQ);
    // Long operations pump the frame's event loop.
    SetPumpHook(&PumpWaitingEvents);
    // References in configuration files that cannot be resolved are debug-only diagnostics.
    SetINIDebugHook([](const std::string& line) {
        if (DebugFlag())
            DebugLog("%s", line);
    });

    // Priority 32: containers, the option-key registry and the frame's globals.
    RegisterFrameOptionKeys();
    RegisterColorOptionKeys();
    RegisterHelpControlOptionKeys();
    RegisterProgrammerOptionKeys();
    InitProgramModule();
    RegisterDeviceSelectionOptionKeys();
    RegisterBlockOpOptionKeys();
    RegisterFileHistoryFactories();
    RegisterSymbolOptions();
    RegisterCalculatorOptions();
    RegisterEditor();
    // The script engine: [System] before any built-in table is registered.
    InitScriptEngine();

    // Priority 64: the colour-set table with its two shared sets.
    RegisterFrameColorSets();

    // Priority 100: window kinds, colour sets, script tables, the first six command-line options.
    RegisterFrameWindowKinds();
    RegisterProgramWindow();
    RegisterInfoWindow();
    RegisterDumpWindow();
    RegisterWatchWindow();
    RegisterEditorWindowKind();
    RegisterScriptWindowKinds();
    RegisterCmdLineOptions();
    // The programmer edition's rows and its address check come before the shell's rows.
    RegisterProgrammerBuiltins();
    RegisterBuiltins();

    // The main window's set-up and shut-down steps that belong to other modules.
    ApWindowHooks& hooks = FrameHooks();
    hooks.loadInputHistories = &LoadInputHistories;
    hooks.sortWindowKinds = &FinishWindowKinds;
    hooks.sortColorSets = &SortColorSets;
    hooks.cancelDialogs = &CancelActiveDialogs;
    hooks.endModalDialogs = &EndModalDialogs;
    hooks.forgetDialogs = [] { ActiveDialogs().clear(); };
    hooks.applyColors = &ListedWindowsColorsChanged;
    InstallMainMenu();
    // Panes open their local menus with the items of their kind's resource.
    SetLocalMenuLoader(&LoadLocalMenuResource);
    InstallSessionFiles();
    InstallControlBars();
    InstallEditionHooks();

    // Numeric fields accept expressions; symbols serve the frame's lookups.
    InstallExpressionEvaluator();
    InstallSymbolServices();
    // The chip's buffers are the memory that expressions read and write, and its address
    // check is the range of every address field.
    InstallChipMemory();
    InstallSfrServices();
    InstallCalculator();
    InstallWatchWindow();
    InstallDebugInfoServices();
    // The text editor answers the New and Open commands.
    InstallEditorServices();
    // The lexer and the frame's syntax chooser find their words in SYNTAX.DIC.
    InstallSyntaxDictionaries();
    InstallEditorKeyMap();
    // Script windows: the Script Files command and "#script#variable" references.
    InstallScriptWindows();
    // The fault report names the last data file loaded.
    SetLastDataFileSource(&LastDataFileName);

    // Exit routines run after OwlMain has returned, the highest priority first.
    RegisterExitRoutine(100, &RestoreFloatControl);
    RegisterExitRoutine(101, &SaveInputHistories); // before the floating-point restore
    RegisterExitRoutine(102, &ExitProgramModule);
    RegisterExitRoutine(103, &ExitScriptEngine);
}
