// The scripts' built-ins for expressions in the shell's expression language, the waits on an
// expression or a memory access, and starting, debugging and ending scripts.
#include "script/builtins/BuiltinsScriptControl.h"

#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/HandlerFamilies.h"
#include "script/builtins/ShellVariables.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kAnySpace = 0xFFFF;
constexpr size_t kMaxScriptPath = 259;

// The text of an array argument up to its terminator or, unterminated, up to the array's end:
// never a byte past the array.
std::string TextArg(uint16_t index, StackFrame& frame)
{
    return index < frame.locals.size() ? std::string(StringArg(index, frame)) : std::string();
}

float AsFloat(uint64_t slot)
{
    return std::bit_cast<float>(static_cast<uint32_t>(slot));
}

bool IsFloatType(uint16_t type)
{
    return type >= 9 && type <= 11;
}

uint32_t Expr(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const Neighbour::ExprValue r = Neighbour::EvalExpression(TextArg(0, frame).c_str(), '\0');
    if (r.error) {
        RaiseBuiltinError(r.error);
        return 0;
    }
    if (!IsFloatType(r.type))
        return static_cast<uint32_t>(r.value);
    // Truncated toward zero; a value beyond 32 bits (or none at all) has no integer to give.
    const double d = AsFloat(r.value);
    if (!std::isfinite(d) || d <= -2147483649.0 || d >= 4294967296.0)
        return 0;
    return d < 0 ? static_cast<uint32_t>(static_cast<int32_t>(d)) : static_cast<uint32_t>(d);
}

uint32_t FloatExpr(StackFrame& frame)
{
    const Neighbour::ExprValue r = Neighbour::EvalExpression(TextArg(0, frame).c_str(), '\0');
    if (r.error) {
        RaiseBuiltinError(r.error);
        return 0;
    }
    if (IsFloatType(r.type))
        return static_cast<uint32_t>(r.value);
    return std::bit_cast<uint32_t>(static_cast<float>(static_cast<uint32_t>(r.value)));
}

uint32_t AddrExpr(StackFrame& frame)
{
    const uint32_t address = Neighbour::EvalAddress(TextArg(0, frame).c_str(), static_cast<int16_t>(kAnySpace), 1);
    if (Neighbour::ExprErrorFlag && Neighbour::LastExprError) {
        RaiseBuiltinError(Neighbour::LastExprError);
        return 0;
    }
    return address;
}

// ---- Waits ----------------------------------------------------------------------------------

void WaitWith(StackFrame& frame, WaitPredicate predicate)
{
    frame.running->waitPredicate = predicate;
    frame.running->state = ScriptState::Waiting;
}

// The wait's private copy of its expression, terminated.
void StoreWaitText(CommandFile* script, const std::string& text)
{
    script->waitData.assign(text.begin(), text.end());
    script->waitData.push_back(0);
}

// The stored expression evaluated with the chip's access error cleared first; valid when
// neither the evaluation nor a read of the chip failed.
Neighbour::ExprValue EvaluateWaitText(CommandFile* script, bool& valid)
{
    ClearChipAccessError();
    const char* text = script->waitData.empty() ? "" : reinterpret_cast<const char*>(script->waitData.data());
    const Neighbour::ExprValue r = Neighbour::EvalExpression(text, '\0');
    valid = r.error == 0 && GetChipAccessError() == 0;
    return r;
}

bool ExpressionTrue(CommandFile* script)
{
    bool valid = false;
    const Neighbour::ExprValue r = EvaluateWaitText(script, valid);
    return valid && static_cast<uint32_t>(r.value) != 0;
}

// True only for a change between two valid values: the first valid value sets the baseline.
bool ExpressionChanged(CommandFile* script)
{
    bool valid = false;
    const uint32_t value = static_cast<uint32_t>(EvaluateWaitText(script, valid).value);
    const uint32_t oldValue = script->waitValue;
    const bool oldValid = script->previousValid != 0;
    script->waitValue = value;
    script->previousValid = valid ? 1 : 0;
    return value != oldValue && oldValid && valid;
}

bool MemoryAccessed(CommandFile* script)
{
    auto& records = MemoryAccessRecords();
    for (const MemoryAccessRecord& record : records) {
        if (record.type == 0)
            break;
        if (record.first <= script->waitLast && script->waitFirst <= record.last && record.space == script->waitSpace &&
            (record.type & script->waitAccessMask) != 0) {
            ShellVariableValues& shown = ShellValues();
            shown.lastMemAccAddr = record.first;
            shown.lastMemAccAddrSpace = record.space;
            shown.lastMemAccLen = static_cast<int16_t>(record.last - record.first + 1);
            shown.lastMemAccType = record.type;
            records.front().type = 0;
            return true;
        }
    }
    return false;
}

