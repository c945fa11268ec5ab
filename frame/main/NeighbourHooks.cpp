// The neighbour hooks and what each does while its subsystem is not installed.
#include "frame/main/NeighbourHooks.h"

#include "common/Message.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/main/HookCall.h"

#include <algorithm>
#include <cstring>

namespace Neighbour {

// Forwards calls from the frame to functions that other subsystems install in four tables of
// function pointers. Each wrapper looks at its hook at the moment of the call. When it is missing,
// an operator's command reports that the service is not available, a query gives a neutral result
// such as null, 0 or false, and a notification does nothing. The tables are shared state of the
// process, so a subsystem has to fill its table before the first call that relies on it.
char LastProgram[LastProgramSize] = "";
uint32_t BinaryLoadAddress = 0;
uint8_t CaptionFlag = 0;
uint8_t SourceLanguage = 0;
uint32_t DebugModuleCount = 0;
uint8_t WatchAddUsesFrame = 0;
char EditorStatusText[256] = "";
// Starts at the check that accepts every address, so scripts can run before a stricter check is
// put in. It stands outside the four tables and therefore needs its own line in
// ResetNeighbourHooks.
AddressCheck ScriptAddressCheck = &CheckTargetAddress;

namespace {

BufferFileServices g_buffers;
SymbolServices g_symbols;
EditorServices g_editor;
ScriptServices g_script;

} // namespace

void ReportNotAvailable(const char* what)
{
    // The text is put into message 6745 as its subject, so callers pass a capitalised noun phrase
    // such as "The calculator".
    DoMessage("im", 6745u, what);
}

namespace {

// Calls the hook when installed; otherwise tells the operator that what is not available.
template <class Hook, class... Args>
void CallOrReport(const Hook& hook, const char* what, Args&&... args)
{
    // The arguments are dropped when the hook is missing, and a hook's return value is ignored in
    // either case. Wrappers that must return something test their hook themselves.
    if (hook)
        hook(std::forward<Args>(args)...);
    else
        ReportNotAvailable(what);
}

} // namespace

void ResetNeighbourHooks()
{
    // Assigning a fresh struct sets its pointers back to null through the member initialisers, so
    // a new hook needs "= nullptr" in the header to be covered here. Variables such as LastProgram
    // and CaptionFlag keep their values.
    g_buffers = BufferFileServices();
    g_symbols = SymbolServices();
    g_editor = EditorServices();
    g_script = ScriptServices();
    ScriptAddressCheck = &CheckTargetAddress;
}

// ---- Buffer files and views ----

BufferFileServices& BufferFileHooks() { return g_buffers; }

void BufferLoadFile()
{
    CallOrReport(g_buffers.loadFile, "Loading data files");
}

void BufferCmLoad()
{
    CallOrReport(g_buffers.cmLoad, "The Load dialog");
}

void BufferCmSave()
{
    CallOrReport(g_buffers.cmSave, "The Save dialog");
}

void BufferCmReload()
{
    CallOrReport(g_buffers.cmReload, "Reloading data files");
}

uint16_t SaveDriverData(DRIVER* driver, DrvRequest* request, uint16_t subLevelIndex, SaveFrame* frame)
{
    // A caller cannot tell a missing service from a driver that answered 0.
    return CallHookOr(g_buffers.saveDriverData, 0, driver, request, subLevelIndex, frame);
}

void InstallBufferSaveHook()
{
    CallHook(g_buffers.installBufferSaveHook);
}

void ShowBufferDumpWindow(uint16_t bufferId)
{
    CallOrReport(g_buffers.showBufferDumpWindow, "The buffer dump window", bufferId);
}

void CreateDumpWindow()
{
    CallOrReport(g_buffers.createDumpWindow, "The buffer dump window");
}

// ---- Symbols and expressions ----

SymbolServices& SymbolHooks() { return g_symbols; }

SymbolTable* GlobalSymbols()
{
    // Null without the symbol services, so callers must be ready for it.
    return CallHookOr(g_symbols.globalSymbols, nullptr);
}

void CollectSymbolNames(SContainer& names, const char* prefix)
{
    CallHook(g_symbols.collectSymbolNames, names, prefix);
}

void ResetSymbolTable(SymbolTable* symbols, uint8_t dropAll)
{
    CallHook(g_symbols.resetSymbolTable, symbols, dropAll);
}

void BuildSfrList(SymbolTable* symbols)
{
    CallHook(g_symbols.buildSfrList, symbols);
}

void ClearSymbolInfo(uint8_t dropAll)
{
    if (g_symbols.clearSymbolInfo) {
        g_symbols.clearSymbolInfo(dropAll);
        return;
    }
    // In this fallback dropAll has no effect. The window test covers calls made while there is no
    // main window.
    if (CaptionFlag == 0 && MainWindow())
        MainWindow()->SetTitleText(CurrentProgramName());
}

const LineEntry* FindLineByAddress(uint32_t address)
{
    return CallHookOr(g_symbols.findLineByAddress, nullptr, address);
}

SSymbol* LookupSymbol(uint32_t scope, const char* name)
{
    return CallHookOr(g_symbols.lookupSymbol, nullptr, scope, name);
}

int ReadSymbolValue(SSymbol* symbol, uint32_t* value)
{
    // A null symbol and a missing hook both count as a failed read. *value is then left untouched,
    // so the caller must check the result before using it.
    if (!symbol || !g_symbols.readSymbolValue)
        return 1;
    return g_symbols.readSymbolValue(symbol, 0, value);
}

void WriteSymbolValue(SSymbol* symbol, uint32_t value)
{
    // The hook receives the address of this function's own parameter, which is valid only during
    // the call. A write that cannot be done is dropped silently.
    if (symbol && g_symbols.writeSymbolValue)
        g_symbols.writeSymbolValue(symbol, 0, &value);
}

void FormatSymbolValue(char* out, const char* name, uint32_t flags, uint32_t mode, uint32_t size)
{
    if (g_symbols.formatSymbolValue) {
        g_symbols.formatSymbolValue(out, name, flags, mode, size);
        return;
    }
    // Size 0 must leave here: size - 1 below would wrap to a huge number and three bytes would go
    // into a buffer that has no room.
    if (!out || size == 0)
        return;
    const char* unknown = "??";
    size_t n = std::min<size_t>(std::strlen(unknown), size - 1);
    std::memcpy(out, unknown, n);
    out[n] = '\0';
}

uint16_t GetSymbolFormatFlags()
{
    return CallHookOr(g_symbols.getSymbolFormatFlags, 0);
}

void RunCalculator()
{
    CallOrReport(g_symbols.runCalculator, "The calculator");
}

void CreateWatchWindow()
{
    CallOrReport(g_symbols.createWatchWindow, "The Watches window");
}

void AddWatchText(const char* expression, uint16_t value)
{
    // The flags are fixed at 0x40 for each text added this way.
    CallOrReport(g_symbols.addWatchText, "The Watches window", expression, value, 0x40);
}

std::vector<std::string> RegisterNames()
{
    std::vector<std::string> names;
    CallHook(g_symbols.registerNames, names);
    return names;
}

// ---- Text editor ----

EditorServices& EditorHooks() { return g_editor; }

void NewEditorFile()
{
    CallOrReport(g_editor.newEditorFile, "The text editor");
}

void* OpenEditorFile(const char* fileName, bool noBringToTop)
{
    // Written out because CallOrReport would lose the window pointer that the hook returns.
    if (g_editor.openEditorFile)
        return g_editor.openEditorFile(fileName, noBringToTop);
    ReportNotAvailable("The text editor");
    return nullptr;
}

void AddWatchWithPrompt()
{
    CallOrReport(g_editor.addWatchWithPrompt, "The Watches window");
}

bool EditorCommand(uint32_t id)
{
    if (g_editor.editorCommand)
        return g_editor.editorCommand(id);
    ReportNotAvailable("The text editor");
    // The operator has already been told, so the command counts as taken.
    return true;
}

const GadgetDescr* EditorToolbarTable()
{
    return CallHookOr(g_editor.editorToolbar, nullptr);
}

uint8_t ActiveEditorInsertMode()
{
    return CallHookOr(g_editor.activeInsertMode, 0);
}

bool EditorMenuCharacter(uint32_t key)
{
    return CallHookOr(g_editor.menuCharacter, false, key);
}

// ---- Script language ----

ScriptServices& ScriptHooks() { return g_script; }

void RunCommandFile(const char* name, const char* args1, const char* args2, int flag)
{
    // Uses message 6746, which takes the script's name, instead of the general report.
    if (g_script.runCommandFile)
        g_script.runCommandFile(name, args1, args2, flag);
    else
        DoMessage("im", 6746u, name ? name : "");
}

void PollWaitingScripts()
{
    CallHook(g_script.pollWaitingScripts);
}

void OpenEProcWindow()
{
    CallOrReport(g_script.openEProcWindow, "The script source window");
}

void OpenScriptFiles()
{
    if (g_script.openScriptFiles)
        g_script.openScriptFiles();
    else
        ReportNotAvailable("The Script Files dialog");
}

SystemCommandFile* TheSystemCommandFile()
{
    return CallHookOr(g_script.systemCommandFile, nullptr);
}

void RegisterVariables(SystemCommandFile* file, const BuiltinVariableRow* table)
{
    CallHook(g_script.registerVariables, file, table);
}

void RegisterFunctions(SystemCommandFile* file, const BuiltinFunctionRow* table)
{
    CallHook(g_script.registerFunctions, file, table);
}

void SortFunctionIndex(CommandFile* file)
{
    CallHook(g_script.sortFunctionIndex, file);
}

uint32_t ScriptArgWord(int index)
{
    return CallHookOr(g_script.argWord, 0, index);
}

void* ScriptArgPointer(int index)
{
    return CallHookOr(g_script.argPointer, nullptr, index);
}

bool CheckStringArg(int index, ScriptCall* call)
{
    return CallHookOr(g_script.checkStringArg, false, index, call);
}

void RaiseBuiltinErrorText(const char* text)
{
    // The text is already formatted. Passing it as the argument of "%s" keeps a percent sign in it
    // from being read as a format.
    if (g_script.raiseBuiltinError)
        g_script.raiseBuiltinError(text);
    else
        DoMessage("s", "%s", text ? text : "");
}

int FormatScriptArgs(int formatIndex, ScriptCall* call, char* out, uint32_t size)
{
    if (g_script.formatScriptArgs)
        return g_script.formatScriptArgs(formatIndex, call, out, size);
    // Leaves the caller a terminated empty string rather than an unset buffer.
    if (out && size)
        out[0] = '\0';
    return 0;
}

bool CheckTargetAddress(uint16_t, uint32_t)
{
    return true;
}

bool CheckScriptAddress(uint16_t addressSpace, uint32_t address)
{
    // A null pointer accepts the address, just as the default check does.
    return ScriptAddressCheck ? ScriptAddressCheck(addressSpace, address) : true;
}

} // namespace Neighbour
