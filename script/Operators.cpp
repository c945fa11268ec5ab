// What APPLY and RETURN call out to: the complete assignment and element load, the call with its
// argument binding, RETURN, and the symbol lookups of the interpreter.
#include "script/Interpreter.h"
#include "script/OperatorCore.h"
#include "script/RunControl.h"

#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace {

using namespace script_ops;

// The value an operand stands for: a scalar's, or an indexed element's (with the bounds test).
[[gnu::always_inline]] inline void LoadValue(OperandInStack& o)
{
    if (o.kind == SC_SCALAR && o.symbol) {
        o.value = ValueOf(*o.symbol);
        o.type = o.symbol->type;
    } else if (o.kind == SC_ARRAY && o.symbol && o.index != pro::kNoIndex) {
        uint16_t count = CountOf(*o.symbol);
        if (count == 0) {
            ReportScriptMessage(6802, o.symbol->name);
            o.value = 0;
            return;
        }
        if (o.index > count - 1) {
            ReportScriptMessage(5287, unsigned(o.index), o.symbol->name, unsigned(count - 1));
            o.index = 0;
        }
        o.value = ElementOf(*o.symbol, o.index);
        o.type = o.symbol->type;
    }
}

} // namespace

void LoadOperandValue(OperandInStack& o)
{
    LoadValue(o);
}

void AssignOperand(OperandInStack& l, const OperandInStack& r)
{
    if (l.kind == SC_SCALAR && l.symbol) {
        StoreValue(*l.symbol, 0, r.value);
        l.value = r.value;
    } else if (l.kind == SC_ARRAY && l.symbol) {
        if (r.kind == pro::kOperandLiteral) {
            CommandFile* owner = r.literalOwner;
            if (!owner || r.type >= owner->initData.size())
                return;
            const InitString& block = owner->initData[r.type];
            uint32_t bytes = uint32_t(GetBaseTypeSize(block.type)) * block.count;
            if (bytes > block.data.size())
                bytes = static_cast<uint32_t>(block.data.size());
            // SetBlock keeps the copy inside the array's storage.
            l.symbol->SetBlock(static_cast<uint16_t>(bytes > UINT16_MAX ? UINT16_MAX : bytes), block.data.data());
        } else {
            l.symbol->SetElement(&r.value, l.index);
            l.value = r.value;
        }
    } else {
        ReportScriptMessage(5284, unsigned(l.kind));
    }
}

// ---- Frames -------------------------------------------------------------------------------

namespace {

// A parameter that takes an argument's value converted to its own type.
bool IsScalarParameter(const CFSymbol& parameter)
{
    return parameter.cls == SC_SCALAR && parameter.type != BT_VARARGS && parameter.type != BT_VOID;
}

// An argument that stands for a value: a scalar, a value or an array's element.
bool IsValueArgument(const OperandInStack& argument)
{
    return argument.kind == SC_SCALAR || argument.kind == pro::kOperandValue ||
           (argument.kind == SC_ARRAY && argument.index != pro::kNoIndex);
}

} // namespace

void CScope::CountScalars() const
{
    allScalars = std::all_of(symbols.begin(), symbols.end(),
                             [](const std::unique_ptr<CFSymbol>& symbol) { return IsScalarParameter(*symbol); });
    scalarsCounted = symbols.size();
}

