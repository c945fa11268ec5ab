// The script engine's start-up and exit work, the registration of built-ins, and the services
// that the frame and the programmer reach through their hooks.
#include "script/ScriptEngine.h"
#include "script/builtins/LibraryCalls.h"

#include "common/OptionKeys.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ControlBars.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/TermSubTask.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/Builtins.h"
#include "script/builtins/ShellVariables.h"

#include <cstring>

// The call record that the programmer's handlers receive.
struct ScriptCall {
    // The record is built on the stack of NeighbourFunction::Call, so a handler must not keep its
    // address after it returns.
    StackFrame* frame;
};

namespace {

// A function row of the programmer edition: its handler takes the call record.
class NeighbourFunction : public CFSysFunc {
public:
    // The base class gets Call as the handler for each row, because the row's own handler has
    // another signature and is kept in neighbourHandler. The parameter list stays null here;
    // NeighbourRegisterFunctions builds the scope from the row instead.
    NeighbourFunction(const Neighbour::BuiltinFunctionRow& row, uint16_t scope)
        : CFSysFunc(BuiltinFunction{row.name, row.returnType, &Call, nullptr}, scope)
        , neighbourHandler(row.handler)
    {
    }
    void (*neighbourHandler)(ScriptCall*) = nullptr;
    std::unique_ptr<CFSymbol> Clone() const override { return std::make_unique<NeighbourFunction>(*this); }

    static uint32_t Call(StackFrame& frame)
    {
        // Call is static and has no object of its own, so it finds the row through
        // Interp().currentBuiltin, which must already name the function being called. If that is
        // another kind of symbol, the cast gives null and no handler runs.
        auto* self = dynamic_cast<NeighbourFunction*>(Interp().currentBuiltin);
        ScriptCall call{&frame};
        if (self && self->neighbourHandler)
            self->neighbourHandler(&call);
        return 0;
    }
};

// A variable row of the programmer edition.
class NeighbourVariable : public CFSymbol {
public:
    // The row is kept by address, so the table must outlive this symbol and its clones.
    explicit NeighbourVariable(const Neighbour::BuiltinVariableRow& r) : row(&r)
    {
        name = r.name;
        cls = r.kind;
        type = r.baseType;
        storageClass = 1;
        count = r.length;
        ownsStorage = 0;
        readOnly = 1;
    }
    const Neighbour::BuiltinVariableRow* row;
    uint32_t GetValue() override { return row->get ? row->get() : 0; }
    void Set(uint16_t, uint32_t v) override
    {
        if (row->set)
            row->set(v);
        else
            ReportScriptMessage(5289);
    }
    uint16_t GetCount() override { return row->size ? static_cast<uint16_t>(row->size()) : 1; }
    void SetElement(const void*, uint16_t) override { ReportScriptMessage(5289); }
    void SetBlock(uint16_t, const void*) override { ReportScriptMessage(5289); }
    uint32_t GetElement(uint16_t index) override
    {
        if (!row->getElement) {
            ReportScriptMessage(5289);
            return 0;
        }
        return row->getElement(index);
    }
    // Null tells callers that there are no bytes to reach directly: ArgArray turns such a symbol
    // down and ArrayBytes gives 0 for it.
    uint8_t* Data() override { return nullptr; }
    std::unique_ptr<CFSymbol> Clone() const override { return std::make_unique<NeighbourVariable>(*this); }
};

// The parameter scope of a built-in: one parameter symbol per descriptor.
void AddParameterScope(SystemCommandFile* system, size_t count, const BuiltinParameter* params)
{
    auto scope = std::make_unique<CScope>();
    scope->parent = 0xFFFF;
    scope->flags = 0x40;
    scope->scriptId = system->id;
    for (size_t i = 0; i < count; ++i) {
        const BuiltinParameter& p = params[i];
        auto symbol = std::make_unique<CFSymbol>("", p.kind, p.type, 5, p.kind == 1 ? 1 : 0, 0xFFFF, system->id);
        symbol->readOnly = p.written ? 0 : 1;
        symbol->minCount = p.minimum;
        scope->symbols.push_back(std::move(symbol));
    }
    // The new scope's number is its place in this list, which is why both registration functions
    // read scopes.size() before they call this one.
    system->scopes.push_back(std::move(scope));
}

void NeighbourRegisterFunctions(SystemCommandFile* system, const Neighbour::BuiltinFunctionRow* table)
{
    if (!system || !table)
        return;
    for (const auto* row = table; row->name; ++row) {
        // With 7 scopes present the function gets number 7, and the scope added below lands at
        // index 7. A function without parameters still gets an empty scope, or the next function
        // would share its number.
        system->globals.push_back(std::make_unique<NeighbourFunction>(*row, static_cast<uint16_t>(system->scopes.size())));
        std::vector<BuiltinParameter> params;
        // A kind of 0 ends the parameter list, and a null list counts as empty.
        for (const auto* p = row->params; p && p->kind; ++p)
            params.push_back({p->kind, p->baseType, p->flag, p->length});
        AddParameterScope(system, params.size(), params.data());
    }
}

void NeighbourRegisterVariables(SystemCommandFile* system, const Neighbour::BuiltinVariableRow* table)
{
    if (!system || !table)
        return;
    for (const auto* row = table; row->name; ++row)
        system->globals.push_back(std::make_unique<NeighbourVariable>(*row));
}

StackFrame* FrameOf(ScriptCall* call)
{
    return call ? call->frame : nullptr;
}

void InstallNeighbourServices()
{
    Neighbour::ScriptServices& hooks = Neighbour::ScriptHooks();
    hooks.runCommandFile = [](const char* name, const char* includes, const char* defines, int flag) {
        ::RunCommandFile(name ? name : "", includes ? includes : "", defines ? defines : "", static_cast<uint16_t>(flag));
    };
    hooks.pollWaitingScripts = &::PollWaitingScripts;
    hooks.systemCommandFile = &SystemScript;
    hooks.registerFunctions = &NeighbourRegisterFunctions;
    hooks.registerVariables = &NeighbourRegisterVariables;
    // Functions registered through the hooks can't be found by name until this has run, because
    // FindFunction searches the sorted index and not globals.
    hooks.sortFunctionIndex = [](CommandFile* file) {
        if (file)
            file->SortFunctionIndex();
    };
    // The index is signed here, so both ends are tested: -1 and 64 read as 0.
    hooks.argWord = [](int index) -> uint32_t { return index >= 0 && index < 64 ? Interp().argWords[index] : 0; };
    hooks.argPointer = [](int index) -> void* { return index >= 0 && index < 64 ? Interp().argPointers[index] : nullptr; };
    hooks.checkStringArg = [](int index, ScriptCall* call) {
        StackFrame* frame = FrameOf(call);
        return frame && index >= 0 && CheckStringArg(static_cast<uint16_t>(index), *frame);
    };
    hooks.raiseBuiltinError = [](const char* text) { RaiseBuiltinErrorText(0, text ? text : ""); };
    hooks.formatScriptArgs = [](int formatIndex, ScriptCall* call, char* out, uint32_t size) -> int {
        StackFrame* frame = FrameOf(call);
        // This test must come before the length is worked out: with a size of 0, size - 1 would
        // wrap to 4294967295 and the copy would run past the buffer.
        if (!out || !size)
            return 0;
        std::string text = frame && formatIndex >= 0 ? FormatScriptArgs(static_cast<uint16_t>(formatIndex), *frame) : "";
        // One byte is kept for the terminating zero. A text of 10 characters for a buffer of 8 is
        // cut to 7, and 7 is returned, not the full length.
        size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return static_cast<int>(n);
    };
}

} // namespace

