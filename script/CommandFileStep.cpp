// Step: the dispatch loop of the pseudo-code machine, one case per opcode in table order.
#include "script/Interpreter.h"
#include "script/OperatorCore.h"
#include "script/RunControl.h"

#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

enum Opcode : uint8_t {
#define OPCODE(name, code, len, ends) OP_##name = code,
#include "script/pcode/Opcodes.inc"
};

inline uint16_t Word16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Word32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// PUSH of a symbol operand from one of the lists of the current script for symbol lookups.
void PushSymbol(CommandFile* script, CommandFile* owner, StackFrame& frame, const uint8_t* at);

// PUSH of a symbol: a local or an own global inline, every other list through PushSymbol.
[[gnu::always_inline]] inline void PushSymbolFast(CommandFile* script, CommandFile* owner, StackFrame& frame,
                                                  const uint8_t* at)
{
    const uint8_t selector = at[2];
    const uint16_t index = Word16(at + 5);
    std::vector<std::unique_ptr<CFSymbol>>* list;
    if (selector == pro::LS_LOCAL)
        list = &script->callStack.back()->locals;
    else if (selector == pro::LS_GLOBAL)
        list = &owner->globals;
    else
        return PushSymbol(script, owner, frame, at);
    if (index >= list->size())
        return PushSymbol(script, owner, frame, at);
    CFSymbol* symbol = (*list)[index].get();
    if (symbol->storageClass == pro::ST_EXTERNAL && selector == pro::LS_GLOBAL)
        return PushSymbol(script, owner, frame, at);
    OperandInStack operand;
    operand.kind = static_cast<uint8_t>(symbol->cls);
    operand.type = symbol->type;
    operand.symbol = symbol;
    if (operand.kind == 1 || operand.kind == 2)
        operand.value = ValueOf(*symbol);
    frame.operands.push_back(operand);
}

void PushSymbol(CommandFile* script, CommandFile* owner, StackFrame& frame, const uint8_t* at)
{
    uint8_t selector = at[2];
    uint16_t index = Word16(at + 5);
    CFSymbol* symbol = nullptr;
    std::vector<std::unique_ptr<CFSymbol>>* list = nullptr;
    switch (selector) {
    case pro::LS_FILE_STATIC: list = &owner->fileStatics; break;
    case pro::LS_GLOBAL: list = &owner->globals; break;
    case pro::LS_LOCAL: list = &script->callStack.back()->locals; break;
    case pro::LS_SHELL: list = &owner->shellVars; break;
    default:
        ReportScriptMessage(5286);
        return;
    }
    if (index >= list->size()) {
        // The loader checked the index against the function's scope; a frame of another
        // function (code reached by a jump out of its scope) can still have fewer locals.
        ReportScriptMessage(5286);
        return;
    }
    symbol = (*list)[index].get();
    if (selector == pro::LS_GLOBAL && symbol->storageClass == pro::ST_EXTERNAL) {
        CFSymbol* found = FindPublicSymbol(symbol->name);
        if (!found) {
            ReportScriptMessage(5285, symbol->name);
            return;
        }
        symbol = found;
    }
    OperandInStack operand;
    operand.kind = static_cast<uint8_t>(symbol->cls);
    operand.type = symbol->type;
    operand.symbol = symbol;
    if (operand.kind == 1 || operand.kind == 2)
        operand.value = ValueOf(*symbol);
    frame.operands.push_back(operand);
}

// JUMP-TRUE and JUMP-FALSE: answers whether the top operand's value, narrowed, is non-zero.
bool TopIsTrue(const StackFrame& frame, bool& ok)
{
    if (frame.operands.empty()) {
        ok = false;
        ReportScriptMessage(6805);
        return false;
    }
    const OperandInStack& top = frame.operands.back();
    ok = true;
    return NormalizeValue(top.type, top.value) != 0;
}

