// Step and the run's steps: the one body of the pseudo-code machine, one handler per instruction
// and per operator, reached through jump tables made from the opcode table.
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
using namespace script_ops;

// The symbol a PUSH of a symbol operand names, looked up in the lists of the code owner (locals:
// the top frame's) as the common cases in the body are not: any list, with the messages of an
// index past its list, of another selector and of an external that no public stands for. Null
// after such a message.
[[gnu::noinline]] CFSymbol* PushedSymbol(CommandFile* script, CommandFile* owner, const uint8_t* at)
{
    const uint8_t selector = at[2];
    const uint16_t index = Word16(at + 5);
    std::vector<std::unique_ptr<CFSymbol>>* list = nullptr;
    switch (selector) {
    case LS_FILE_STATIC: list = &owner->fileStatics; break;
    case LS_GLOBAL: list = &owner->globals; break;
    case LS_LOCAL: list = &script->callStack.back()->locals; break;
    case LS_SHELL: list = &owner->shellVars; break;
    default:
        ReportScriptMessage(5286);
        return nullptr;
    }
    if (index >= list->size()) {
        // The loader checked the index against the function's scope; a frame of another
        // function (code reached by a jump out of its scope) can still have fewer locals.
        ReportScriptMessage(5286);
        return nullptr;
    }
    CFSymbol* symbol = (*list)[index].get();
    if (selector == LS_GLOBAL && symbol->storageClass == ST_EXTERNAL) {
        CFSymbol* found = LinkedExternal(owner, index);
        if (!found)
            ReportScriptMessage(5285, symbol->name);
        return found;
    }
    return symbol;
}

// SWITCH: the position that the selector's case entry names, its default's, or the one after
// the case table.
uint32_t SwitchTarget(const OperandInStack& selector, const uint8_t* at, uint32_t pc)
{
    const uint16_t n = Word16(at + 1);
    const uint8_t* table = at + kLength<OP_SWITCH>;
    bool haveDefault = false;
    uint16_t defaultTarget = 0;
    for (uint16_t e = 0; e + kSwitchEntrySize <= n; e += kSwitchEntrySize) {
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
        if (EqualIn(pair.leftType, uint32_t(pair.left), uint32_t(pair.right)))
            return Word16(entry);
    }
    return haveDefault ? defaultTarget : pc + kLength<OP_SWITCH> + n;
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
        script->pc = kNoPosition;
}

// An operand's kind, type and value written as one 8-byte word laid over the slot's first bytes.
static_assert(std::endian::native == std::endian::little && std::is_trivially_copyable_v<OperandInStack> &&
              offsetof(OperandInStack, kind) == 0 && offsetof(OperandInStack, type) == 2 &&
              offsetof(OperandInStack, value) == 4);
[[gnu::always_inline]] inline void PutHead(OperandInStack* slot, uint64_t head, CFSymbol* symbol)
{
    std::memcpy(static_cast<void*>(slot), &head, 8);
    slot->symbol = symbol;
    slot->index = kNoIndex;
    // The literal owner is left as it was: only a literal's is ever read, and a literal sets it.
}
[[gnu::always_inline]] inline void PutOperand(OperandInStack* slot, uint8_t kind, uint16_t type, uint32_t value,
                                              CFSymbol* symbol)
{
    PutHead(slot, uint64_t(kind) | uint64_t(type) << 16 | uint64_t(value) << 32, symbol);
}

// A symbol's class, type and value laid over an operand's head, read as one word: the class's low
// byte is the kind, its high byte falls on the padding after it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kSymbolHead = offsetof(CFSymbol, cls);
static_assert(offsetof(CFSymbol, type) == kSymbolHead + 2 && offsetof(CFSymbol, value) == kSymbolHead + 4);
#pragma GCC diagnostic pop
[[gnu::always_inline]] inline uint64_t SymbolHead(const CFSymbol* symbol)
{
    uint64_t head;
    std::memcpy(&head, reinterpret_cast<const unsigned char*>(symbol) + kSymbolHead, 8);
    return head;
}

// gcc keeps each handler's jump to the next instruction apart (no cross-jumping, no global
// common subexpressions) so that every handler dispatches on its own; clang needs no such hint.
#if defined(__clang__)
#define INTERPRETER_CODE_LAYOUT
#else
#define INTERPRETER_CODE_LAYOUT [[gnu::optimize("no-crossjumping", "no-gcse")]]
#endif

