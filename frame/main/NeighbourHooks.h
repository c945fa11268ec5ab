// What the buffer-file, symbol, editor and script subsystems offer the frame and the programmer:
// hooks that those subsystems install at start-up. A hook not installed does nothing (or gives
// its neutral result) or reports that the service is not available; it never crashes.
//
// The services that only the common services use (EvaluateExpression behind EvalExpression,
// AppendClippedText, Dictionary::ClassOfWord, LoadSyntaxDictionaries) have their hooks beside
// their users in common/, which cannot see this layer.
#pragma once

#include "common/Format.h"
#include "common/LangText.h"

#include <cstdint>
#include <string>
#include <vector>

class SContainer;
struct DRIVER;
struct DrvRequest;
struct SaveFrame;
class SymbolTable;
class SSymbol;
struct LineEntry;
struct GadgetDescr;
class CommandFile;
class SystemCommandFile;
struct ScriptCall;

// The subsystems define their own functions under these names; the hooks and the calls of the
// lower layers live in this namespace, so the two never meet at link time.
namespace Neighbour {

// ---- buffer files and views ----------------------------------------------------

// The data file loaded last (up to 260 characters with the terminator); its format number
// and address space are the option variables LoadFormat and LoadAddrSpace, the load offset
// is LoadOffset (common/FrameOptions.h).
constexpr uint32_t LastProgramSize = 260;
extern char LastProgram[LastProgramSize];
// Unit address at which a binary image starts: the /F tag's address or the Load dialog's field.
extern uint32_t BinaryLoadAddress;

struct BufferFileServices {
    void (*loadFile)() = nullptr;  // loads LastProgram into the chosen buffer
    void (*cmLoad)() = nullptr;    // command 20554: the Load dialog
    void (*cmSave)() = nullptr;    // command 20553: the Save dialog
    void (*cmReload)() = nullptr;  // command 20683: reload the last file, or the Load dialog
    uint16_t (*saveDriverData)(DRIVER* driver, DrvRequest* request, uint16_t subLevelIndex, SaveFrame* frame) = nullptr;
    void (*installBufferSaveHook)() = nullptr;
    void (*showBufferDumpWindow)(uint16_t bufferId) = nullptr;
    void (*createDumpWindow)() = nullptr; // create function of window kind 22, command 20549
};
BufferFileServices& BufferFileHooks();

void BufferLoadFile();
void BufferCmLoad();
void BufferCmSave();
void BufferCmReload();
// The driver's 16-bit result; 0 when the service is not installed.
uint16_t SaveDriverData(DRIVER* driver, DrvRequest* request, uint16_t subLevelIndex, SaveFrame* frame);
void InstallBufferSaveHook();
void ShowBufferDumpWindow(uint16_t bufferId);
void CreateDumpWindow();

// ---- symbols and expressions ---------------------------------------------------

// Bytes and counts of the symbol services that the lower layers read.
extern uint8_t CaptionFlag;          // 1 once the programmer's title must stay
extern uint8_t SourceLanguage;       // of the loaded debug information; 0: none is ever loaded
extern uint32_t DebugModuleCount;    // loaded debug-information modules; 0 in this edition
extern uint8_t WatchAddUsesFrame;    // the Watches window's add command uses the frame's add-watch

struct SymbolServices {
    SymbolTable* (*globalSymbols)() = nullptr;
    void (*collectSymbolNames)(SContainer& names, const char* prefix) = nullptr;
    void (*resetSymbolTable)(SymbolTable* symbols, uint8_t dropAll) = nullptr;
    void (*buildSfrList)(SymbolTable* symbols) = nullptr;
    void (*clearSymbolInfo)(uint8_t dropAll) = nullptr;
    const LineEntry* (*findLineByAddress)(uint32_t address) = nullptr;
    SSymbol* (*lookupSymbol)(uint32_t scope, const char* name) = nullptr;
    // The symbol's value operations: read returns 0 on success.
    int (*readSymbolValue)(SSymbol* symbol, int zero, uint32_t* value) = nullptr;
    void (*writeSymbolValue)(SSymbol* symbol, int zero, uint32_t* value) = nullptr;
    void (*formatSymbolValue)(char* out, const char* name, uint32_t flags, uint32_t mode, uint32_t size) = nullptr;
    uint16_t (*getSymbolFormatFlags)() = nullptr;
    void (*runCalculator)() = nullptr;     // command 20697
    void (*createWatchWindow)() = nullptr; // create function of kind 2, command 22071
    void (*addWatchText)(const char* expression, uint16_t value, uint32_t flags) = nullptr;
    // The names of the registers that the register lists put into the symbol table.
    void (*registerNames)(std::vector<std::string>& out) = nullptr;
};
SymbolServices& SymbolHooks();

SymbolTable* GlobalSymbols();
void CollectSymbolNames(SContainer& names, const char* prefix);
void ResetSymbolTable(SymbolTable* symbols, uint8_t dropAll);
void BuildSfrList(SymbolTable* symbols);
// Without the symbol services: only the title goes back to the product name (caption flag 0).
void ClearSymbolInfo(uint8_t dropAll);
const LineEntry* FindLineByAddress(uint32_t address);
SSymbol* LookupSymbol(uint32_t scope, const char* name);
int ReadSymbolValue(SSymbol* symbol, uint32_t* value);  // 0 on success
void WriteSymbolValue(SSymbol* symbol, uint32_t value);
// Writes "??" (cut to size) when the service is missing.
void FormatSymbolValue(char* out, const char* name, uint32_t flags, uint32_t mode, uint32_t size);
uint16_t GetSymbolFormatFlags();
void RunCalculator();
void CreateWatchWindow();
// The Watches window's add-watch-text operation (record {text, value, 0x40}).
void AddWatchText(const char* expression, uint16_t value);
// None without the symbol services.
std::vector<std::string> RegisterNames();

// ---- text editor ---------------------------------------------------------------

// The editor's status text (selected language), drawn on the editor toolbar.
extern char EditorStatusText[256];

struct EditorServices {
    void (*newEditorFile)() = nullptr;                                // command 21447
    void* (*openEditorFile)(const char* fileName, bool noBringToTop) = nullptr;
    void (*addWatchWithPrompt)() = nullptr;
    bool (*editorCommand)(uint32_t id) = nullptr;                     // 21448 "&Open...", 21487 "&Editor options..."
    const GadgetDescr* (*editorToolbar)() = nullptr;                  // toolbar records
    uint8_t (*activeInsertMode)() = nullptr;                          // non-zero in insert mode
    bool (*menuCharacter)(uint32_t key) = nullptr;                    // Alt+key no menu took
};
EditorServices& EditorHooks();

void NewEditorFile();
// The editor window of the file (created and loaded when needed); null without the editor.
void* OpenEditorFile(const char* fileName, bool noBringToTop);
void AddWatchWithPrompt();
// True when the editor took the command; without the editor it reports and gives true.
bool EditorCommand(uint32_t id);
const GadgetDescr* EditorToolbarTable();
uint8_t ActiveEditorInsertMode();
// An Alt+key that no menu mnemonic took reaches the key map of the active editor window; true
// when a binding took it.
bool EditorMenuCharacter(uint32_t key);

// ---- script language -----------------------------------------------------------

// One 32-byte row of a built-in variable table (kept by field, not by offset); a null name ends the table.
struct BuiltinVariableRow {
    const char* name;
    uint8_t kind;      // 1 scalar, 2 array
    uint8_t baseType;  // the shared base-type codes
    uint16_t length;   // 1 for scalars, the element count of an array
    uint32_t (*get)(); // the value, or for an array its address word
    void (*set)(uint32_t value);
    uint32_t (*getElement)(uint16_t index);
    uint32_t (*size)();
    void* reserved1;
    void* reserved2;
};

// 5-byte parameter descriptor; a kind of 0 ends the list.
struct BuiltinParam {
    uint8_t kind;     // 1 scalar, 2 array
    uint8_t baseType; // 2 char, 6 int, 13 variable arguments
    uint8_t flag;
    uint16_t length;
};

// One 14-byte row of a built-in function table; a null name ends the table.
struct BuiltinFunctionRow {
    const char* name;
    uint16_t returnType; // 6 int, 12 void
    void (*handler)(ScriptCall* call);
    const BuiltinParam* params; // null: no parameters
};

using AddressCheck = bool (*)(uint16_t addressSpace, uint32_t address);

struct ScriptServices {
    void (*runCommandFile)(const char* name, const char* args1, const char* args2, int flag) = nullptr;
    void (*pollWaitingScripts)() = nullptr;
    void (*openEProcWindow)() = nullptr; // command 20550
    void (*openScriptFiles)() = nullptr; // command 20889
    SystemCommandFile* (*systemCommandFile)() = nullptr;
    void (*registerVariables)(SystemCommandFile* file, const BuiltinVariableRow* table) = nullptr;
    void (*registerFunctions)(SystemCommandFile* file, const BuiltinFunctionRow* table) = nullptr;
    void (*sortFunctionIndex)(CommandFile* file) = nullptr;
    uint32_t (*argWord)(int index) = nullptr;    // argument slot i of the current built-in call
    void* (*argPointer)(int index) = nullptr;    // the text or array behind slot i
    bool (*checkStringArg)(int index, ScriptCall* call) = nullptr;
    void (*raiseBuiltinError)(const char* text) = nullptr; // text already formatted
    int (*formatScriptArgs)(int formatIndex, ScriptCall* call, char* out, uint32_t size) = nullptr;
};
ScriptServices& ScriptHooks();

void RunCommandFile(const char* name, const char* args1, const char* args2, int flag);
void PollWaitingScripts();
void OpenEProcWindow();
void OpenScriptFiles();
SystemCommandFile* TheSystemCommandFile();
void RegisterVariables(SystemCommandFile* file, const BuiltinVariableRow* table);
void RegisterFunctions(SystemCommandFile* file, const BuiltinFunctionRow* table);
void SortFunctionIndex(CommandFile* file);
uint32_t ScriptArgWord(int index);
void* ScriptArgPointer(int index);
bool CheckStringArg(int index, ScriptCall* call);
// Builds the running built-in's error text from the string id and arguments (at most 511
// characters) and hands it to the script machine; without it the text goes to DoMessage.
void RaiseBuiltinErrorText(const char* text);
template <class... A>
void RaiseBuiltinError(uint32_t stringId, const A&... args)
{
    std::string text = Format(LoadResString(stringId), args...);
    if (text.size() > 511)
        text.resize(511);
    RaiseBuiltinErrorText(text.c_str());
}
int FormatScriptArgs(int formatIndex, ScriptCall* call, char* out, uint32_t size);

// The address-check hook that every built-in taking an address space and an address calls.
// Its default is the shell's own check, which accepts every address.
extern AddressCheck ScriptAddressCheck;
bool CheckTargetAddress(uint16_t addressSpace, uint32_t address);
bool CheckScriptAddress(uint16_t addressSpace, uint32_t address);

// ---- Common ------------------------------------------------------------------------------

// Reports "<what> is not available." through DoMessage (information, no help).
void ReportNotAvailable(const char* what);
// Puts every hook of this file back to "not installed" (tests).
void ResetNeighbourHooks();

} // namespace Neighbour

// The frame and the programmer call these names unqualified. A subsystem that defines its own
// function of the same name (and installs it in the hook) names the hook's side Neighbour::.
using namespace Neighbour;
