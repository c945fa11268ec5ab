// The plain steps: a fast path of the step loop for the common instructions on plain symbols and
// integer values. Its dispatch tables and handlers are made from the opcode table; the operator
// semantics are those of OperatorCore.h, which the complete path applies too.
#include "script/Interpreter.h"
#include "script/OperatorCore.h"

#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

using namespace pro;

// Plain steps: the common instructions on plain symbols and integer values, run one after the
// other while nothing makes a step end differently. Entered only where the complete tests found
// the script running on with no stop request, line step or breakpoint and no pump due; none of
// the instructions run here can change that (none fails, returns or stops the script), so the
// only test left between steps is the pump's count. The one that calls out of the interpreter, a
// call, goes on here only when the complete tests after it find the same (CallFromPlainSteps);
// else the call's step is left for the complete path to end (the answer true). Every other
// instruction, and every case where a precondition does not hold, is left untouched for the
// complete path: on return script->pc is the next instruction, ctx.currentPosition the start of
// its step and `counter` counts the steps ended here.
// Only code that ends closed runs here (see CommandFile::codeEndsClosed): an instruction that goes
// on finds the next one inside the code, so only a jump's target is tested against its end.
[[gnu::optimize("no-crossjumping", "no-gcse")]] bool RunPlainSteps(CommandFile* script, CommandFile* owner, uint32_t& counter)
{
    using namespace script_ops;
    if (!owner->codeEndsClosed || script->code != owner->ownCode.data())
        return false;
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

    // Each instruction dispatches the next one itself, through tables made from the opcode table
    // on the first call: every opcode and operator code names its handler here (op_NAME,
    // apply_NAME); every other byte leads to the complete path, which reports it.
    static const void* kTargets[256];
    static const void* kApplyTargets[256];
    if (!kTargets[0]) {
        for (const void*& target : kTargets)
            target = &&out;
        for (const void*& target : kApplyTargets)
            target = &&applyOut;
#define OPCODE(name, code, len, endsStep) kTargets[code] = &&op_##name;
#include "script/pcode/Opcodes.inc"
#define PCODE_OPERATOR(name, code, mode, unary, plain) kApplyTargets[code] = &&apply_##name;
#include "script/pcode/Opcodes.inc"
    }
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
        op_PUSH:
            if (at[1] == pro::OK_SYMBOL) {
                const uint8_t selector = at[2];
                const uint16_t index = Word16(at + 5);
                CFSymbol* symbol;
                if (selector == pro::LS_LOCAL && index < localCount)
                    symbol = locals[index].get();
                else if (selector == pro::LS_GLOBAL && index < globalCount) {
                    symbol = globals[index].get();
                    // An external stands for the public it was last linked to, while that holds.
                    if (symbol->storageClass == pro::ST_EXTERNAL && !(symbol = CurrentExternalLink(owner, index)))
                        goto out;
                } else {
                    goto out;
                }
                const uint8_t kind = static_cast<uint8_t>(symbol->cls);
                if (kind == SC_SCALAR || kind == SC_ARRAY) {
                    if (!KnownPlain(*symbol)) // its value may come from outside the interpreter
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
        op_OPERATOR:
            op = at[1];
            if (stepsLeft >= 2 && at[2] == OP_APPLY && sp != base)
                goto* kApplyTargets[op];
            operators.push_back(op);
            pc += 2;
            ZENTA_STEP_ENDED();
        // An APPLY that starts its step takes its operator off the stack and runs as the
        // handler of the pair would, from two positions before it with one step more to go.
        op_APPLY:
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
        // The handlers, made for every operator from the opcode table by its plain-step family.
#define ZENTA_PLAIN_COMPLETE(name)                                                                    \
    apply_##name:                                                                                     \
    goto applyOut;
#define ZENTA_PLAIN_INDEX(name)                                                                       \
    apply_##name:                                                                                     \
    goto apply_index;
#define ZENTA_PLAIN_INC_DEC(name)                                                                     \
    apply_##name:                                                                                     \
    goto apply_inc_dec;
#define ZENTA_PLAIN_CALL(name)                                                                        \
    apply_##name:                                                                                     \
    goto apply_call;
#define ZENTA_PLAIN_CAST(name)                                                                        \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp < baseTwo)                                                                             \
            goto applyOut;                                                                            \
        CastOperands(sp[-2], sp[-1]);                                                                 \
        --sp;                                                                                         \
        ZENTA_APPLIED();                                                                              \
    }
#define ZENTA_PLAIN_BINARY(name)                                                                      \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp < baseTwo)                                                                             \
            goto applyOut;                                                                            \
        OperandInStack& r = sp[-1];                                                                   \
        OperandInStack& l = sp[-2];                                                                   \
        if (!ConvertPairQuick(l, r))                                                                  \
            goto applyOut;                                                                            \
        Binary(OPR_##name, l, r);                                                                     \
        --sp;                                                                                         \
        ZENTA_APPLIED();                                                                              \
    }
        // An assignment, plain or compound, into a plain variable or element.
#define ZENTA_PLAIN_ASSIGN(name)                                                                      \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp < baseTwo || sp[-1].kind == pro::kOperandLiteral)                                     \
            goto applyOut;                                                                            \
        OperandInStack& r = sp[-1];                                                                   \
        OperandInStack& l = sp[-2];                                                                   \
        CFSymbol* symbol = l.symbol;                                                                  \
        if (!symbol || !KnownPlain(*symbol))                                                          \
            goto applyOut;                                                                            \
        uint32_t size = 0;                                                                            \
        if (l.kind == pro::SC_SCALAR) {                                                               \
            if (symbol->readOnly || symbol->cls == pro::SC_ARRAY)                                     \
                goto applyOut;                                                                        \
        } else if (l.kind == pro::SC_ARRAY) {                                                         \
            size = GetBaseTypeSize(symbol->type);                                                     \
            if (!symbol->data || uint64_t(size) * l.index + size > symbol->dataBytes)                 \
                goto applyOut;                                                                        \
        } else {                                                                                      \
            goto applyOut;                                                                            \
        }                                                                                             \
        ConvertToLeft(l, r);                                                                          \
        if (OPR_##name != OPR_ASSIGN)                                                                 \
            r.value = CompoundResult(OPR_##name, l, r);                                               \
        if (l.kind == pro::SC_SCALAR)                                                                 \
            symbol->value = r.value;                                                                  \
        else                                                                                          \
            CopyElement(symbol->data + size * l.index, &r.value, size);                               \
        l.value = r.value;                                                                            \
        --sp;                                                                                         \
        ZENTA_APPLIED();                                                                              \
    }
#define PCODE_OPERATOR(name, code, mode, unary, plain) ZENTA_PLAIN_##plain(name)
#include "script/pcode/Opcodes.inc"
#undef ZENTA_PLAIN_COMPLETE
#undef ZENTA_PLAIN_INDEX
#undef ZENTA_PLAIN_INC_DEC
#undef ZENTA_PLAIN_CALL
#undef ZENTA_PLAIN_BINARY
#undef ZENTA_PLAIN_CAST
#undef ZENTA_PLAIN_ASSIGN

        apply_index: {
            if (sp < baseTwo)
                goto applyOut;
            OperandInStack& r = sp[-1];
            OperandInStack& l = sp[-2];
            CFSymbol* symbol = l.symbol;
            if (l.kind != pro::SC_ARRAY || !symbol || !KnownPlain(*symbol))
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
        apply_inc_dec: {
            OperandInStack& r = sp[-1];
            CFSymbol* symbol = r.symbol;
            if (!symbol || (r.kind != pro::SC_SCALAR && r.kind != pro::SC_ARRAY) || !KnownPlain(*symbol) ||
                symbol->readOnly || symbol->cls == pro::SC_ARRAY)
                goto applyOut;
            const uint32_t old = NormalizeValue(r.type, r.value);
            const uint32_t fresh = Stepped(op, r.type, old);
            symbol->value = fresh;
            r.value = GivesNewValue(op) ? fresh : old;
            ZENTA_APPLIED();
        }
        // A call runs as the complete path runs it. A built-in's comes back at once when its
        // handler changed nothing that the steps' tests look at: the OPERATOR, the APPLY and
        // [System]'s RETURN are then three steps ended here, so three must be left.
        apply_call: {
            if (stepsLeft < 3)
                goto applyOut;
            // The OPERATOR's step ends; the APPLY's starts, with everything it may look at given back.
            operators.push_back(op);
            pc += 2;
            --stepsLeft;
            stepStart = pc;
            operands.SetTop(sp);
            script->pc = static_cast<uint16_t>(pc);
            InterpreterContext& ctx = Interp();
            ctx.currentId = script->id;
            ctx.lookupScript = owner;
            ctx.currentPosition = static_cast<uint16_t>(pc);
            if (!CallFromPlainSteps(script, owner))
                goto handed;
            stepsLeft -= 2;
            sp = operands.Top();
            pc = script->pc;
            stepStart = pc;
            // The lists that the steps read are those of the frame back on top.
            if (frame.locals.data() != locals || frame.locals.size() != localCount ||
                owner->globals.data() != globals || owner->globals.size() != globalCount)
                goto out;
            ZENTA_NEXT_INSTRUCTION();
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
        op_JUMP_TRUE:
        op_JUMP_FALSE: {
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
        op_RETURN:
        op_SWITCH:
            goto out;
        op_JUMP_END: {
            const uint16_t target = Word16(at + 1);
            if (target >= limit)
                goto out;
            pc = target;
            ZENTA_STEP_ENDED();
        }
        op_MARK:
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
        op_CLEAR:
            sp = base;
            operators.clear();
            pc += 1;
            ZENTA_NEXT_INSTRUCTION();
        op_JUMP: {
            const uint16_t target = Word16(at + 1);
            if (target >= limit)
                goto out;
            pc = target;
            ZENTA_NEXT_INSTRUCTION();
        }
        op_POP:
            if (sp != base)
                --sp;
            pc += 1;
            ZENTA_NEXT_INSTRUCTION();
        op_DUP:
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
    return false;
handed:
    // The call's step has run; the complete path ends it (and counts it).
    counter += allowed - stepsLeft;
    return true;
}