namespace {

// The blocks of plain locals that ended, emptied, for the next calls' locals: binding an
// argument then allocates nothing. Only plain symbols go here, so every block has their size.
struct SpareSymbols {
    static constexpr size_t kMost = 64;
    std::vector<void*> blocks;
    SpareSymbols() { blocks.reserve(kMost); }
    ~SpareSymbols()
    {
        for (void* block : blocks)
            ::operator delete(block);
    }
    SpareSymbols(const SpareSymbols&) = delete;
    SpareSymbols& operator=(const SpareSymbols&) = delete;
};
SpareSymbols g_spareSymbols;

// A copy of the symbol for a frame, in a spare block when one is there.
std::unique_ptr<CFSymbol> CopyForLocal(const CFSymbol& symbol)
{
    if (g_spareSymbols.blocks.empty() || !IsPlainSymbol(symbol))
        return symbol.Clone();
    void* block = g_spareSymbols.blocks.back();
    g_spareSymbols.blocks.pop_back();
    try {
        return std::unique_ptr<CFSymbol>(::new (block) CFSymbol(symbol));
    } catch (...) {
        g_spareSymbols.blocks.push_back(block);
        throw;
    }
}

// A new local as a copy of the symbol, where the frame has none to take again.
[[gnu::noinline]] std::unique_ptr<CFSymbol> NewLocal(const CFSymbol& symbol)
{
    std::unique_ptr<CFSymbol> local = CopyForLocal(symbol);
    if (IsPlainSymbol(symbol))
        local->plainClass = 1; // a copy of a plain symbol is one
    return local;
}

// What a copy of the symbol would hold, given to a kept local of that name without storage.
[[gnu::always_inline]] inline void CopyFields(CFSymbol& local, const CFSymbol& symbol)
{
    local.cls = symbol.cls;
    local.type = symbol.type;
    local.storageClass = symbol.storageClass;
    local.count = symbol.count;
    local.scopeIndex = symbol.scopeIndex;
    local.ownsStorage = symbol.ownsStorage;
    local.scriptId = symbol.scriptId;
    local.value = symbol.value;
    local.readOnly = symbol.readOnly;
    local.minCount = symbol.minCount;
}

// The next local of the frame as a copy of the symbol. The local that stood in its place in the
// frame's last call is taken again when both are plain and have one name: it then gets every field
// as a copy would (it holds no storage any more), and the name it has already.
[[gnu::always_inline]] inline std::unique_ptr<CFSymbol> NextLocal(StackFrame& frame, const CFSymbol& symbol)
{
    const size_t at = frame.locals.size();
    if (at < frame.endedLocals.size() && frame.endedLocals[at] && IsPlainSymbol(symbol) &&
        frame.endedLocals[at]->name == symbol.name) {
        std::unique_ptr<CFSymbol> local = std::move(frame.endedLocals[at]);
        CopyFields(*local, symbol);
        return local;
    }
    return NewLocal(symbol);
}

// Ends the locals of a frame; the blocks of plain ones are kept.
void EndLocals(std::vector<std::unique_ptr<CFSymbol>>& locals)
{
    for (auto& local : locals) {
        if (!local || g_spareSymbols.blocks.size() >= SpareSymbols::kMost || !IsPlainSymbol(*local))
            continue;
        CFSymbol* symbol = local.release();
        symbol->~CFSymbol();
        g_spareSymbols.blocks.push_back(symbol);
    }
    locals.clear();
}

} // namespace

void StackFrame::BindArgument(const OperandInStack& argument, const CFSymbol& parameter)
{
    OperandInStack a = argument;
    if (a.kind == SC_ARRAY && a.index != pro::kNoIndex)
        a.kind = pro::kOperandValue;
    std::unique_ptr<CFSymbol> local = NextLocal(*this, parameter);
    local->value = a.value;
    if (parameter.cls != SC_ARRAY && parameter.type != BT_VARARGS)
        local->value = ConvertToType(parameter.type, a.type, a.value);
    if (parameter.type == BT_VARARGS || parameter.type == BT_VOID) {
        local->type = a.type;
        local->cls = a.kind == pro::kOperandLiteral ? uint16_t(SC_ARRAY) : uint16_t(a.kind);
    }
    if (a.kind == SC_ARRAY && a.symbol)
        local->count = a.symbol->GetCount();
    if (local->cls == SC_ARRAY) {
        if (a.kind == pro::kOperandLiteral) {
            CommandFile* owner = a.literalOwner;
            if (owner && argument.type < owner->initData.size()) {
                const InitString& block = owner->initData[argument.type];
                local->type = block.type;
                uint32_t bytes = uint32_t(GetBaseTypeSize(block.type)) * block.count;
                if (local->count == 0)
                    local->count = block.count;
                // A parameter of a declared size gets storage for all of it: the literal at the
                // start, zeros after it, as an array of that size initialised with it.
                const uint32_t declared = uint32_t(GetBaseTypeSize(block.type)) * local->count;
                local->Allocate(declared > bytes ? declared : bytes);
                std::memcpy(local->data, block.data.data(), bytes < block.data.size() ? bytes : block.data.size());
            } else {
                local->Allocate(0);
            }
        } else if (a.kind == SC_ARRAY && a.symbol) {
            local->Share(a.symbol->Data(), a.symbol->Data() ? a.symbol->DataBytes() : 0);
            local->value = a.symbol->GetValue();
        } else {
            // A value where an array is expected shares nothing.
            local->Share(nullptr, 0);
            local->count = 0;
        }
    }
    locals.push_back(std::move(local));
}