void Switch(CommandFile* script, StackFrame& frame, const uint8_t* at)
{
    uint16_t n = Word16(at + 1);
    if (frame.operands.empty()) {
        ReportScriptMessage(6805);
        return;
    }
    OperandInStack selector = frame.operands.back();
    frame.operands.pop_back();
    const uint8_t* table = at + 3;
    uint32_t target = uint32_t(script->pc) + 3 + n;
    bool haveDefault = false;
    uint16_t defaultTarget = 0;
    for (uint16_t e = 0; e + pro::kSwitchEntrySize <= n; e += pro::kSwitchEntrySize) {
        const uint8_t* entry = table + e;
        if (entry[8]) {
            haveDefault = true;
            defaultTarget = Word16(entry);
            continue;
        }
        OperandPair pair;
        pair.leftType = selector.type;
        pair.left = selector.value;
        pair.rightType = Word16(entry + 6);
        pair.right = Word32(entry + 2);
        ConvertOperandPair(pair);
        if (uint32_t(pair.left) == uint32_t(pair.right)) {
            script->pc = Word16(entry);
            return;
        }
    }
    script->pc = static_cast<uint16_t>(haveDefault ? defaultTarget : target);
}

} // namespace

CommandFile* FindCodeOwner(CommandFile* script)
{
    InterpreterContext& ctx = Interp();
    ctx.lookupScript = script->codeOwnerId == script->id ? script : FindCommandFileById(script->codeOwnerId);
    return ctx.lookupScript;
}

void SetCodeOwner(CommandFile* script, uint16_t ownerId)
{
    script->codeOwnerId = ownerId;
    CommandFile* owner = ownerId == script->id ? script : FindCommandFileById(ownerId);
    Interp().lookupScript = owner;
    script->code = owner ? owner->ownCode.data() : nullptr;
    script->codeLimit = owner ? owner->CodeSize() : 0;
}