// The one body of the machine: with no counter, one step (CommandFile::Step); with the run's
// counter, a run's steps up to the next pump (RunSteps). The caller holds a StepGuard.
//
// Every step passes the run's checks in the order the run gives them (the pump, the end of the
// script, a line step, then the instructions of the step, each after the tests that the script
// is still there, inside its code and has a frame; at its end a breakpoint, a wait). A run goes
// quiet while nothing those checks look at can differ from the last step's: the script is
// active and running, with no stop request, line step or breakpoint, in code that ends closed (see
// CommandFile::codeEndsClosed: an instruction that goes on finds the next one inside the code).
// Then a handler that did nothing but its own work dispatches the next instruction itself, the
// step counted, and only a jump tests its target against the code's end. Whatever calls out of
// the body (a call, a return, a symbol of its own class, a message) gives the registers back to
// the script first, takes them again afterwards and finds out anew whether the run is quiet.
INTERPRETER_CODE_LAYOUT RunStop Interpret(CommandFile* script, uint32_t* counter)
{
    InterpreterContext& ctx = Interp();
    const bool single = counter == nullptr;
    uint32_t n = single ? 0 : *counter;
    // The count at which the next pump is due (0 after the counter wraps).
    const uint32_t pumpAt = uint32_t(std::min<uint64_t>(uint64_t(n) + (kPumpEvery - n % kPumpEvery) % kPumpEvery,
                                                        uint64_t(UINT32_MAX) + 1));
    // The steps that a quiet run may still end without the complete checks (0: the run is not
    // quiet), and how many it was granted when it went quiet; the counter takes the difference.
    uint32_t budget = 0;
    uint32_t granted = 0;

    // The registers: the code owner, the top frame with its operand stack and symbol lists, and
    // the code with the position; the script holds them whenever the body calls out.
    CommandFile* owner = nullptr;
    StackFrame* frame = nullptr;
    OperandInStack* sp = nullptr;
    OperandInStack* base = nullptr;
    OperandInStack* spLimit = nullptr;
    const std::unique_ptr<CFSymbol>* locals = nullptr;
    size_t localCount = 0;
    const std::unique_ptr<CFSymbol>* globals = nullptr;
    size_t globalCount = 0;
    const uint8_t* code = nullptr;
    uint32_t limit = 0;
    // The position as the instruction there while it lies inside the code; null while it lies
    // outside (a jump past the code, the end of the script), the position then being farPc.
    const uint8_t* ip = nullptr;
    uint32_t farPc = 0;
    // Where the step began (the current code position): its instruction, or null where the
    // position kept in stepStart holds it (after a call-out, and at a step that began outside
    // the code).
    const uint8_t* stepAt = nullptr;
    uint32_t stepStart = 0;
    // The operator an APPLY works on, taken off its stack (or handed over by the OPERATOR
    // before it); a handler that calls out puts it back first, where the complete state shows it.
    uint8_t op = 0;
    // The frames before an operator's call-out, and its top frame.
    size_t frames = 0;
    StackFrame* applyFrame = nullptr;

    // The jump tables, made from the opcode table on the first call: every instruction and
    // operator code names its handler (op_NAME, apply_NAME), every other byte the one that
    // reports it.
    static const void* kInstructions[256];
    static const void* kOperators[256];
    if (!kInstructions[0]) [[unlikely]] {
        for (const void*& target : kInstructions)
            target = &&op_unknown;
        for (const void*& target : kOperators)
            target = &&apply_unknown;
#define OPCODE(name, code, len, endsStep) kInstructions[code] = &&op_##name;
#include "script/pcode/Opcodes.inc"
#define PCODE_OPERATOR(name, code, mode, unary, handler) kOperators[code] = &&apply_##name;
#include "script/pcode/Opcodes.inc"
    }

#define ZENTA_COUNT()                                                                                 \
    do {                                                                                              \
        n += granted - budget;                                                                        \
        granted = budget;                                                                             \
    } while (false)
    // The run leaves its quiet stretch (the steps it ended there counted).
#define ZENTA_NOT_QUIET()                                                                             \
    do {                                                                                              \
        ZENTA_COUNT();                                                                                \
        budget = granted = 0;                                                                         \
    } while (false)
#define ZENTA_EXIT(reason)                                                                            \
    do {                                                                                              \
        ZENTA_COUNT();                                                                                \
        if (counter)                                                                                  \
            *counter = n;                                                                             \
        return reason;                                                                                \
    } while (false)
#define ZENTA_DISPATCH() goto* kInstructions[*ip]
#define ZENTA_PC() (ip ? uint32_t(ip - code) : farPc)
    // The position goes past the code (which ends the quiet stretch).
#define ZENTA_FAR(position)                                                                           \
    do {                                                                                              \
        ZENTA_NOT_QUIET();                                                                            \
        farPc = (position);                                                                           \
        ip = nullptr;                                                                                 \
    } while (false)
    // A jump: to the target inside the code, else past it, where `past` follows (the target
    // there being jumpTarget).
#define ZENTA_JUMP_TO(target, past)                                                                   \
    do {                                                                                              \
        const uint32_t jumpTarget = (target);                                                         \
        if (jumpTarget < limit) [[likely]] {                                                          \
            ip = code + jumpTarget;                                                                   \
        } else {                                                                                      \
            ZENTA_FAR(jumpTarget);                                                                    \
            past;                                                                                     \
        }                                                                                             \
    } while (false)
    // The position after an instruction whose handler called out (which may have moved it).
#define ZENTA_ADVANCE_AFTER_CALL(length)                                                              \
    do {                                                                                              \
        if (ip)                                                                                       \
            ip += (length);                                                                           \
        else                                                                                          \
            farPc += (length);                                                                        \
    } while (false)
#define ZENTA_SAVE()                                                                                  \
    do {                                                                                              \
        if (frame)                                                                                    \
            frame->operands.SetTop(sp);                                                               \
        script->pc = static_cast<uint16_t>(ZENTA_PC());                                               \
        if (stepAt)                                                                                   \
            stepStart = uint32_t(stepAt - code);                                                      \
        ctx.currentPosition = static_cast<uint16_t>(stepStart);                                       \
    } while (false)
#define ZENTA_LOAD()                                                                                  \
    do {                                                                                              \
        ctx.currentId = script->id;                                                                   \
        owner = CodeOwner(script);                                                                    \
        frame = script->callStack.empty() ? nullptr : script->callStack.back().get();                 \
        if (frame) {                                                                                  \
            base = frame->operands.Base();                                                            \
            sp = frame->operands.Top();                                                               \
            spLimit = frame->operands.Limit();                                                        \
            locals = frame->locals.data();                                                            \
            localCount = frame->locals.size();                                                        \
        }                                                                                             \
        if (owner) {                                                                                  \
            globals = owner->globals.data();                                                          \
            globalCount = owner->globals.size();                                                      \
        }                                                                                             \
        code = script->code;                                                                          \
        limit = script->codeLimit;                                                                    \
        farPc = script->pc;                                                                           \
        ip = farPc < limit ? code + farPc : nullptr;                                                  \
        stepAt = nullptr;                                                                             \
        ZENTA_COUNT();                                                                                \
        budget = !single && frame && owner && script->active && !script->stopRequest &&               \
                         script->state == ScriptState::Running && !script->lineStep &&                \
                         script->breakpoints.empty() && owner->codeEndsClosed &&                      \
                         code == owner->ownCode.data() && ip                                          \
                     ? pumpAt - n - 1                                                                 \
                     : 0;                                                                             \
        granted = budget;                                                                             \
    } while (false)
    // Calls out of the body with the registers given back, and takes them again.
#define ZENTA_PROTECT(statement)                                                                      \
    do {                                                                                              \
        ZENTA_SAVE();                                                                                 \
        statement;                                                                                    \
        if (script->destroyed)                                                                        \
            ZENTA_EXIT(RunStop::Destroyed);                                                           \
        ZENTA_LOAD();                                                                                 \
    } while (false)
    // The instruction ended its step: a quiet run counts it and goes on with the next step at once
    // unless the pump is due there.
#define ZENTA_STEP_ENDED()                                                                            \
    do {                                                                                              \
        if (budget != 0) [[likely]] {                                                                 \
            --budget;                                                                                 \
            stepAt = ip;                                                                              \
            ZENTA_DISPATCH();                                                                         \
        }                                                                                             \
        goto stepEnd;                                                                                 \
    } while (false)
    // The instruction went on within its step.
#define ZENTA_IN_STEP()                                                                               \
    do {                                                                                              \
        if (budget != 0) [[likely]]                                                                   \
            ZENTA_DISPATCH();                                                                         \
        goto inStep;                                                                                  \
    } while (false)
    // Room for one more operand on the stack.
#define ZENTA_ROOM()                                                                                  \
    do {                                                                                              \
        if (sp == spLimit) [[unlikely]] {                                                             \
            frame->operands.SetTop(sp);                                                               \
            frame->operands.Grow();                                                                   \
            base = frame->operands.Base();                                                            \
            sp = frame->operands.Top();                                                               \
            spLimit = frame->operands.Limit();                                                        \
        }                                                                                             \
    } while (false)

    if (single)
        goto stepBegin;

step:
    if (n % kPumpEvery == 0)
        ZENTA_EXIT(RunStop::Pump);
    if (script->state == ScriptState::Stopped || script->state == ScriptState::Cancelled || script->stopRequest ||
        !script->active || script->pc == kNoPosition)
        ZENTA_EXIT(RunStop::Ended);
    if (script->lineStep && OwnerLineStart(script))
        ZENTA_EXIT(RunStop::Stopped);
    if (script->destroyed)
        ZENTA_EXIT(RunStop::Destroyed);

stepBegin:
    ZENTA_LOAD();
    stepStart = farPc;
    ctx.currentPosition = static_cast<uint16_t>(stepStart);

instruction:
    if (script->destroyed)
        ZENTA_EXIT(RunStop::Destroyed);
    // An instruction at the end of code that does not end closed went on past it.
    if (ip && ip >= code + limit)
        ZENTA_FAR(uint32_t(ip - code));
    if (!owner || !ip) {
        if (farPc != kNoPosition)
            ZENTA_PROTECT(ReportScriptMessage(6804, unsigned(farPc)));
        goto stepEnd;
    }
    if (!frame && *ip != OP_RETURN) {
        ZENTA_PROTECT(ReportScriptErrorText(0, "Caller stack underflow"));
        goto stepEnd;
    }
    ZENTA_DISPATCH();

    // ---- The instructions, in table order ----

op_PUSH: {
    // A local or an own global by its index; every other list, and an external whose public
    // is not linked now, through PushedSymbol.
    if (ip[1] == OK_SYMBOL) {
        const uint8_t selector = ip[2];
        const uint16_t index = Word16(ip + 5);
        CFSymbol* symbol = nullptr;
        if (selector == LS_LOCAL && index < localCount) {
            symbol = locals[index].get();
        } else if (selector == LS_GLOBAL && index < globalCount) {
            symbol = globals[index].get();
            // An external stands for the public it was last linked to, while that holds.
            if (symbol->storageClass == ST_EXTERNAL)
                symbol = CurrentExternalLink(owner, index);
        }
        if (!symbol) [[unlikely]] {
            ZENTA_PROTECT(symbol = PushedSymbol(script, owner, ip));
            if (!symbol) {
                ZENTA_ADVANCE_AFTER_CALL(kLength<OP_PUSH>);
                ZENTA_STEP_ENDED();
            }
        }
        const uint64_t head = SymbolHead(symbol);
        const uint8_t kind = static_cast<uint8_t>(head);
        // A scalar's or an array's value is loaded at once; a symbol of its own class (or one
        // not classified yet) answers through its accessor.
        if (kind != SC_SCALAR && kind != SC_ARRAY) [[unlikely]] {
            ZENTA_ROOM();
            PutOperand(sp++, kind, symbol->type, 0, symbol);
        } else if (KnownPlain(*symbol)) [[likely]] {
            ZENTA_ROOM();
            PutHead(sp++, head, symbol);
        } else {
            uint32_t value = 0;
            ZENTA_PROTECT(value = ValueOf(*symbol));
            ZENTA_ROOM();
            PutOperand(sp++, kind, symbol->type, value, symbol);
            ZENTA_ADVANCE_AFTER_CALL(kLength<OP_PUSH>);
            ZENTA_STEP_ENDED();
        }
    } else if (ip[1] == OK_CONSTANT) {
        ZENTA_ROOM();
        PutOperand(sp++, OK_CONSTANT, ip[2], Word32(ip + 3), nullptr);
    } else {
        ZENTA_ROOM();
        PutOperand(sp, ip[1], Word16(ip + 2), 0, nullptr);
        sp->literalOwner = owner;
        ++sp;
    }
    ip += kLength<OP_PUSH>;
    ZENTA_STEP_ENDED();
}

op_OPERATOR:
    op = ip[1];
    ip += kLength<OP_OPERATOR>;
    // The APPLY right after it takes the operator again at once: in a quiet run with no pump
    // between their steps the operator goes to it without the operator stack.
    if (budget != 0 && *ip == OP_APPLY) {
        --budget;
        stepAt = ip;
        goto apply;
    }
    frame->operators.push_back(op);
    ZENTA_STEP_ENDED();

op_APPLY:
    if (frame->operators.empty()) {
        ZENTA_PROTECT(ReportScriptMessage(6805));
        ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);
        ZENTA_STEP_ENDED();
    }
    op = frame->operators.back();
    frame->operators.pop_back();