void StackFrame::AddLocals(size_t from)
{
    if (!scope)
        return;
    for (size_t i = from; i < scope->symbols.size(); ++i) {
        const CFSymbol& symbol = *scope->symbols[i];
        if (symbol.type == BT_VARARGS)
            continue;
        std::unique_ptr<CFSymbol> local = NextLocal(*this, symbol);
        if (local->cls == SC_ARRAY)
            local->Allocate(uint32_t(::StorageSize(local->type)) * local->count);
        locals.push_back(std::move(local));
    }
}

namespace {

// The argument slots from here on hold zeros (all may be set before the first call).
size_t g_argSlotsSet = 64;

// Frames of ended calls, emptied, for the next calls: a call then allocates nothing for its frame,
// its locals list or its stacks. While a built-in runs no frame goes back, so that no new call can
// get the address of the built-in's own frame (which the call compares after the built-in).
constexpr size_t kFramePoolSize = 16;
std::vector<std::unique_ptr<StackFrame>> g_framePool;
int g_builtinsRunning = 0;

std::unique_ptr<StackFrame> TakeFrame()
{
    if (g_framePool.empty())
        return std::make_unique<StackFrame>();
    std::unique_ptr<StackFrame> frame = std::move(g_framePool.back());
    g_framePool.pop_back();
    return frame;
}

// Ends the frame: its locals go now, as they would with the frame; the frame itself may be kept.
void ReleaseFrame(std::unique_ptr<StackFrame> frame)
{
    if (g_builtinsRunning > 0 || g_framePool.size() >= kFramePoolSize)
        return;
    // The plain locals stay with the frame for its next call, their storage given up now; every
    // other goes.
    if (!frame->endedLocals.empty())
        EndLocals(frame->endedLocals);
    bool whole = true;
    for (auto& local : frame->locals) {
        if (!IsPlainSymbol(*local)) {
            local.reset();
            whole = false;
            continue;
        }
        if (local->data) {
            if (local->ownsStorage)
                std::free(local->data);
            local->data = nullptr;
            local->dataBytes = 0;
        }
        local->ownsStorage = 1;
    }
    frame->endedLocals.swap(frame->locals);
    frame->endedScope = whole ? frame->scope : nullptr;
    frame->endedGeneration = g_publicsGeneration;
    frame->operands.clear();
    frame->operators.clear();
    // The call that takes the frame again sets every other field.
    frame->scope = nullptr;
    g_framePool.push_back(std::move(frame));
}

} // namespace