namespace {

// Executes the instruction at `at`; answers whether it ends the step.
[[gnu::always_inline]] inline bool Execute(uint8_t opcode, CommandFile* script, CommandFile* owner, const uint8_t* at)
{
    bool endsStep = true;
    switch (opcode) {
    case OP_PUSH: {
        StackFrame& frame = *script->callStack.back();
        if (at[1] == pro::OK_SYMBOL) {
            PushSymbolFast(script, owner, frame, at);
        } else {
            OperandInStack operand;
            operand.kind = at[1];
            if (at[1] == pro::OK_CONSTANT) {
                operand.type = at[2];
                operand.value = Word32(at + 3);
            } else {
                operand.type = Word16(at + 2);
                operand.literalOwner = owner;
            }
            frame.operands.push_back(operand);
        }
        script->pc += 7;
        break;
    }
    case OP_OPERATOR:
        script->callStack.back()->operators.push_back(at[1]);
        script->pc += 2;
        break;
    case OP_APPLY:
        if (!ApplyOperator(script) && !script->destroyed)
            script->pc += 1;
        break;
    case OP_CLEAR: {
        StackFrame& frame = *script->callStack.back();
        frame.operands.clear();
        frame.operators.clear();
        script->pc += 1;
        endsStep = false;
        break;
    }
    case OP_RETURN:
        ReturnFromFrame(script);
        break;
    case OP_JUMP:
        script->pc = Word16(at + 1);
        endsStep = script->pc == 0xFFFF;
        break;
    case OP_JUMP_END:
        script->pc = Word16(at + 1);
        if (script->pc == 0xFFFF)
            script->state = ScriptState::Stopped;
        break;
    case OP_JUMP_TRUE:
    case OP_JUMP_FALSE: {
        bool ok;
        bool taken = TopIsTrue(*script->callStack.back(), ok) == (opcode == OP_JUMP_TRUE);
        if (!ok)
            break;
        if (taken) {
            script->pc = Word16(at + 1);
            if (script->pc == 0xFFFF)
                script->state = ScriptState::Stopped;
        } else {
            script->pc += 3;
        }
        break;
    }
    case OP_POP: {
        StackFrame& frame = *script->callStack.back();
        if (!frame.operands.empty())
            frame.operands.pop_back();
        script->pc += 1;
        endsStep = false;
        break;
    }
    case OP_DUP: {
        StackFrame& frame = *script->callStack.back();
        if (frame.operands.empty()) {
            ReportScriptMessage(6805);
            break;
        }
        frame.operands.push_back(frame.operands.back());
        script->pc += 1;
        endsStep = false;
        break;
    }
    case OP_MARK:
        script->markOwnerId = script->codeOwnerId;
        script->markPosition = script->pc;
        script->pc += 1;
        break;
    case OP_SWITCH:
        Switch(script, *script->callStack.back(), at);
        break;
    default:
        ReportScriptMessage(5288, unsigned(at[0]));
        break;
    }
    return endsStep;
}

// A line step and a breakpoint stop where their position is reached, also when an
// instruction that does not end the step (CLEAR, JUMP) leads there.
[[gnu::always_inline]] inline bool StopsAtPosition(CommandFile* script, CommandFile* owner)
{
    return (script->lineStep && owner && owner->IsLineStart(script->pc)) ||
           (!script->breakpoints.empty() && script->IsBreakpoint(script->Position()));
}

// The end of a step: the position it reached, or the start of the failing statement where the
// script rests after an error; a stop request ends the script.
[[gnu::always_inline]] inline void EndStep(CommandFile* script, InterpreterContext& ctx)
{
    ctx.currentPosition = script->pc;
    if (!script->active) {
        SetCodeOwner(script, script->markOwnerId);
        script->pc = script->markPosition;
        ctx.currentPosition = script->pc;
    }
    if (script->stopRequest)
        script->pc = 0xFFFF;
}

// One step: the instructions up to the first that ends a step. The caller holds a StepGuard.
[[gnu::always_inline]] inline void StepOnce(CommandFile* script)
{
    InterpreterContext& ctx = Interp();
    ctx.currentId = script->id;
    CommandFile* owner = CodeOwner(script);
    ctx.currentPosition = script->pc;

    for (;;) {
        if (script->destroyed)
            return;
        if (!owner || script->pc >= script->codeLimit) {
            if (script->pc != 0xFFFF)
                ReportScriptMessage(6804, unsigned(script->pc));
            break;
        }
        if (script->callStack.empty() && script->code[script->pc] != OP_RETURN) {
            ReportScriptErrorText(0, "Caller stack underflow");
            break;
        }
        const uint8_t* at = script->code + script->pc;
        const bool endsStep = Execute(at[0], script, owner, at);
        if (script->destroyed)
            return;
        if (endsStep || !script->active)
            break;
        owner = CodeOwner(script);
        if (StopsAtPosition(script, owner))
            break;
    }
    EndStep(script, ctx);
}

// Plain steps: the common instructions on plain symbols and integer values, run one after the
// other while nothing makes a step end differently. Entered only where the complete tests found
// the script running on with no stop request, line step or breakpoint and no pump due; none of
// the instructions run here can change that (none calls out of the interpreter, fails, calls,
// returns or stops the script), so the only test left between steps is the pump's count. Every
// other instruction, and every case where a precondition does not hold, is left untouched for
// the complete path: on return script->pc is the next instruction, ctx.currentPosition the start
// of its step and `counter` counts the steps ended here.
// Only code that ends closed runs here (see CommandFile::codeEndsClosed): an instruction that goes
// on finds the next one inside the code, so only a jump's target is tested against its end.
[[gnu::optimize("no-crossjumping", "no-gcse")]] void RunPlainSteps(CommandFile* script, CommandFile* owner, uint32_t& counter)
{
    using namespace script_ops;
    if (!owner->codeEndsClosed || script->code != owner->ownCode.data())
        return;
    StackFrame& frame = *script->callStack.back();
    // The operand stack's top lives here until the end (see FrameOperands).
    auto& operands = frame.operands;
    OperandInStack* const base = operands.Base();
    OperandInStack* const baseTwo = base + 2; // the top above two operands (room for 32 at least)
    OperandInStack* const spLimit = operands.Limit();
    OperandInStack* sp = operands.Top();
    auto& operators = frame.operators;
    // The symbol lists and the code owner do not change while plain steps run.
    const std::unique_ptr<CFSymbol>* const locals = frame.locals.data();
    const size_t localCount = frame.locals.size();
    const std::unique_ptr<CFSymbol>* const globals = owner->globals.data();
    const size_t globalCount = owner->globals.size();
    const uint16_t codeOwnerId = script->codeOwnerId;
    const uint8_t* const code = script->code;
    const uint32_t limit = script->codeLimit;
    uint32_t pc = script->pc;
    uint32_t stepStart = pc;
    // Steps that may end here before the one that reaches the pump, which the complete path ends.
    const uint32_t allowed = (kPumpEvery - 1) - counter % kPumpEvery;
    uint32_t stepsLeft = allowed;

    // Each instruction dispatches the next one itself.
    // Every byte value has its entry: the codes past SWITCH lead to the complete path too.
#define ZENTA_OUT4 &&out, &&out, &&out, &&out
#define ZENTA_OUT16 ZENTA_OUT4, ZENTA_OUT4, ZENTA_OUT4, ZENTA_OUT4
    static const void* const kTargets[256] = {
        &&op_push, &&op_operator, &&op_apply, &&op_clear, &&out, &&op_jump, &&op_jump_end, &&op_jump_if,
        &&op_jump_if, &&op_pop, &&op_dup, &&op_mark, &&out, &&out, &&out, &&out, ZENTA_OUT16, ZENTA_OUT16,
        ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16,
        ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16};
    static_assert(OP_SWITCH == 12);
    // The handlers of the operators by their code (the operand stack holds what they need).
    static const void* const kApplyTargets[256] = {
        &&applyOut, &&applyOut, &&apply_INDEX, &&applyOut, &&applyOut, &&applyOut, &&applyOut, &&applyOut,
        &&applyOut, &&applyOut, &&apply_INC_DEC, &&apply_INC_DEC, &&apply_INC_DEC, &&apply_INC_DEC, &&applyOut,
        &&applyOut, &&apply_MUL, &&apply_DIV, &&apply_MOD, &&apply_ADD, &&apply_SUB, &&apply_SHL, &&apply_SHR,
        &&apply_LESS, &&apply_LESS_EQ, &&apply_GREATER, &&apply_GREATER_EQ, &&apply_EQUAL, &&apply_NOT_EQUAL,
        &&apply_BIT_AND, &&apply_BIT_XOR, &&apply_BIT_OR, &&apply_LOGICAL_AND, &&apply_LOGICAL_OR,
        &&apply_ASSIGN, &&apply_MUL_ASSIGN, &&apply_DIV_ASSIGN, &&apply_MOD_ASSIGN, &&apply_ADD_ASSIGN,
        &&apply_SUB_ASSIGN, &&apply_SHL_ASSIGN, &&apply_SHR_ASSIGN, &&apply_AND_ASSIGN, &&apply_XOR_ASSIGN,
        &&apply_OR_ASSIGN, &&applyOut, &&applyOut, &&applyOut, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16,
        ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16, ZENTA_OUT16,
        ZENTA_OUT16};
#undef ZENTA_OUT16
#undef ZENTA_OUT4
    static_assert(sizeof kApplyTargets / sizeof kApplyTargets[0] == 256);
    static_assert(OPR_NOP == 45 && OPR_INDEX == 2 && OPR_PRE_INC == 10 && OPR_POST_DEC == 13 &&
                  OPR_MUL == 16 && OPR_LOGICAL_OR == 33 && OPR_ASSIGN == 34 && OPR_OR_ASSIGN == 44);
    const uint8_t* at;
    uint8_t op = 0;
#define ZENTA_NEXT_INSTRUCTION()                                                                       \
    do {                                                                                              \
        if (stepsLeft == 0)                                                                           \
            goto out;                                                                                 \
        at = code + pc;                                                                               \
        goto* kTargets[at[0]];                                                                        \
    } while (false)
    // The instruction ended its step.
#define ZENTA_STEP_ENDED()                                                                            \
    do {                                                                                              \
        --stepsLeft;                                                                                  \
        stepStart = pc;                                                                               \
        ZENTA_NEXT_INSTRUCTION();                                                                     \
    } while (false)

    ZENTA_NEXT_INSTRUCTION();
    {
        // A PUSH writes the operand's fields at the top of the stack, each kind with its own end.
        // Kind, type and value go in as one 8-byte word laid over the slot's first bytes.
        static_assert(std::endian::native == std::endian::little && std::is_trivially_copyable_v<OperandInStack> &&
                      offsetof(OperandInStack, kind) == 0 && offsetof(OperandInStack, type) == 2 &&
                      offsetof(OperandInStack, value) == 4);
#define ZENTA_PUSH(kindValue, typeValue, valueValue, symbolValue, ownerValue, ownerRead)               \
    do {                                                                                              \
        if (sp == spLimit) {                                                                          \
            OperandInStack operand;                                                                   \
            operand.kind = kindValue;                                                                 \
            operand.type = typeValue;                                                                 \
            operand.value = valueValue;                                                               \
            operand.symbol = symbolValue;                                                             \
            operand.literalOwner = ownerValue;                                                        \
            operands.SetTop(sp);                                                                      \
            operands.push_back(operand);                                                              \
            goto grown;                                                                               \
        }                                                                                             \
        {                                                                                             \
            const uint64_t head = uint64_t(uint8_t(kindValue)) | uint64_t(uint16_t(typeValue)) << 16 |   \
                                  uint64_t(uint32_t(valueValue)) << 32;                               \
            std::memcpy(static_cast<void*>(sp), &head, 8);                                            \
        }                                                                                             \
        sp->symbol = symbolValue;                                                                     \
        sp->index = 0xFFFF;                                                                           \
        if (ownerRead) /* only a literal's is read: the scalars and arrays leave it */                \
            sp->literalOwner = ownerValue;                                                            \
        ++sp;                                                                                         \
        pc += 7;                                                                                      \
        ZENTA_STEP_ENDED();                                                                           \
    } while (false)
        op_push:
            if (at[1] == pro::OK_SYMBOL) {
                const uint8_t selector = at[2];
                const uint16_t index = Word16(at + 5);
                CFSymbol* symbol;
                if (selector == pro::LS_LOCAL && index < localCount)
                    symbol = locals[index].get();
                else if (selector == pro::LS_GLOBAL && index < globalCount &&
                         globals[index]->storageClass != pro::ST_EXTERNAL)
                    symbol = globals[index].get();
                else
                    goto out;
                const uint8_t kind = static_cast<uint8_t>(symbol->cls);
                if (kind == 1 || kind == 2) {
                    if (!IsPlainSymbol(*symbol)) // its value comes from outside the interpreter
                        goto out;
                    ZENTA_PUSH(kind, symbol->type, symbol->value, symbol, nullptr, false);
                }
                ZENTA_PUSH(kind, symbol->type, 0u, symbol, nullptr, true);
            }
            if (at[1] == pro::OK_CONSTANT)
                ZENTA_PUSH(pro::OK_CONSTANT, at[2], Word32(at + 3), nullptr, nullptr, false);
            ZENTA_PUSH(at[1], Word16(at + 2), 0u, nullptr, owner, true);
#undef ZENTA_PUSH
        // An OPERATOR that the APPLY after it takes again at once runs with it as one handler
        // (two steps), without the operator stack.
        op_operator:
            op = at[1];
            if (stepsLeft >= 2 && at[2] == OP_APPLY && sp != base)
                goto* kApplyTargets[op];
            operators.push_back(op);
            pc += 2;
            ZENTA_STEP_ENDED();
        // An APPLY that starts its step takes its operator off the stack and runs as the
        // handler of the pair would, from two positions before it with one step more to go.
        op_apply:
            if (operators.empty() || sp == base || stepStart != pc)
                goto out;
            op = operators.back();
            operators.pop_back();
            pc -= 2;
            ++stepsLeft;
            goto* kApplyTargets[op];

        // The operators, one handler each; any operand they do not take goes to applyOut.
#define ZENTA_APPLIED()                                                                               \
    do {                                                                                              \
        --stepsLeft;                                                                                  \
        pc += 3;                                                                                      \
        ZENTA_STEP_ENDED();                                                                           \
    } while (false)
#define ZENTA_APPLY_BINARY(name)                                                                      \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp < baseTwo)                                                                             \
            goto applyOut;                                                                            \
        OperandInStack& r = sp[-1];                                                                   \
        OperandInStack& l = sp[-2];                                                                   \
        /* Two operands of one type of 16 or 32 bits need no conversion. */                          \
        if (l.type != r.type || uint16_t(l.type - 3) > 5) {                                           \
            if (uint16_t(l.type - 1) > 7 || uint16_t(r.type - 1) > 7)                                 \
                goto applyOut;                                                                        \
            ConvertIntegerPair(l.type, l.value, r.type, r.value);                                     \
        }                                                                                             \
        Binary(OPR_##name, l, r);                                                                     \
        --sp;                                                                                         \
        ZENTA_APPLIED();                                                                              \
    }
        ZENTA_APPLY_BINARY(MUL)
        ZENTA_APPLY_BINARY(DIV)
        ZENTA_APPLY_BINARY(MOD)
        ZENTA_APPLY_BINARY(ADD)
        ZENTA_APPLY_BINARY(SUB)
        ZENTA_APPLY_BINARY(SHL)
        ZENTA_APPLY_BINARY(SHR)
        ZENTA_APPLY_BINARY(LESS)
        ZENTA_APPLY_BINARY(LESS_EQ)
        ZENTA_APPLY_BINARY(GREATER)
        ZENTA_APPLY_BINARY(GREATER_EQ)
        ZENTA_APPLY_BINARY(EQUAL)
        ZENTA_APPLY_BINARY(NOT_EQUAL)
        ZENTA_APPLY_BINARY(BIT_AND)
        ZENTA_APPLY_BINARY(BIT_XOR)
        ZENTA_APPLY_BINARY(BIT_OR)
        ZENTA_APPLY_BINARY(LOGICAL_AND)
        ZENTA_APPLY_BINARY(LOGICAL_OR)
#undef ZENTA_APPLY_BINARY

        // An assignment, plain or compound (with the operator `compound` of its row).
#define ZENTA_APPLY_ASSIGN(name, compound)                                                            \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp < baseTwo || sp[-1].kind == pro::kOperandLiteral)                                     \
            goto applyOut;                                                                            \
        OperandInStack& r = sp[-1];                                                                   \
        OperandInStack& l = sp[-2];                                                                   \
        CFSymbol* symbol = l.symbol;                                                                  \
        if (!symbol || !IsPlainSymbol(*symbol))                                                       \
            goto applyOut;                                                                            \
        uint32_t size = 0;                                                                            \
        if (l.kind == 1) {                                                                            \
            if (symbol->readOnly || symbol->cls == 2)                                                 \
                goto applyOut;                                                                        \
        } else if (l.kind == 2) {                                                                     \
            size = GetBaseTypeSize(symbol->type);                                                     \
            if (!symbol->data || uint64_t(size) * l.index + size > symbol->dataBytes)                 \
                goto applyOut;                                                                        \
        } else {                                                                                      \
            goto applyOut;                                                                            \
        }                                                                                             \
        r.value = ConvertToType(l.type, r.type, r.value);                                             \
        r.type = l.type;                                                                              \
        if (compound != 0) {                                                                          \
            OperandInStack result = l;                                                                \
            Binary(compound, result, r);                                                              \
            r.value = NarrowToType(l.type, result.value);                                             \
        }                                                                                             \
        if (l.kind == 1)                                                                              \
            symbol->value = r.value;                                                                  \
        else                                                                                          \
            CopyElement(symbol->data + size * l.index, &r.value, size);                               \
        l.value = r.value;                                                                            \
        --sp;                                                                                         \
        ZENTA_APPLIED();                                                                              \
    }
        ZENTA_APPLY_ASSIGN(ASSIGN, 0)
        ZENTA_APPLY_ASSIGN(MUL_ASSIGN, OPR_MUL)
        ZENTA_APPLY_ASSIGN(DIV_ASSIGN, OPR_DIV)
        ZENTA_APPLY_ASSIGN(MOD_ASSIGN, OPR_MOD)
        ZENTA_APPLY_ASSIGN(ADD_ASSIGN, OPR_ADD)
        ZENTA_APPLY_ASSIGN(SUB_ASSIGN, OPR_SUB)
        ZENTA_APPLY_ASSIGN(SHL_ASSIGN, OPR_SHL)
        ZENTA_APPLY_ASSIGN(SHR_ASSIGN, OPR_SHR)
        ZENTA_APPLY_ASSIGN(AND_ASSIGN, OPR_BIT_AND)
        ZENTA_APPLY_ASSIGN(XOR_ASSIGN, OPR_BIT_XOR)
        ZENTA_APPLY_ASSIGN(OR_ASSIGN, OPR_BIT_OR)
#undef ZENTA_APPLY_ASSIGN

        apply_INDEX: {
            if (sp < baseTwo)
                goto applyOut;
            OperandInStack& r = sp[-1];
            OperandInStack& l = sp[-2];
            CFSymbol* symbol = l.symbol;
            if (l.kind != 2 || !symbol || !IsPlainSymbol(*symbol))
                goto applyOut;
            const uint16_t index = static_cast<uint16_t>(NormalizeValue(r.type, r.value));
            if (index == 0xFFFF || symbol->count == 0 || index > symbol->count - 1)
                goto applyOut;
            l.index = index;
            l.value = ElementOf(*symbol, index);
            l.type = symbol->type;
            --sp;
            ZENTA_APPLIED();
        }
        apply_INC_DEC: {
            OperandInStack& r = sp[-1];
            CFSymbol* symbol = r.symbol;
            if (!symbol || (r.kind != 1 && r.kind != 2) || !IsPlainSymbol(*symbol) || symbol->readOnly ||
                symbol->cls == 2)
                goto applyOut;
            const bool up = op == OPR_PRE_INC || op == OPR_POST_INC;
            const uint32_t old = NormalizeValue(r.type, r.value);
            const uint32_t fresh = r.type == 9 ? FloatBits(AsFloat(old) + (up ? 1.0f : -1.0f))
                                               : NarrowToType(r.type, old + (up ? 1u : 0xFFFFFFFFu));
            symbol->value = fresh;
            r.value = op == OPR_PRE_INC || op == OPR_PRE_DEC ? fresh : old;
            ZENTA_APPLIED();
        }
#undef ZENTA_APPLIED
        applyOut:
            // The complete path applies it: the OPERATOR has ended its step (an APPLY entered
            // alone is back where it was).
            operators.push_back(op);
            pc += 2;
            --stepsLeft;
            stepStart = pc;
            goto out;
        op_jump_if: {
            if (sp == base)
                goto out;
            const OperandInStack& top = sp[-1];
            if ((NormalizeValue(top.type, top.value) != 0) == (at[0] == OP_JUMP_TRUE)) {
                const uint16_t target = Word16(at + 1);
                if (target >= limit) // also the end of the script (0xFFFF)
                    goto out;
                pc = target;
            } else {
                pc += 3;
            }
            ZENTA_STEP_ENDED();
        }
        op_jump_end: {
            const uint16_t target = Word16(at + 1);
            if (target >= limit)
                goto out;
            pc = target;
            ZENTA_STEP_ENDED();
        }
        op_mark:
            script->markOwnerId = codeOwnerId;
            script->markPosition = static_cast<uint16_t>(pc);
            pc += 1;
            --stepsLeft;
            stepStart = pc;
            // The CLEAR that starts the next step, which does not end it, with it.
            if (code[pc] == OP_CLEAR) {
                sp = base;
                operators.clear();
                pc += 1;
            }
            ZENTA_NEXT_INSTRUCTION();
        // The instructions that do not end a step.
        op_clear:
            sp = base;
            operators.clear();
            pc += 1;
            ZENTA_NEXT_INSTRUCTION();
        op_jump: {
            const uint16_t target = Word16(at + 1);
            if (target >= limit)
                goto out;
            pc = target;
            ZENTA_NEXT_INSTRUCTION();
        }
        op_pop:
            if (sp != base)
                --sp;
            pc += 1;
            ZENTA_NEXT_INSTRUCTION();
        op_dup:
            if (sp == base || sp == spLimit)
                goto out;
            sp[0] = sp[-1];
            ++sp;
            pc += 1;
            ZENTA_NEXT_INSTRUCTION();
    }
#undef ZENTA_STEP_ENDED
#undef ZENTA_NEXT_INSTRUCTION
grown:
    // The stack moved to larger storage: the complete path goes on after the PUSH.
    pc += 7;
    --stepsLeft;
    stepStart = pc;
    sp = operands.Top();
out:
    operands.SetTop(sp);
    script->pc = static_cast<uint16_t>(pc);
    Interp().currentPosition = static_cast<uint16_t>(stepStart);
    counter += allowed - stepsLeft;
}

} // namespace

