// Step: the dispatch loop of the pseudo-code machine, one case per opcode in table order.
#include "script/Interpreter.h"
#include "script/OperatorCore.h"
#include "script/RunControl.h"

#include "script/pcode/Pcode.h"
#include "script/pcode/ProFormat.h"
#include "symbols/ArithTables.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

using namespace pro;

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
    if (operand.kind == SC_SCALAR || operand.kind == SC_ARRAY)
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
        CFSymbol* found = LinkedExternal(owner, index);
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
    if (operand.kind == SC_SCALAR || operand.kind == SC_ARRAY)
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
        // Compared as == compares them: a 16-bit selector by its low 16 bits.
        if (script_ops::EqualIn(pair.leftType, uint32_t(pair.left), uint32_t(pair.right))) {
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
    // The instructions with a path of their own here; every other code, known or not, goes
    // through Execute, which reports an unknown one.
    const void* dispatch[kOpcodeLimit + 1];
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

#define ZENTA_DISPATCH() goto* dispatch[at[0] < kOpcodeLimit ? at[0] : kOpcodeLimit]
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
            counter < UINT32_MAX - kPumpEvery && RunPlainSteps(script, owner, counter)) {             \
            if (script->destroyed)                                                                    \
                return RunStop::Destroyed;                                                            \
            goto stepEnd;                                                                             \
        }                                                                                             \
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