apply:
    goto* kOperators[op];

op_CLEAR:
    sp = base;
    frame->operators.clear();
    ip += kLength<OP_CLEAR>;
    ZENTA_IN_STEP();

op_RETURN:
    ZENTA_PROTECT(ReturnFromFrame(script));
    ZENTA_STEP_ENDED();

op_JUMP:
    // A target past the code: the end of the script (which ends the step), or the message of
    // the position at the next instruction.
    ZENTA_JUMP_TO(Word16(ip + 1), if (jumpTarget == kNoPosition) goto stepEnd);
    ZENTA_IN_STEP();

op_JUMP_END:
    ZENTA_JUMP_TO(Word16(ip + 1), if (jumpTarget == kNoPosition) script->state = ScriptState::Stopped);
    ZENTA_STEP_ENDED();

    // The tested operand, narrowed to its type, stays on the stack.
#define ZENTA_JUMP_IF(taken)                                                                          \
    do {                                                                                              \
        if (sp == base) {                                                                             \
            ZENTA_PROTECT(ReportScriptMessage(6805));                                                 \
            ZENTA_STEP_ENDED();                                                                       \
        }                                                                                             \
        if (NonZeroIn(sp[-1].type, sp[-1].value) == (taken)) {                                        \
            ZENTA_JUMP_TO(Word16(ip + 1),                                                             \
                          if (jumpTarget == kNoPosition) script->state = ScriptState::Stopped);       \
        } else {                                                                                      \
            ip += kLength<OP_JUMP_TRUE>;                                                              \
        }                                                                                             \
        ZENTA_STEP_ENDED();                                                                           \
    } while (false)
