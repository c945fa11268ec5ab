// The neighbour hooks and what each does while its subsystem is not installed.
#include "frame/NeighbourHooks.h"

#include "common/Message.h"
#include "common/ProgramName.h"
#include "frame/ApWindow.h"

#include <algorithm>
#include <cstring>

namespace Neighbour {

char LastProgram[LastProgramSize] = "";
uint32_t BinaryLoadAddress = 0;
// Nonzero keeps ClearSymbolInfo from putting the program name back into the title while no symbol
// hook is installed.
uint8_t CaptionFlag = 0;
uint8_t SourceLanguage = 0;
uint32_t DebugModuleCount = 0;
uint8_t WatchAddUsesFrame = 0;
char EditorStatusText[256] = "";
// Can be replaced by assignment; CheckScriptAddress calls whatever is set here. The default
// accepts every address.
AddressCheck ScriptAddressCheck = &CheckTargetAddress;

namespace {

// One table of callbacks per subsystem, empty at the start. The accessors hand out references for
// installing hooks, and the functions below test a member before calling it, so a subsystem may
// install only some of its hooks.
BufferFileServices g_buffers;
SymbolServices g_symbols;
EditorServices g_editor;
ScriptServices g_script;

} // namespace

// For actions that would otherwise do nothing visible. Queries don't use it: they return 0, null
// or false without a message.
void ReportNotAvailable(const char* what)
{
    DoMessage("im", 6745u, what);
}

// Assigns fresh tables in place, so references obtained from the accessors stay valid. The plain
// variables above, such as CaptionFlag and LastProgram, keep their values.
void ResetNeighbourHooks()
{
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
    if (g_buffers.loadFile)
        g_buffers.loadFile();
    else
        ReportNotAvailable("Loading data files");
}

void BufferCmLoad()
{
    if (g_buffers.cmLoad)
        g_buffers.cmLoad();
    else
        ReportNotAvailable("The Load dialog");
}

void BufferCmSave()
{
    if (g_buffers.cmSave)
        g_buffers.cmSave();
    else
        ReportNotAvailable("The Save dialog");
}

void BufferCmReload()
{
    if (g_buffers.cmReload)
        g_buffers.cmReload();
    else
        ReportNotAvailable("Reloading data files");
}

uint16_t SaveDriverData(DRIVER* driver, DrvRequest* request, uint16_t subLevelIndex, SaveFrame* frame)
{
    // 0 is also what a missing hook gives, so the result alone doesn't show whether a hook ran.
    return g_buffers.saveDriverData ? g_buffers.saveDriverData(driver, request, subLevelIndex, frame) : 0;
}

void InstallBufferSaveHook()
{
    if (g_buffers.installBufferSaveHook)
        g_buffers.installBufferSaveHook();
}

void ShowBufferDumpWindow(uint16_t bufferId)
{
    if (g_buffers.showBufferDumpWindow)
        g_buffers.showBufferDumpWindow(bufferId);
    else
        ReportNotAvailable("The buffer dump window");
}

void CreateDumpWindow()
{
    if (g_buffers.createDumpWindow)
        g_buffers.createDumpWindow();
    else
        ReportNotAvailable("The buffer dump window");
}

// ---- Symbols and expressions ----

SymbolServices& SymbolHooks() { return g_symbols; }

SymbolTable* GlobalSymbols()
{
    // Null while no symbol subsystem is installed; callers have to expect it.
    return g_symbols.globalSymbols ? g_symbols.globalSymbols() : nullptr;
}

// Without a hook, names is left as it was, not emptied.
void CollectSymbolNames(SContainer& names, const char* prefix)
{
    if (g_symbols.collectSymbolNames)
        g_symbols.collectSymbolNames(names, prefix);
}

void ResetSymbolTable(SymbolTable* symbols, uint8_t dropAll)
{
    if (g_symbols.resetSymbolTable)
        g_symbols.resetSymbolTable(symbols, dropAll);
}

void BuildSfrList(SymbolTable* symbols)
{
    if (g_symbols.buildSfrList)
        g_symbols.buildSfrList(symbols);
}

void ClearSymbolInfo(uint8_t dropAll)
{
    // An installed hook takes over the whole job, title included. The fallback only resets the
    // title, and only when a main window exists.
    if (g_symbols.clearSymbolInfo) {
        g_symbols.clearSymbolInfo(dropAll);
        return;
    }
    if (CaptionFlag == 0 && MainWindow())
        MainWindow()->SetTitleText(CurrentProgramName());
}

const LineEntry* FindLineByAddress(uint32_t address)
{
    return g_symbols.findLineByAddress ? g_symbols.findLineByAddress(address) : nullptr;
}

SSymbol* LookupSymbol(uint32_t scope, const char* name)
{
    return g_symbols.lookupSymbol ? g_symbols.lookupSymbol(scope, name) : nullptr;
}

// Returns 1 for a null symbol or a missing hook, and then *value isn't written. Callers must look
// at the result before using the value.
int ReadSymbolValue(SSymbol* symbol, uint32_t* value)
{
    if (!symbol || !g_symbols.readSymbolValue)
        return 1;
    return g_symbols.readSymbolValue(symbol, 0, value);
}

void WriteSymbolValue(SSymbol* symbol, uint32_t value)
{
    // The hook receives the address of the local parameter, which is valid only during the call. A
    // null symbol is ignored silently.
    if (symbol && g_symbols.writeSymbolValue)
        g_symbols.writeSymbolValue(symbol, 0, &value);
}

void FormatSymbolValue(char* out, const char* name, uint32_t flags, uint32_t mode, uint32_t size)
{
    if (g_symbols.formatSymbolValue) {
        g_symbols.formatSymbolValue(out, name, flags, mode, size);
        return;
    }
    // Has to come before size - 1 below, which would wrap round for size 0.
    if (!out || size == 0)
        return;
    const char* unknown = "??";
    size_t n = std::min<size_t>(std::strlen(unknown), size - 1);
    std::memcpy(out, unknown, n);
    out[n] = '\0';
}

uint16_t GetSymbolFormatFlags()
{
    return g_symbols.getSymbolFormatFlags ? g_symbols.getSymbolFormatFlags() : 0;
}

void RunCalculator()
{
    if (g_symbols.runCalculator)
        g_symbols.runCalculator();
    else
        ReportNotAvailable("The calculator");
}

void CreateWatchWindow()
{
    if (g_symbols.createWatchWindow)
        g_symbols.createWatchWindow();
    else
        ReportNotAvailable("The Watches window");
}

void AddWatchText(const char* expression, uint16_t value)
{
    if (g_symbols.addWatchText)
        g_symbols.addWatchText(expression, value, 0x40);
    else
        ReportNotAvailable("The Watches window");
}

// ---- Text editor ----

EditorServices& EditorHooks() { return g_editor; }

void NewEditorFile()
{
    if (g_editor.newEditorFile)
        g_editor.newEditorFile();
    else
        ReportNotAvailable("The text editor");
}

void* OpenEditorFile(const char* fileName, bool noBringToTop)
{
    if (g_editor.openEditorFile)
        return g_editor.openEditorFile(fileName, noBringToTop);
    // The caller gets null after the message has been shown, so it needs no message of its own.
    ReportNotAvailable("The text editor");
    return nullptr;
}

void AddWatchWithPrompt()
{
    if (g_editor.addWatchWithPrompt)
        g_editor.addWatchWithPrompt();
    else
        ReportNotAvailable("The Watches window");
}

bool EditorCommand(uint32_t id)
{
    if (g_editor.editorCommand)
        return g_editor.editorCommand(id);
    ReportNotAvailable("The text editor");
    // True although no command ran, so the result doesn't tell whether an editor is installed.
    return true;
}

const GadgetDescr* EditorToolbarTable()
{
    // Null, not an empty table, while no editor is installed.
    return g_editor.editorToolbar ? g_editor.editorToolbar() : nullptr;
}

uint8_t ActiveEditorInsertMode()
{
    return g_editor.activeInsertMode ? g_editor.activeInsertMode() : 0;
}

// ---- Script language ----

ScriptServices& ScriptHooks() { return g_script; }

// Also the way a script chosen in the User menu is started. The hook gets the pointers unchanged,
// null included; only the message replaces a null name by an empty string.
void RunCommandFile(const char* name, const char* args1, const char* args2, int flag)
{
    if (g_script.runCommandFile)
        g_script.runCommandFile(name, args1, args2, flag);
    else
        DoMessage("im", 6746u, name ? name : "");
}

void PollWaitingScripts()
{
    // Silent without a hook, as a message here would come back with each poll.
    if (g_script.pollWaitingScripts)
        g_script.pollWaitingScripts();
}

void OpenEProcWindow()
{
    if (g_script.openEProcWindow)
        g_script.openEProcWindow();
    else
        ReportNotAvailable("The script source window");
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
    return g_script.systemCommandFile ? g_script.systemCommandFile() : nullptr;
}

// The table isn't kept when no hook is installed, and nothing passes it on later. The script hooks
// must therefore be in place before variables are registered; the same holds for
// RegisterFunctions.
void RegisterVariables(SystemCommandFile* file, const BuiltinVariableRow* table)
{
    if (g_script.registerVariables)
        g_script.registerVariables(file, table);
}

void RegisterFunctions(SystemCommandFile* file, const BuiltinFunctionRow* table)
{
    if (g_script.registerFunctions)
        g_script.registerFunctions(file, table);
}

void SortFunctionIndex(CommandFile* file)
{
    if (g_script.sortFunctionIndex)
        g_script.sortFunctionIndex(file);
}

uint32_t ScriptArgWord(int index)
{
    // A missing hook reads like an argument of value 0.
    return g_script.argWord ? g_script.argWord(index) : 0;
}

void* ScriptArgPointer(int index)
{
    return g_script.argPointer ? g_script.argPointer(index) : nullptr;
}

bool CheckStringArg(int index, ScriptCall* call)
{
    // Without a hook the check fails, in contrast to the address check below, which then accepts.
    return g_script.checkStringArg ? g_script.checkStringArg(index, call) : false;
}

void RaiseBuiltinErrorText(const char* text)
{
    if (g_script.raiseBuiltinError)
        g_script.raiseBuiltinError(text);
    else
        DoMessage("s", "%s", text ? text : "");
}

int FormatScriptArgs(int formatIndex, ScriptCall* call, char* out, uint32_t size)
{
    if (g_script.formatScriptArgs)
        return g_script.formatScriptArgs(formatIndex, call, out, size);
    // Leaves a valid empty string, so the caller may print the buffer without looking at the
    // result.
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
    // Clearing ScriptAddressCheck to null has the same effect as the default: the address is
    // accepted.
    return ScriptAddressCheck ? ScriptAddressCheck(addressSpace, address) : true;
}

} // namespace Neighbour
