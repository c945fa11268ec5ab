// The shell's built-ins that this edition's scripts have so far: formatted output to the
// console, buffered file streams and ending the program.
#include "script/builtins/Builtins.h"

#include "common/Message.h"
#include "common/Paths.h"
#include "frame/ApWindow.h"
#include "frame/ConsoleWindow.h"
#include "frame/DoMessage.h"
#include "frame/WindowList.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/HandlerFamilies.h"

#include "script/pcode/ProFormat.h"

#include <QMetaObject>
#include <cstring>
#include <vector>

namespace {

bool ConsoleIsOpen()
{
    for (KindedWindow* window : KindLookupWindows())
        if (window->WindowKind() == 7)
            return true;
    return false;
}

uint32_t Printf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string text = FormatScriptArgs(0, frame);
    if (MainWindow() && !ConsoleIsOpen())
        OpenConsoleWindow();
    DoMessage("us", EscapePercent(text));
    return 0;
}

uint32_t Fopen(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    std::string path(StringArg(0, frame));
    std::string mode(StringArg(1, frame));
    std::FILE* stream = OpenPath(path, mode.c_str());
    if (!stream)
        return 0;
    return RegisterScriptStream(stream, frame.running);
}

uint32_t Fprintf(StackFrame& frame)
{
    std::FILE* stream = CheckFileStream(Interp().argWords[0]);
    if (!stream || !CheckStringArg(1, frame))
        return 0;
    std::string text = FormatScriptArgs(1, frame);
    size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    return written == text.size() ? static_cast<uint32_t>(written) : uint32_t(-1);
}

uint32_t Fclose(StackFrame&)
{
    uint32_t id = Interp().argWords[0];
    if (!CheckFileStream(id))
        return 0;
    return CloseScriptStream(id) ? 0 : uint32_t(-1);
}

uint32_t ExitProgramBuiltin(StackFrame&)
{
    // The ordinary close sequence, once the running step has returned.
    if (ApWindow* window = MainWindow())
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    return 0;
}

uint32_t NotAvailable(StackFrame&)
{
    RaiseBuiltinError(6806);
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_ExitProgram", &ExitProgramBuiltin},
    {"Bi_printf", &Printf},
    {"Bi_fclose", &Fclose},
    {"Bi_fopen", &Fopen},
    {"Bi_fprintf", &Fprintf},
};

// ORDER FAMILIES
constexpr std::span<const NamedHandler> (*kFamilies[])() = {
    &ShellHandlers, &FormatHandlers, &MathHandlers, &CLibHandlers, &TargetHandlers,
    &ProgramLoadHandlers, &ScriptControlHandlers, &StepHandlers, &SystemHandlers, &PortHandlers,
    &LibraryHandlers, &WindowHandlers, &EditorHandlers,
};

// A table row whose handler no family has yet answers "not available".
BuiltinHandler HandlerNamed(const char* name)
{
    for (auto family : kFamilies)
        for (const NamedHandler& h : family())
            if (std::strcmp(h.name, name) == 0)
                return h.handler;
    return &NotAvailable;
}

} // namespace

std::span<const NamedHandler> ShellHandlers()
{
    return kHandlers;
}

const ShellTable& ShellTableRows()
{
    using namespace pro;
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
    static std::vector<std::vector<BuiltinParameter>> parameters;
    static std::vector<BuiltinFunction> functions;
    if (functions.empty()) {
        const auto& rows = ShellTableRows().functions;
        parameters.reserve(rows.size());
        for (const ShellTable::FunctionRow& row : rows) {
            parameters.push_back(row.parameters);
            parameters.back().push_back({0, 0, 0, 0});
            functions.push_back({row.name, row.result, HandlerNamed(row.handler), parameters.back().data()});
        }
        functions.push_back({nullptr, 0, nullptr, nullptr});
    }
    return functions.data();
}