op_JUMP_TRUE:
    ZENTA_JUMP_IF(true);
op_JUMP_FALSE:
    ZENTA_JUMP_IF(false);
#undef ZENTA_JUMP_IF

op_POP:
    if (sp != base)
        --sp;
    ip += kLength<OP_POP>;
    ZENTA_IN_STEP();

op_DUP:
    if (sp == base) {
        ZENTA_PROTECT(ReportScriptMessage(6805));
        ZENTA_IN_STEP();
    }
    ZENTA_ROOM();
    sp[0] = sp[-1];
    ++sp;
    ip += kLength<OP_DUP>;
    ZENTA_IN_STEP();

op_MARK:
    script->markOwnerId = script->codeOwnerId;
    script->markPosition = static_cast<uint16_t>(ip - code);
    ip += kLength<OP_MARK>;
    ZENTA_STEP_ENDED();

op_SWITCH:
    if (sp == base) {
        ZENTA_PROTECT(ReportScriptMessage(6805));
        ZENTA_STEP_ENDED();
    }
    --sp;
    ZENTA_JUMP_TO(SwitchTarget(*sp, ip, uint32_t(ip - code)), (void)0);
    ZENTA_STEP_ENDED();

op_unknown:
    ZENTA_PROTECT(ReportScriptMessage(5288, unsigned(*ip)));
    ZENTA_STEP_ENDED();

    // ---- The operators of APPLY, in table order ----
    //
    // Each handler works on the top operand (r) and, for a binary operator, the one below it (l),
    // both prepared by the operator's mode; the left operand takes the result. A handler that
    // ends with ZENTA_APPLIED takes the right operand of a binary operator off the stack. The
    // operator is off its stack already; a call puts it back for its RETURN, as every call-out
    // does for the complete state.

