// The shell's own built-ins (ending the program) and the binding of every table row to the
// handler its family gives it.
#include "script/builtins/Builtins.h"

#include "frame/main/ApWindow.h"
#include "script/RunControl.h"
#include "script/builtins/HandlerFamilies.h"

#include "script/pcode/ProFormat.h"

#include <QMetaObject>
#include <cstring>
#include <vector>

namespace {

// Without a main window the call does nothing, and the script gets 0 either way.
uint32_t ExitProgramBuiltin(StackFrame&)
{
    // The ordinary close sequence, once the running step has returned.
    if (ApWindow* window = MainWindow())
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    return 0;
}

// Stands in for a handler that FamilyHandler cannot find, so a table row never carries a null
// pointer: the script that calls it gets error 6806 and the result 0.
uint32_t NotAvailable(StackFrame&)
{
    RaiseBuiltinError(6806);
    return 0;
}

// Each name must equal the handler token of its table row, since FamilyHandler compares the
// strings exactly.
constexpr NamedHandler kHandlers[] = {
    {"Bi_ExitProgram", &ExitProgramBuiltin},
};

// ORDER FAMILIES
constexpr std::span<const NamedHandler> (*kFamilies[])() = {
    &ShellHandlers, &FormatHandlers, &MathHandlers, &CLibHandlers, &TargetHandlers,
    &ProgramLoadHandlers, &ScriptControlHandlers, &StepHandlers, &SystemHandlers, &PortHandlers,
    &LibraryHandlers, &WindowHandlers, &EditorHandlers,
};

} // namespace

// Searches the families in the order of kFamilies and takes the first match, so a name present in
// two families gets the earlier one's handler. Null means that no family has the name.
BuiltinHandler FamilyHandler(const char* name)
{
    for (auto family : kFamilies)
        for (const NamedHandler& h : family())
            if (std::strcmp(h.name, name) == 0)
                return h.handler;
    return nullptr;
}

std::span<const NamedHandler> ShellHandlers()
{
    return kHandlers;
}

const ShellTable& ShellTableRows()
{
    using namespace pro;
    // Built once, on the first call, by expanding BuiltinTable.inc with the macros below. The
    // handler column is kept as text, to be looked up later by name, and the PROGRAMMER rows
    // expand to nothing.
    static const ShellTable table = [] {
        ShellTable t;
#define VAL(type) BuiltinParameter{1, BT_##type, 0, 0}
#define ARR(type, minimum) BuiltinParameter{2, BT_##type, 0, minimum}
#define WARR(type, minimum) BuiltinParameter{2, BT_##type, 1, minimum}
#define OFF BuiltinParameter{1, BT_INT, 0, 0}
#define MORE BuiltinParameter{1, BT_VARARGS, 0, 0}
#define PROGRAMMER_FUNCTION(name, result, handler, ...)
#define PROGRAMMER_VARIABLE(name, cls, type, count, handler, access)
#define BUILTIN_FUNCTION(name, result, handler, ...) \
    t.functions.push_back({#name, BT_##result, #handler, {__VA_ARGS__}});
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access) \
    t.variables.push_back({#name, SC_##cls, BT_##type, count, #handler, static_cast<uint8_t>(access)});
#include "script/builtins/BuiltinTable.inc"
#undef BUILTIN_VARIABLE
#undef BUILTIN_FUNCTION
#undef VAL
#undef ARR
#undef WARR
#undef OFF
#undef MORE
        return t;
    }();
    return table;
}

const BuiltinFunction* ShellBuiltinFunctions()
{
    // Both vectors are static because the returned rows hold raw pointers into these parameter
    // lists.
    static std::vector<std::vector<BuiltinParameter>> parameters;
    static std::vector<BuiltinFunction> functions;
    // The closing row keeps the list from being empty after the first call, so it is filled only
    // once.
    if (functions.empty()) {
        const auto& rows = ShellTableRows().functions;
        parameters.reserve(rows.size());
        for (const ShellTable::FunctionRow& row : rows) {
            parameters.push_back(row.parameters);
            // The all-zero entry ends the list, so two parameters give three entries. It must be
            // added before data() is taken below, as push_back may move the storage.
            parameters.back().push_back({0, 0, 0, 0});
            // A row whose handler no family has yet answers "not available".
            BuiltinHandler handler = FamilyHandler(row.handler);
            functions.push_back({row.name, row.result, handler ? handler : &NotAvailable, parameters.back().data()});
        }
        // A null name marks the end for callers, who get no count.
        functions.push_back({nullptr, 0, nullptr, nullptr});
    }
    return functions.data();
}