uint32_t WaitExprTrue(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    StoreWaitText(frame.running, TextArg(0, frame));
    WaitWith(frame, &ExpressionTrue);
    return 0;
}

uint32_t WaitExprChange(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    StoreWaitText(frame.running, TextArg(0, frame));
    ExpressionChanged(frame.running);
    WaitWith(frame, &ExpressionChanged);
    return 0;
}

uint32_t WaitMemoryAccess(StackFrame& frame)
{
    const uint32_t address = ArgWord(0);
    const uint16_t space = static_cast<uint16_t>(ArgWord(1));
    if (!::CheckScriptAddress(space, address))
        return 0;
    CommandFile* script = frame.running;
    script->waitFirst = address;
    script->waitLast = address + static_cast<uint32_t>(static_cast<int16_t>(ArgWord(2))) - 1;
    script->waitSpace = static_cast<uint8_t>(space);
    script->waitAccessMask = static_cast<uint8_t>(ArgWord(3));
    WaitWith(frame, &MemoryAccessed);
    return 0;
}

// ---- Scripts --------------------------------------------------------------------------------

// The operator's controls take over: without a script source window the script simply rests.
uint32_t Debug(StackFrame& frame)
{
    if (ScriptWindows().attachToSourceWindow)
        ScriptWindows().attachToSourceWindow(frame.running);
    frame.running->state = ScriptState::Stopped;
    return 0;
}

// A script's name: its file's base name, without directory and extension.
std::string ScriptNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/:");
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    return base;
}

uint32_t ExecScript(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame) || !CheckStringArg(2, frame))
        return 0;
    const std::string path = TextArg(0, frame), includes = TextArg(1, frame), defines = TextArg(2, frame);
    const uint16_t debug = static_cast<uint16_t>(ArgWord(3));
    const uint16_t mode = static_cast<uint16_t>(ArgWord(4));
    if (CommandFile* loaded = FindCommandFile(ScriptNameOf(path))) {
        if (mode == 1) {
            // A script restarting itself ends here; its new run follows when this one has unwound.
            RestartCommandFile(loaded, loaded == frame.running);
            return 0;
        }
        if (mode == 2)
            return 0;
    }
    // A script that is loaded already is refused there, with its message.
    RunCommandFile(path, includes, defines, debug);
    return 0;
}

uint32_t GetScriptFileName(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    CommandFile* script = FindCommandFile(TextArg(0, frame));
    std::string path = script && !script->sources.empty() ? script->sources.front().path : std::string();
    CFSymbol* result = ArgArray(1, frame);
    uint8_t* data = result ? result->Data() : nullptr;
    const size_t room = result ? ArrayBytes(*result) : 0;
    if (!data || room == 0)
        return 0;
    path.resize(std::min({path.size(), kMaxScriptPath, room - 1}));
    std::memcpy(data, path.c_str(), path.size() + 1);
    return 0;
}

uint32_t TerminateScript(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    CommandFile* script = FindCommandFile(TextArg(0, frame));
    // [System] holds the built-ins and is never ended.
    if (!script || script->id == 0)
        return 0;
    script->stopRequest = 1;
    CommandFile::Terminate(script);
    return 0;
}

uint32_t TerminateAllScripts(StackFrame& frame)
{
    const auto& list = LoadedScripts();
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].get() != frame.running)
            list[i]->stopRequest = 1;
    ::PollWaitingScripts();
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_Expr", &Expr},
    {"Bi_FloatExpr", &FloatExpr},
    {"Bi_AddrExpr", &AddrExpr},
    {"Bi_WaitExprTrue", &WaitExprTrue},
    {"Bi_WaitExprChange", &WaitExprChange},
    {"Bi_WaitMemoryAccess", &WaitMemoryAccess},
    {"Bi_Debug", &Debug},
    {"Bi_ExecScript", &ExecScript},
    {"Bi_GetScriptFileName", &GetScriptFileName},
    {"Bi_TerminateScript", &TerminateScript},
    {"Bi_TerminateAllScripts", &TerminateAllScripts},
};

} // namespace

std::vector<MemoryAccessRecord>& MemoryAccessRecords()
{
    static std::vector<MemoryAccessRecord> records;
    return records;
}

std::span<const NamedHandler> ScriptControlHandlers()
{
    return kHandlers;
}