void ScriptRunEnded()
{
    // A device operation still running is stopped; the windows are redrawn and the waiting
    // scripts polled otherwise.
    if (Chip* chip = TheChip(); chip && chip->IsRunning())
        chip->Stop();
    else if (ApWindow* window = MainWindow())
        window->EvRunned(1);
    else
        ::PollWaitingScripts();
}

void RegisterFunctions(SystemCommandFile* system, const BuiltinFunction* table)
{
    if (!system || !table)
        return;
    for (const BuiltinFunction* row = table; row->name; ++row) {
        system->globals.push_back(std::make_unique<CFSysFunc>(*row, static_cast<uint16_t>(system->scopes.size())));
        size_t count = 0;
        // Counting stops at kind 0. A null list gives 0, and AddParameterScope then never reads
        // the pointer.
        while (row->parameters && row->parameters[count].kind)
            ++count;
        AddParameterScope(system, count, row->parameters);
    }
}

void RegisterVariables(SystemCommandFile* system, const BuiltinVariable* table)
{
    if (!system || !table)
        return;
    for (const BuiltinVariable* row = table; row->name; ++row)
        system->globals.push_back(std::make_unique<SystemSymbol>(*row));
}

void RegisterBuiltins()
{
    // Before InitScriptEngine has filled the list this is null, and both registration calls then
    // do nothing.
    SystemCommandFile* system = SystemScript();
    RegisterVariables(system, ShellBuiltinVariables());
    RegisterFunctions(system, ShellBuiltinFunctions());
    // Sorting comes last because the index is a copy of globals at this moment; built-ins added
    // later stay out of FindFunction's reach until it is sorted again.
    if (system)
        system->SortFunctionIndex();
}

void EnsureScriptTermination()
{
    // The main window runs its termination tasks once and drops them: a program started again
    // in the same process (or a task list flushed) gets the task back before a script loads.
    UnregisterTermSubTask(&TerminateAllCommandFiles);
    RegisterTermSubTask(&TerminateAllCommandFiles);
}

void InitScriptEngine()
{
    auto& list = ScriptList();
    // [System] stays in the list after ExitScriptEngine, so a second start in the same process
    // returns here and registers nothing twice.
    if (!list.empty())
        return;
    // SystemScript and the lookup for id 0 take the front item, so [System] must go in before any
    // other script.
    list.push_back(std::make_unique<SystemCommandFile>());
    RegisterTermSubTask(&TerminateAllCommandFiles);
    RegisterOptionKey("ScriptIncludeDirs", reinterpret_cast<uint8_t*>(ScriptIncludeDirs), sizeof ScriptIncludeDirs);
    RegisterOptionKey("ScriptDefines", reinterpret_cast<uint8_t*>(ScriptDefines), sizeof ScriptDefines);
    InstallNeighbourServices();
    ScriptWindowHooks& windows = ScriptWindows();
    windows.pump = &ShowRunningState;
    windows.showRunning = &ShowRunningIndicator;
    windows.runEnded = &ScriptRunEnded;
}

void ExitScriptEngine()
{
    ReleaseScriptCompiler();
    ReleaseScriptLibraries();
    // [System] and its built-ins stay for a program that starts again in the same process.
    TerminateAllCommandFiles();
}