void CommandFile::Step(CommandFile* script)
{
    if (!script || script->destroyed || script->pc == 0xFFFF || !script->active)
        return;
    StepGuard guard;
    StepOnce(script);
}

RunStop RunSteps(CommandFile* script, uint32_t& counter)
{
    // The same tests, in the same order, as a run makes around each single step, and within
    // a step the same as StepOnce. Each instruction dispatches the next one itself when the
    // step it ended leaves nothing to test (the script runs on, no pump, line step or
    // breakpoint is due); any other case goes through the complete tests below.
    InterpreterContext& ctx = Interp();
    CommandFile* owner = nullptr;
    const uint8_t* at = nullptr;
    bool endsStep = true;
    const void* dispatch[OP_SWITCH + 2];
    for (auto& target : dispatch)
        target = &&op_other;
    dispatch[OP_PUSH] = &&op_push;
    dispatch[OP_OPERATOR] = &&op_operator;
    dispatch[OP_APPLY] = &&op_apply;
    dispatch[OP_CLEAR] = &&op_clear;
    dispatch[OP_JUMP] = &&op_jump;
    dispatch[OP_JUMP_END] = &&op_jump_end;
    dispatch[OP_JUMP_FALSE] = &&op_jump_false;
    dispatch[OP_MARK] = &&op_mark;

#define ZENTA_DISPATCH() goto* dispatch[at[0] <= OP_SWITCH ? at[0] : OP_SWITCH + 1]
    // After an instruction: when it ended the step and nothing is due, the next step starts
    // here at once with its next instruction.
#define ZENTA_NEXT(opcode)                                                                            \
    endsStep = Execute(opcode, script, owner, at);                                                    \
    if (script->destroyed)                                                                            \
        return RunStop::Destroyed;                                                                    \
    if (endsStep && script->active && !script->stopRequest && script->breakpoints.empty() &&          \
        script->state == ScriptState::Running && !script->lineStep && script->pc != 0xFFFF &&         \
        (counter + 1) % kPumpEvery != 0) {                                                            \
        ++counter;                                                                                    \
        ctx.currentId = script->id;                                                                   \
        owner = CodeOwner(script);                                                                    \
        ctx.currentPosition = script->pc;                                                             \
        if (owner && script->pc < script->codeLimit && !script->callStack.empty() &&                  \
            counter < UINT32_MAX - kPumpEvery)                                             \
            RunPlainSteps(script, owner, counter);                                                    \
        goto instruction;                                                                             \
    }                                                                                                 \
    goto executed

step:
    if (counter % kPumpEvery == 0)
        return RunStop::Pump;
    if (script->state == ScriptState::Stopped || script->state == ScriptState::Cancelled || script->stopRequest ||
        !script->active || script->pc == 0xFFFF)
        return RunStop::Ended;
    if (script->lineStep && OwnerLineStart(script))
        return RunStop::Stopped;
    if (script->destroyed)
        return RunStop::Destroyed;
    ctx.currentId = script->id;
    owner = CodeOwner(script);
    ctx.currentPosition = script->pc;

instruction:
    if (script->destroyed)
        return RunStop::Destroyed;
    if (!owner || script->pc >= script->codeLimit) {
        if (script->pc != 0xFFFF)
            ReportScriptMessage(6804, unsigned(script->pc));
        goto stepEnd;
    }
    if (script->callStack.empty() && script->code[script->pc] != OP_RETURN) {
        ReportScriptErrorText(0, "Caller stack underflow");
        goto stepEnd;
    }
    at = script->code + script->pc;
    ZENTA_DISPATCH();

op_push:
    ZENTA_NEXT(OP_PUSH);
op_operator:
    ZENTA_NEXT(OP_OPERATOR);
op_apply:
    ZENTA_NEXT(OP_APPLY);
op_clear:
    ZENTA_NEXT(OP_CLEAR);
op_jump:
    ZENTA_NEXT(OP_JUMP);
op_jump_end:
    ZENTA_NEXT(OP_JUMP_END);
op_jump_false:
    ZENTA_NEXT(OP_JUMP_FALSE);
op_mark:
    ZENTA_NEXT(OP_MARK);
op_other:
    endsStep = Execute(at[0], script, owner, at);
    if (script->destroyed)
        return RunStop::Destroyed;

executed:
    if (endsStep || !script->active)
        goto stepEnd;
    owner = CodeOwner(script);
    if (StopsAtPosition(script, owner))
        goto stepEnd;
    goto instruction;

stepEnd:
    EndStep(script, ctx);
    if (script->destroyed)
        return RunStop::Destroyed;
    if (!script->breakpoints.empty() && script->IsBreakpoint(script->Position()))
        return RunStop::Stopped;
    if (script->state == ScriptState::Waiting)
        return RunStop::Waiting;
    ++counter;
    goto step;
#undef ZENTA_NEXT
#undef ZENTA_DISPATCH
}