bool CallFunction(CommandFile* script, StackFrame& caller)
{
    InterpreterContext& ctx = Interp();
    auto& operands = caller.operands;
    uint32_t argc = operands.back().value;
    if (operands.size() < size_t(argc) + 2) {
        ReportScriptMessage(6805);
        return false;
    }
    const size_t functionAt = operands.size() - 2 - argc;
    OperandInStack& function = operands[functionAt];
    if (function.kind != SC_FUNCTION || !function.symbol) {
        ReportScriptMessage(6801);
        return false;
    }
    if (script->callStack.size() >= kMaxCallDepth) {
        ReportScriptMessage(6803, unsigned(script->callStack.size()));
        return false;
    }
    CFSymbol* symbol = function.symbol;
    CommandFile* owner = FindCommandFileById(symbol->scriptId);
    if (!owner || symbol->scopeIndex >= owner->scopes.size()) {
        ReportScriptMessage(6801);
        return false;
    }
    CScope* scope = owner->scopes[symbol->scopeIndex].get();

    std::unique_ptr<StackFrame> frame = TakeFrame();
    frame->scope = scope;
    frame->context = ctx.lookupScript;
    frame->running = script;
    frame->frameScriptId = scope->scriptId;
    frame->returnOwnerId = script->codeOwnerId;
    frame->returnPosition = static_cast<uint16_t>(script->pc + pro::kLength<pro::OP_APPLY>);

    // A scalar argument for a scalar parameter of its own type class, the common case, binds as
    // below: to the parameter's copy, the value converted to its type.
    auto bindsAsScalar = [](const CFSymbol& parameter, const OperandInStack& argument) {
        return IsScalarParameter(parameter) && IsValueArgument(argument);
    };
    // A frame that the same function's last call ended with all its locals kept, each made from the
    // parameter at its place, takes them again in place when every argument binds as a scalar.
    size_t p = 0;
    uint32_t bound = 0;
    if (frame->endedScope == scope && frame->endedGeneration == g_publicsGeneration &&
        frame->endedLocals.size() == argc && argc == scope->symbols.size() && scope->AllScalars()) {
        const OperandInStack* const arguments = &operands[functionAt + 1];
        bool scalars = true;
        for (uint32_t i = 0; i < argc && scalars; ++i)
            scalars = IsValueArgument(arguments[i]);
        if (scalars) {
            const size_t slots = symbol->scriptId == 0 ? std::size(ctx.argWords) : 0;
            frame->locals.swap(frame->endedLocals);
            for (uint32_t i = 0; i < argc; ++i) {
                const CFSymbol& parameter = *scope->symbols[i];
                CFSymbol& local = *frame->locals[i];
                CopyFields(local, parameter);
                local.value = ConvertToType(parameter.type, arguments[i].type, arguments[i].value);
                // A built-in's argument slot, as it is filled below.
                if (i < slots) {
                    ctx.argWords[i] = local.value;
                    ctx.argPointers[i] = nullptr;
                }
            }
            bound = argc;
            p = argc;
        }
    }
    for (uint32_t i = bound; i < argc; ++i) {
        const OperandInStack& argument = operands[functionAt + 1 + i];
        if (p >= scope->symbols.size())
            break; // more arguments than parameters: the rest are not bound
        const CFSymbol& parameter = *scope->symbols[p];
        // What BindArgument makes of it, without its other cases.
        if (bindsAsScalar(parameter, argument)) {
            std::unique_ptr<CFSymbol> local = NextLocal(*frame, parameter);
            local->value = ConvertToType(parameter.type, argument.type, argument.value);
            frame->locals.push_back(std::move(local));
            ++p;
            continue;
        }
        if (parameter.cls == SC_ARRAY && !parameter.readOnly && argument.symbol && argument.symbol->readOnly) {
            // An array that cannot be passed whole at all refuses itself when its storage is
            // asked for, as it does for a built-in; that says more than a refusal to write it.
            const bool whole = argument.kind == SC_ARRAY && argument.index == pro::kNoIndex;
            if (whole && !argument.symbol->Data() && !script->active)
                return false;
            ReportScriptMessage(5283);
            return false;
        }
        frame->BindArgument(argument, parameter);
        const CFSymbol& local = *frame->locals.back();
        if (local.cls == SC_ARRAY && local.count < parameter.minCount) {
            ReportScriptMessage(5250, unsigned(local.count), unsigned(parameter.minCount));
            return false;
        }
        if (parameter.type != BT_VARARGS)
            ++p;
    }
    if (argc < scope->symbols.size())
        frame->AddLocals(argc);
    frame->savedCode = script->code;
    frame->savedCodeSize = script->codeLimit;
    operands.SetTop(operands.Base() + functionAt + 1);
    StackFrame* callee = frame.get();
    script->callStack.push_back(std::move(frame));

    if (scope->scriptId == symbol->scriptId && scope->scriptId != script->id) {
        // The code owner is the function's script, found above.
        script->codeOwnerId = scope->scriptId;
        ctx.lookupScript = owner;
        script->code = owner->ownCode.data();
        script->codeLimit = owner->CodeSize();
    } else {
        SetCodeOwner(script, scope->scriptId);
    }
    script->pc = scope->start;

    if (symbol->scriptId == 0) {
        auto* builtin = typeid(*symbol) == typeid(CFSysFunc) ? static_cast<CFSysFunc*>(symbol) : dynamic_cast<CFSysFunc*>(symbol);
        ctx.currentBuiltin = symbol;
        // Readers may look past the call's own arguments and must find zeros there: fill the
        // slots this call has and clear only those an earlier call left set.
        const size_t count = std::min<size_t>(callee->locals.size(), std::size(ctx.argWords));
        for (size_t i = std::min<size_t>(bound, count); i < count; ++i) {
            CFSymbol* local = callee->locals[i].get();
            ctx.argWords[i] = ValueOf(*local);
            ctx.argPointers[i] = local->cls == SC_ARRAY ? local->Data() : nullptr;
        }
        for (size_t i = count; i < g_argSlotsSet; ++i) {
            ctx.argWords[i] = 0;
            ctx.argPointers[i] = nullptr;
        }
        g_argSlotsSet = count;
        uint32_t result = 0;
        {
            struct Running {
                Running() { ++g_builtinsRunning; }
                ~Running() { --g_builtinsRunning; }
            } running;
            result = builtin && builtin->handler ? builtin->handler(*callee) : 0;
        }
        if (script->destroyed)
            return true;
        if (symbol->type != BT_VOID && !script->callStack.empty() && script->callStack.back().get() == callee) {
            OperandInStack operand;
            operand.kind = SC_SCALAR;
            operand.type = symbol->type;
            operand.value = result;
            callee->operands.push_back(operand);
        }
    } else {
        ctx.currentPosition = script->pc;
    }
    return true;
}

