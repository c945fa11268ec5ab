// APPLY: the operator handlers with their exact per-type semantics, the call with its argument
// binding, RETURN, and the symbol lookups of the interpreter.
#include "script/Interpreter.h"
#include "script/RunControl.h"

#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <cstring>

namespace {

struct OperatorRow {
    uint8_t mode;
    bool unary;
};

constexpr OperatorRow kOperators[] = {
#define PCODE_OPERATOR(name, code, mode, unary) {mode, unary},
#include "script/pcode/Opcodes.inc"
};
constexpr uint8_t kOperatorCount = sizeof kOperators / sizeof kOperators[0];

enum OperatorCode : uint8_t {
#define PCODE_OPERATOR(name, code, mode, unary) OPR_##name = code,
#include "script/pcode/Opcodes.inc"
};

inline float AsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
inline bool Is16(uint16_t type)
{
    return type >= 3 && type <= 6;
}
inline uint32_t Low16(uint32_t high, uint32_t low)
{
    return (high & 0xFFFF0000u) | (low & 0xFFFFu);
}

// Mask of the bits that ! and ~ work on.
uint32_t TestMask(uint16_t type)
{
    if (type <= 2)
        return 0xFF;
    if (Is16(type))
        return 0xFFFF;
    return 0xFFFFFFFFu;
}

// A truth value of 1 or 0 is an int: kept as a float's bit pattern it would read as a
// denormal near 0 wherever it is converted (an assignment, an argument).
inline void FloatTruthIsInt(OperandInStack& l)
{
    if (l.type == 9)
        l.type = 6;
}

// A scalar's store: a plain symbol that may be written takes the value in place.
inline void StoreValue(CFSymbol& symbol, uint16_t index, uint32_t value)
{
    if (IsPlainSymbol(symbol) && !symbol.readOnly && symbol.cls != 2)
        symbol.value = value;
    else
        symbol.Set(index, value);
}

// An element's load, read from a plain symbol's storage as CFSymbol::GetElement does.
inline uint32_t ElementOf(CFSymbol& symbol, uint16_t index)
{
    if (!IsPlainSymbol(symbol))
        return symbol.GetElement(index);
    uint32_t size = GetBaseTypeSize(symbol.type);
    uint64_t offset = uint64_t(size) * index;
    uint32_t result = 0;
    if (symbol.data && offset + size <= symbol.dataBytes && size <= 4)
        result = LoadElement(symbol.data + offset, size);
    return result;
}

// The binary handlers: the left operand takes the result.
[[gnu::always_inline]] inline void Binary(uint8_t code, OperandInStack& l, const OperandInStack& r)
{
    const uint16_t t = l.type;
    const uint32_t a = l.value, b = r.value;
    switch (code) {
    case OPR_MUL:
        l.value = t == 9 ? FloatBits(AsFloat(a) * AsFloat(b)) : a * b;
        break;
    case OPR_DIV:
    case OPR_MOD: {
        const bool div = code == OPR_DIV;
        if (b == 0)
            break;
        if (t == 3 || t == 5) {
            if ((b & 0xFFFF) == 0) // a divisor that is zero in the 16 bits used
                break;
            uint32_t x = a & 0xFFFF, y = b & 0xFFFF;
            l.value = Low16(a, div ? x / y : x % y);
        } else if (t == 4 || t == 6) {
            int32_t x = int16_t(a & 0xFFFF), y = int16_t(b & 0xFFFF);
            if (y == 0)
                break;
            l.value = Low16(a, uint32_t(div ? x / y : x % y));
        } else if (t == 7) {
            l.value = div ? a / b : a % b;
        } else if (t == 8) {
            int32_t x = int32_t(a), y = int32_t(b);
            if (x == INT32_MIN && y == -1)
                l.value = div ? a : 0; // the one quotient that does not fit wraps
            else
                l.value = uint32_t(div ? x / y : x % y);
        } else if (t == 9 && div) {
            if (AsFloat(a) != 0.0f)
                l.value = FloatBits(AsFloat(a) / AsFloat(b));
        }
        break;
    }
    case OPR_ADD:
        l.value = t == 9 ? FloatBits(AsFloat(a) + AsFloat(b)) : a + b;
        break;
    case OPR_SUB:
        if (Is16(t))
            l.value = Low16(a, a - b);
        else if (t == 7 || t == 8)
            l.value = a - b;
        else if (t == 9)
            l.value = FloatBits(AsFloat(a) - AsFloat(b));
        break;
    case OPR_SHL:
        l.value = a << (b & 31);
        break;
    case OPR_SHR:
        l.value = a >> (b & 31);
        break;
    case OPR_LESS:
    case OPR_LESS_EQ:
    case OPR_GREATER:
    case OPR_GREATER_EQ: {
        int c; // -1, 0, 1
        if (t == 3 || t == 5) {
            uint32_t x = a & 0xFFFF, y = b & 0xFFFF;
            c = x < y ? -1 : x > y;
        } else if (t == 4 || t == 6) {
            int32_t x = int16_t(a & 0xFFFF), y = int16_t(b & 0xFFFF);
            c = x < y ? -1 : x > y;
        } else if (t == 7) {
            c = a < b ? -1 : a > b;
        } else if (t == 8) {
            c = int32_t(a) < int32_t(b) ? -1 : int32_t(a) > int32_t(b);
        } else if (t == 9) {
            float x = AsFloat(a), y = AsFloat(b);
            if (x != x || y != y) { // unordered: every comparison is false
                l.value = 0;
                break;
            }
            c = x < y ? -1 : x > y;
        } else {
            break;
        }
        bool result = code == OPR_LESS ? c < 0 : code == OPR_LESS_EQ ? c <= 0 : code == OPR_GREATER ? c > 0 : c >= 0;
        l.value = result;
        FloatTruthIsInt(l);
        break;
    }
    case OPR_EQUAL:
    case OPR_NOT_EQUAL: {
        bool equal;
        if (Is16(t))
            equal = (a & 0xFFFF) == (b & 0xFFFF);
        else if (t == 9)
            equal = AsFloat(a) == AsFloat(b);
        else
            equal = a == b;
        l.value = (code == OPR_EQUAL) == equal;
        FloatTruthIsInt(l);
        break;
    }
    case OPR_BIT_AND: l.value = a & b; break;
    case OPR_BIT_XOR: l.value = a ^ b; break;
    case OPR_BIT_OR: l.value = a | b; break;
    case OPR_LOGICAL_AND:
        l.value = t == 9 ? (AsFloat(a) != 0.0f && AsFloat(b) != 0.0f) : (a != 0 && b != 0);
        FloatTruthIsInt(l);
        break;
    case OPR_LOGICAL_OR:
        l.value = t == 9 ? !(AsFloat(a) == 0.0f && AsFloat(b) == 0.0f) : !(a == 0 && b == 0);
        FloatTruthIsInt(l);
        break;
    default:
        break;
    }
}

// The binary operator of a compound assignment (rows 35-44).
constexpr uint8_t kCompoundOf[10] = {OPR_MUL, OPR_DIV, OPR_MOD, OPR_ADD, OPR_SUB,
                                     OPR_SHL, OPR_SHR, OPR_BIT_AND, OPR_BIT_XOR, OPR_BIT_OR};

[[gnu::always_inline]] inline void Assign(OperandInStack& l, const OperandInStack& r)
{
    if (l.kind == 1 && l.symbol) {
        StoreValue(*l.symbol, 0, r.value);
        l.value = r.value;
    } else if (l.kind == 2 && l.symbol) {
        if (r.kind == pro::kOperandLiteral) {
            CommandFile* owner = r.literalOwner;
            if (!owner || r.type >= owner->initData.size())
                return;
            const InitString& block = owner->initData[r.type];
            uint32_t bytes = uint32_t(GetBaseTypeSize(block.type)) * block.count;
            if (bytes > block.data.size())
                bytes = static_cast<uint32_t>(block.data.size());
            // SetBlock keeps the copy inside the array's storage.
            l.symbol->SetBlock(static_cast<uint16_t>(bytes > 0xFFFF ? 0xFFFF : bytes), block.data.data());
        } else {
            l.symbol->SetElement(&r.value, l.index);
            l.value = r.value;
        }
    } else {
        ReportScriptMessage(5284, unsigned(l.kind));
    }
}

[[gnu::always_inline]] inline void IncDec(uint8_t code, OperandInStack& o)
{
    if (!o.symbol || (o.kind != 1 && o.kind != 2)) {
        ReportScriptMessage(5284, unsigned(o.kind));
        return;
    }
    bool up = code == OPR_PRE_INC || code == OPR_POST_INC;
    uint32_t old = o.value;
    uint32_t fresh = o.type == 9 ? FloatBits(AsFloat(old) + (up ? 1.0f : -1.0f)) : old + (up ? 1u : 0xFFFFFFFFu);
    StoreValue(*o.symbol, o.kind == 2 ? o.index : 0, fresh);
    o.value = code == OPR_PRE_INC || code == OPR_PRE_DEC ? fresh : old;
}

void Negate(OperandInStack& o)
{
    uint32_t v = o.value;
    switch (o.type) {
    case 1:
    case 2:
        o.value = (v & 0xFFFFFF00u) | ((0u - v) & 0xFF);
        o.type = 2;
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        o.value = Low16(v, 0u - v);
        if (o.type == 3 || o.type == 5)
            o.type = 6;
        break;
    case 7:
    case 8:
        o.value = 0u - v;
        o.type = 8;
        break;
    case 9:
        o.value = v ^ 0x80000000u;
        break;
    default:
        break;
    }
}

bool Call(CommandFile* script, StackFrame& caller);

// The value an operand stands for: a scalar's, or an indexed element's (with the bounds test).
[[gnu::always_inline]] inline void LoadValue(OperandInStack& o)
{
    if (o.kind == 1 && o.symbol) {
        o.value = ValueOf(*o.symbol);
        o.type = o.symbol->type;
    } else if (o.kind == 2 && o.symbol && o.index != 0xFFFF) {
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

bool ApplyOperator(CommandFile* script)
{
    StackFrame* frame = script->callStack.back().get();
    if (frame->operators.empty()) {
        ReportScriptMessage(6805);
        return false;
    }
    const uint8_t code = frame->operators.back();
    if (code >= kOperatorCount) {
        ReportScriptMessage(5282, unsigned(code));
        return false;
    }
    const OperatorRow row = kOperators[code];
    auto& operands = frame->operands;
    if (operands.size() < (row.unary ? 1u : 2u)) {
        ReportScriptMessage(6805);
        return false;
    }
    OperandInStack& r = operands.back();
    OperandInStack* l = row.unary ? nullptr : &operands[operands.size() - 2];

    switch (row.mode) {
    case 1:
        r.value = NormalizeValue(r.type, r.value);
        break;
    case 2: {
        // Equal types other than the char types need no conversion.
        if (l->type == r.type && l->type >= 3)
            break;
        if (l->type >= 1 && l->type <= 8 && r.type >= 1 && r.type <= 8) {
            ConvertIntegerPair(l->type, l->value, r.type, r.value);
            break;
        }
        OperandPair pair;
        pair.leftType = l->type;
        pair.left = l->value;
        pair.rightType = r.type;
        pair.right = r.value;
        ConvertOperandPair(pair);
        l->type = pair.leftType;
        l->value = uint32_t(pair.left);
        r.type = pair.rightType;
        r.value = uint32_t(pair.right);
        break;
    }
    case 3:
        if (r.kind != pro::kOperandLiteral) {
            // The same narrowing as a conversion between equal types, without the call.
            if (l->type == r.type)
                r.value = l->type <= 2 ? r.value & 0xFF : l->type <= 6 ? r.value & 0xFFFF : r.value;
            else
                r.value = ConvertScalar(l->type, r.type, r.value);
            r.type = l->type;
        }
        break;
    default:
        break;
    }

    const size_t frames = script->callStack.size();
    const uint16_t id = script->id;
    bool jumped = false;
    switch (code) {
    case OPR_CALL:
        jumped = Call(script, *frame);
        break;
    case OPR_INDEX:
        if (l->kind != 2 || !l->symbol) {
            ReportScriptMessage(5284, unsigned(l->kind));
            break;
        }
        l->index = static_cast<uint16_t>(r.value);
        LoadValue(*l);
        break;
    case OPR_NOT: {
        uint32_t mask = TestMask(r.type);
        r.value = (r.value & ~mask) | ((r.value & mask) == 0 ? 1u : 0u);
        break;
    }
    case OPR_COMPLEMENT:
        r.value ^= TestMask(r.type);
        break;
    case OPR_NEGATE:
        Negate(r);
        break;
    case OPR_PLUS:
    case OPR_NOP:
        break;
    case OPR_PRE_INC:
    case OPR_PRE_DEC:
    case OPR_POST_INC:
    case OPR_POST_DEC:
        IncDec(code, r);
        break;
    case OPR_CAST: {
        uint16_t type = l->type;
        uint32_t converted = ConvertScalar(type, r.type, r.value);
        *l = r;
        l->type = type;
        l->value = converted;
        break;
    }
    case OPR_SIZEOF: {
        uint32_t size;
        if (r.kind == 2 && r.symbol)
            size = uint32_t(r.symbol->GetCount()) * GetBaseTypeSize(r.symbol->type);
        else if (r.kind == pro::kOperandLiteral && r.literalOwner && r.type < r.literalOwner->initData.size())
            size = uint32_t(r.literalOwner->initData[r.type].count) * GetBaseTypeSize(r.literalOwner->initData[r.type].type);
        else
            size = GetBaseTypeSize(r.type);
        r = OperandInStack{};
        r.kind = pro::kOperandValue;
        r.type = 6;
        r.value = size;
        break;
    }
    case OPR_ASSIGN:
        Assign(*l, r);
        break;
    default:
        if (code >= OPR_MUL && code <= OPR_LOGICAL_OR) {
            Binary(code, *l, r);
        } else if (code >= OPR_MUL_ASSIGN && code <= OPR_OR_ASSIGN) {
            OperandInStack result = *l;
            Binary(kCompoundOf[code - OPR_MUL_ASSIGN], result, r);
            r.value = result.value;
            Assign(*l, r);
        } else {
            ReportScriptMessage(5282, unsigned(code));
        }
        break;
    }

    if (script->destroyed || script->id != id)
        return jumped;
    if (script->callStack.size() == frames && !script->callStack.empty()) {
        StackFrame& top = *script->callStack.back();
        if (!row.unary && !top.operands.empty())
            top.operands.pop_back();
        if (!top.operators.empty())
            top.operators.pop_back();
    }
    return jumped;
}

// ---- Frames -------------------------------------------------------------------------------

void StackFrame::BindArgument(const OperandInStack& argument, const CFSymbol& parameter)
{
    OperandInStack a = argument;
    if (a.kind == 2 && a.index != 0xFFFF)
        a.kind = pro::kOperandValue;
    std::unique_ptr<CFSymbol> local = parameter.Clone();
    local->value = a.value;
    if (parameter.cls != 2 && parameter.type != 13)
        local->value = ConvertScalar(parameter.type, a.type, a.value);
    if (parameter.type == 13 || parameter.type == 12) {
        local->type = a.type;
        local->cls = a.kind == pro::kOperandLiteral ? 2 : a.kind;
    }
    if (a.kind == 2 && a.symbol)
        local->count = a.symbol->GetCount();
    if (local->cls == 2) {
        if (a.kind == pro::kOperandLiteral) {
            CommandFile* owner = a.literalOwner;
            if (owner && argument.type < owner->initData.size()) {
                const InitString& block = owner->initData[argument.type];
                local->type = block.type;
                uint32_t bytes = uint32_t(GetBaseTypeSize(block.type)) * block.count;
                local->Allocate(bytes);
                std::memcpy(local->data, block.data.data(), bytes < block.data.size() ? bytes : block.data.size());
                if (local->count == 0)
                    local->count = block.count;
            } else {
                local->Allocate(0);
            }
        } else if (a.kind == 2 && a.symbol) {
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
        if (symbol.type == 13)
            continue;
        std::unique_ptr<CFSymbol> local = symbol.Clone();
        if (local->cls == 2)
            local->Allocate(uint32_t(StorageSize(local->type)) * local->count);
        locals.push_back(std::move(local));
    }
}

namespace {

bool Call(CommandFile* script, StackFrame& caller)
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
    if (function.kind != 3 || !function.symbol) {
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

    auto frame = std::make_unique<StackFrame>();
    frame->scope = scope;
    frame->context = ctx.lookupScript;
    frame->running = script;
    frame->frameScriptId = scope->scriptId;
    frame->returnOwnerId = script->codeOwnerId;
    frame->returnPosition = static_cast<uint16_t>(script->pc + 1);

    size_t p = 0;
    for (uint32_t i = 0; i < argc; ++i) {
        const OperandInStack& argument = operands[functionAt + 1 + i];
        if (p >= scope->symbols.size())
            break; // more arguments than parameters: the rest are not bound
        const CFSymbol& parameter = *scope->symbols[p];
        if (parameter.cls == 2 && !parameter.readOnly && argument.symbol && argument.symbol->readOnly) {
            ReportScriptMessage(5283);
            return false;
        }
        frame->BindArgument(argument, parameter);
        const CFSymbol& local = *frame->locals.back();
        if (local.cls == 2 && local.count < parameter.minCount) {
            ReportScriptMessage(5250, unsigned(local.count), unsigned(parameter.minCount));
            return false;
        }
        if (parameter.type != 13)
            ++p;
    }
    frame->AddLocals(argc);
    frame->savedCode = script->code;
    frame->savedCodeSize = script->codeLimit;
    operands.resize(functionAt + 1);
    StackFrame* callee = frame.get();
    script->callStack.push_back(std::move(frame));

    SetCodeOwner(script, scope->scriptId);
    script->pc = scope->start;

    if (symbol->scriptId == 0) {
        auto* builtin = dynamic_cast<CFSysFunc*>(symbol);
        ctx.currentBuiltin = symbol;
        for (size_t i = 0; i < 64; ++i) {
            CFSymbol* local = i < callee->locals.size() ? callee->locals[i].get() : nullptr;
            ctx.argWords[i] = local ? local->GetValue() : 0;
            ctx.argPointers[i] = local && local->cls == 2 ? local->Data() : nullptr;
        }
        uint32_t result = builtin && builtin->handler ? builtin->handler(*callee) : 0;
        if (script->destroyed)
            return true;
        if (symbol->type != 12 && !script->callStack.empty() && script->callStack.back().get() == callee) {
            OperandInStack operand;
            operand.kind = 1;
            operand.type = symbol->type;
            operand.value = result;
            callee->operands.push_back(operand);
        }
    } else {
        ctx.currentPosition = script->pc;
    }
    return true;
}

} // namespace

void ReturnFromFrame(CommandFile* script)
{
    if (script->callStack.empty()) {
        ReportScriptErrorText(0, "Caller stack underflow");
        return;
    }
    StackFrame& top = *script->callStack.back();
    if (top.returnOwnerId == 0xFFFF) {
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
                if (result.symbol == local.get()) {
                    result.symbol = nullptr;
                    result.kind = pro::kOperandValue;
                    result.index = 0xFFFF;
                    break;
                }
            }
            if (result.kind == 1 && !result.symbol)
                result.kind = pro::kOperandValue;
            caller.operands.back() = result;
        }
        if (!caller.operators.empty())
            caller.operators.pop_back();
    }
    script->pc = frame->returnPosition;
    SetCodeOwner(script, frame->returnOwnerId);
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
        if (scope->parent == 0xFFFF && scope->Contains(position))
            return scope.get();
    return nullptr;
}