#define ZENTA_OPERATOR_ON_STACK() frame->operators.push_back(op)
#define ZENTA_APPLIED(unary)                                                                          \
    do {                                                                                              \
        if (!(unary))                                                                                 \
            --sp;                                                                                     \
        ip += kLength<OP_APPLY>;                                                                      \
        ZENTA_STEP_ENDED();                                                                           \
    } while (false)
    // A call-out as the last work of an operator's handler: the operands and the operator come
    // off their stacks afterwards only where the call-out left the frames as they were.
#define ZENTA_PROTECT_OPERATOR(statement, unary)                                                      \
    do {                                                                                              \
        ZENTA_OPERATOR_ON_STACK();                                                                    \
        frames = script->callStack.size();                                                            \
        applyFrame = frame;                                                                           \
        ZENTA_PROTECT(statement);                                                                     \
        if (unary)                                                                                    \
            goto appliedUnaryChecked;                                                                 \
        goto appliedBinaryChecked;                                                                    \
    } while (false)

#define ZENTA_HANDLER_INVALID(name)                                                                   \
    ZENTA_PROTECT_OPERATOR(ReportScriptMessage(5282, unsigned(OPR_##name)), true);
#define ZENTA_HANDLER_UNARY(name) Unary(OPR_##name, r);
#define ZENTA_HANDLER_SIZEOF(name) SizeOf(r);
#define ZENTA_HANDLER_CAST(name) CastOperands(*l, r);
#define ZENTA_HANDLER_BINARY(name) Binary(OPR_##name, *l, r);
#define ZENTA_HANDLER_INDEX(name)                                                                     \
    if (l->kind != SC_ARRAY || !l->symbol) [[unlikely]]                                               \
        ZENTA_PROTECT_OPERATOR(ReportScriptMessage(5284, unsigned(l->kind)), false);                  \
    l->index = static_cast<uint16_t>(r.value);                                                        \
    if (!LoadElementInPlace(*l)) [[unlikely]]                                                         \
        ZENTA_PROTECT_OPERATOR(LoadOperandValue(*l), false);
#define ZENTA_HANDLER_INC_DEC(name)                                                                   \
    if (!r.symbol || (r.kind != SC_SCALAR && r.kind != SC_ARRAY)) [[unlikely]]                        \
        ZENTA_PROTECT_OPERATOR(ReportScriptMessage(5284, unsigned(r.kind)), true);                    \
    {                                                                                                 \
        const uint32_t old = r.value; /* narrowed by the mode */                                      \
        const uint32_t fresh = Stepped(OPR_##name, r.type, old);                                      \
        r.value = GivesNewValue(OPR_##name) ? fresh : old;                                            \
        if (!StoreInPlace(*r.symbol, fresh)) [[unlikely]]                                             \
            ZENTA_PROTECT_OPERATOR(StoreValue(*r.symbol, r.kind == SC_ARRAY ? r.index : 0, fresh), true); \
    }
    // An assignment: a compound one computes left op right in the left's type first (the right
    // value is converted to it already); the variable keeps what its type holds.
#define ZENTA_HANDLER_ASSIGN(name)                                                                    \
    if (OPR_##name != OPR_ASSIGN)                                                                     \
        r.value = CompoundResult(OPR_##name, *l, r);                                                  \
    if (!AssignInPlace(*l, r)) [[unlikely]]                                                           \
        ZENTA_PROTECT_OPERATOR(AssignOperand(*l, r), false);
    // A call: the callee's frame is made and, for a built-in, its handler run (see CallFunction);
    // a refused call takes the operator off and the APPLY goes on after itself.
#define ZENTA_HANDLER_CALL(name)                                                                      \
    {                                                                                                 \
        ZENTA_OPERATOR_ON_STACK();                                                                    \
        frames = script->callStack.size();                                                            \
        bool called = false;                                                                          \
        ZENTA_PROTECT(called = CallFunction(script, *frame));                                         \
        if (called)                                                                                   \
            ZENTA_STEP_ENDED();                                                                       \
        if (script->callStack.size() == frames && frame && !frame->operators.empty())                 \
            frame->operators.pop_back();                                                              \
        ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);                                                  \
        ZENTA_STEP_ENDED();                                                                           \
    }

#define PCODE_OPERATOR(name, code, mode, unary, handler)                                              \
    apply_##name:                                                                                     \
    {                                                                                                 \
        if (sp - base < ((unary) ? 1 : 2)) [[unlikely]]                                               \
            goto applyShort;                                                                          \
        OperandInStack& r = sp[-1];                                                                   \
        [[maybe_unused]] OperandInStack* l = (unary) ? nullptr : &sp[-2];                             \
        PrepareOperands<mode>(l, r);                                                                  \
        ZENTA_HANDLER_##handler(name)                                                                 \
        ZENTA_APPLIED(unary);                                                                         \
    }
#include "script/pcode/Opcodes.inc"
#undef ZENTA_HANDLER_INVALID
#undef ZENTA_HANDLER_UNARY
#undef ZENTA_HANDLER_SIZEOF
#undef ZENTA_HANDLER_CAST
#undef ZENTA_HANDLER_BINARY
#undef ZENTA_HANDLER_INDEX
#undef ZENTA_HANDLER_INC_DEC
#undef ZENTA_HANDLER_ASSIGN
#undef ZENTA_HANDLER_CALL

    // An operator code past the table, and too few operands: the message, and the APPLY goes on
    // after itself with both stacks as they are.
apply_unknown:
    ZENTA_OPERATOR_ON_STACK();
    ZENTA_PROTECT(ReportScriptMessage(5282, unsigned(op)));
    ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);
    ZENTA_STEP_ENDED();
applyShort:
    ZENTA_OPERATOR_ON_STACK();
    ZENTA_PROTECT(ReportScriptMessage(6805));
    ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);
    ZENTA_STEP_ENDED();
appliedUnaryChecked:
    if (script->callStack.size() == frames && frame == applyFrame && !frame->operators.empty())
        frame->operators.pop_back();
    ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);
    ZENTA_STEP_ENDED();
appliedBinaryChecked:
    if (script->callStack.size() == frames && frame == applyFrame) {
        if (sp != base)
            --sp;
        if (!frame->operators.empty())
            frame->operators.pop_back();
    }
    ZENTA_ADVANCE_AFTER_CALL(kLength<OP_APPLY>);
    ZENTA_STEP_ENDED();
#undef ZENTA_PROTECT_OPERATOR
#undef ZENTA_APPLIED
#undef ZENTA_OPERATOR_ON_STACK

    // ---- Between instructions and steps ----

inStep:
    ZENTA_SAVE();
    if (!script->active)
        goto stepEnd;
    owner = CodeOwner(script);
    if (StopsAtPosition(script, owner))
        goto stepEnd;
    goto instruction;

stepEnd:
    ZENTA_NOT_QUIET();
    if (script->destroyed)
        ZENTA_EXIT(RunStop::Destroyed);
    ZENTA_SAVE();
    EndStep(script, ctx);
    if (single)
        ZENTA_EXIT(RunStop::Ended);
    if (!script->breakpoints.empty() && script->IsBreakpoint(script->Position()))
        ZENTA_EXIT(RunStop::Stopped);
    if (script->state == ScriptState::Waiting)
        ZENTA_EXIT(RunStop::Waiting);
    ++n;
    goto step;

#undef ZENTA_ROOM
#undef ZENTA_IN_STEP
#undef ZENTA_STEP_ENDED
#undef ZENTA_PROTECT
#undef ZENTA_LOAD
#undef ZENTA_SAVE
#undef ZENTA_ADVANCE_AFTER_CALL
#undef ZENTA_JUMP_TO
#undef ZENTA_FAR
#undef ZENTA_PC
#undef ZENTA_DISPATCH
#undef ZENTA_EXIT
#undef ZENTA_NOT_QUIET
#undef ZENTA_COUNT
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

void CommandFile::Step(CommandFile* script)
{
    if (!script || script->destroyed || script->pc == kNoPosition || !script->active)
        return;
    StepGuard guard;
    Interpret(script, nullptr);
}

RunStop RunSteps(CommandFile* script, uint32_t& counter)
{
    return Interpret(script, &counter);
}