void ReturnFromFrame(CommandFile* script)
{
    if (script->callStack.empty()) {
        ReportScriptErrorText(0, "Caller stack underflow");
        return;
    }
    StackFrame& top = *script->callStack.back();
    if (top.returnOwnerId == kOutermostFrame) {
        script->stopRequest = 1;
        return;
    }
    std::unique_ptr<StackFrame> frame = std::move(script->callStack.back());
    script->callStack.pop_back();
    if (!script->callStack.empty()) {
        StackFrame& caller = *script->callStack.back();
        if (!frame->operands.empty() && !caller.operands.empty()) {
            OperandInStack result = frame->operands.back();
            // A result that names a local of the ending frame keeps only its value.
            for (auto& local : frame->locals) {
                if (!result.symbol)
                    break;
                if (result.symbol == local.get()) {
                    result.symbol = nullptr;
                    result.kind = pro::kOperandValue;
                    result.index = pro::kNoIndex;
                    break;
                }
            }
            if (result.kind == SC_SCALAR && !result.symbol)
                result.kind = pro::kOperandValue;
            caller.operands.back() = result;
        }
        if (!caller.operators.empty())
            caller.operators.pop_back();
    }
    script->pc = frame->returnPosition;
    if (frame->returnOwnerId == script->id) {
        script->codeOwnerId = script->id;
        Interp().lookupScript = script;
        script->code = script->ownCode.data();
        script->codeLimit = script->CodeSize();
    } else {
        SetCodeOwner(script, frame->returnOwnerId);
    }
    ReleaseFrame(std::move(frame));
}

// ---- Lookups ------------------------------------------------------------------------------

CFSymbol* CommandFile::FindSymbol(CommandFile* script, const std::string& wanted)
{
    InterpreterContext& ctx = Interp();
    CFSymbol* found = nullptr;
    for (auto it = script->callStack.rbegin(); it != script->callStack.rend(); ++it) {
        StackFrame& frame = **it;
        if (frame.scope && (frame.scope->flags & pro::kBuiltinParameterScope))
            continue;
        CFSymbol* kept = nullptr;
        CScope* keptScope = nullptr;
        for (auto& local : frame.locals) {
            if (local->name != wanted || !ctx.lookupScript || local->scopeIndex >= script->scopes.size())
                continue;
            CScope* scope = script->scopes[local->scopeIndex].get();
            if (!scope->Contains(script->pc))
                continue;
            if (!kept || (keptScope->start <= scope->start && scope->end <= keptScope->end)) {
                kept = local.get();
                keptScope = scope;
            }
        }
        if (kept)
            found = kept;
    }
    if (found)
        return found;
    if (ctx.lookupScript)
        for (auto& symbol : script->fileStatics)
            if (symbol->name == wanted)
                return symbol.get();
    return FindPublicSymbol(wanted);
}

CScope* CommandFile::InnermostScope(CommandFile* script)
{
    CScope* best = nullptr;
    uint16_t position = Interp().currentPosition;
    for (auto& scope : script->scopes) {
        if (!scope->Contains(position))
            continue;
        if (!best || (best->start <= scope->start && scope->end <= best->end))
            best = scope.get();
    }
    return best;
}

CScope* CommandFile::FunctionScope(CommandFile* script)
{
    if (script->id == 0)
        return nullptr;
    uint16_t position = Interp().currentPosition;
    for (auto& scope : script->scopes)
        if (scope->parent == pro::kNoScope && scope->Contains(position))
            return scope.get();
    return nullptr;
}
