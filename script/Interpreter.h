// What the step loop and the operator handlers share inside the interpreter.
#pragma once

#include "script/CommandFile.h"

// Keeps scripts destroyed during a step, a run or a pump in memory until the outermost one ends.
class StepGuard {
public:
    StepGuard() { ++Interp().stepDepth; }
    ~StepGuard()
    {
        if (--Interp().stepDepth == 0 && g_scriptsToCollect)
            CollectDestroyedScripts();
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;
};

// A run started while another script's step is in progress (from a built-in or a message pump)
// gives the interpreter context back when it ends: errors raised afterwards by the outer
// built-in name that built-in and its script.
class ContextGuard {
public:
    ContextGuard() : saved_(Interp()), nested_(Interp().stepDepth > 0) {}
    ~ContextGuard()
    {
        if (!nested_)
            return;
        InterpreterContext& ctx = Interp();
        ctx.currentBuiltin = saved_.currentBuiltin;
        ctx.currentId = saved_.currentId;
        ctx.currentPosition = saved_.currentPosition;
        ctx.lookupScript = saved_.lookupScript && !saved_.lookupScript->destroyed ? saved_.lookupScript : nullptr;
    }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    struct Saved {
        explicit Saved(const InterpreterContext& c)
            : lookupScript(c.lookupScript), currentId(c.currentId), currentPosition(c.currentPosition),
              currentBuiltin(c.currentBuiltin)
        {
        }
        CommandFile* lookupScript;
        uint16_t currentId;
        uint16_t currentPosition;
        CFSymbol* currentBuiltin;
    } saved_;
    bool nested_;
};

// RETURN from the top frame.
void ReturnFromFrame(CommandFile* script);
// The call of APPLY (the call on top of the operator stack, pc at the APPLY): makes the callee's
// frame and, for a built-in, runs its handler. Answers true when the call was made (the pc set
// to the callee's start), false when it was refused with its message.
bool CallFunction(CommandFile* script, StackFrame& caller);
// The assignment of a right value to the left operand, with every case the step loop does not
// take in place (see AssignInPlace).
void AssignOperand(OperandInStack& l, const OperandInStack& r);
// Loads the element an indexed array operand stands for (with the bounds test).
void LoadOperandValue(OperandInStack& operand);
// The script whose code executes now, also kept as the current script for symbol lookups.
CommandFile* FindCodeOwner(CommandFile* script);
inline CommandFile* CodeOwner(CommandFile* script)
{
    CommandFile* kept = Interp().lookupScript;
    if (kept && kept->id == script->codeOwnerId && !kept->destroyed)
        return kept;
    return FindCodeOwner(script);
}
// Points the script's code at the code of the script with this id.
void SetCodeOwner(CommandFile* script, uint16_t ownerId);

// The line-table entry of the script's position in the code that executes now.
inline bool OwnerLineStart(CommandFile* script)
{
    CommandFile* owner = script->codeOwnerId == script->id ? script : FindCommandFileById(script->codeOwnerId);
    return owner && owner->IsLineStart(script->pc);
}

// A run comes to a pump mark after this many steps; its pump serves the queue there when due
// (script/RunControl.cpp).
constexpr uint32_t kPumpEvery = 400;

// Why RunSteps returned: the step counter reached a pump, the script ended, stopped at a line
// or breakpoint, was destroyed, or waits.
enum class RunStop : uint8_t { Pump, Ended, Stopped, Destroyed, Waiting };
// A run's steps up to the next pump (the caller holds a StepGuard); `counter` counts the steps.
// The same handlers as CommandFile::Step run them (CommandFileStep.cpp).
RunStop RunSteps(CommandFile* script, uint32_t& counter);

// The usual arithmetic conversions of two operands of the integer types (1-8) as
// ConvertOperandPair makes them, without its table: a char becomes an unsigned int or an int,
// then the operand of the lower rank takes the other's type; a short meeting an int, or the
// reverse, stays as it is.
inline void ConvertIntegerPair(uint16_t& leftType, uint32_t& left, uint16_t& rightType, uint32_t& right)
{
    auto widenChar = [](uint16_t& type, uint32_t& value) {
        if (type == pro::BT_UCHAR) {
            value &= 0xFF;
            type = pro::BT_UINT;
        } else if (type == pro::BT_CHAR) {
            value = uint32_t(int32_t(int8_t(value & 0xFF))) & 0xFFFF;
            type = pro::BT_INT;
        }
    };
    widenChar(leftType, left);
    widenChar(rightType, right);
    if (leftType == rightType)
        return;
    auto convert = [](uint16_t from, uint16_t to, uint32_t value) -> uint32_t {
        if (to <= pro::BT_INT) // to a 16-bit type
            return value & 0xFFFF;
        if (from == pro::BT_SHORT || (to == pro::BT_LONG && from == pro::BT_INT)) // short, and int to long, sign-extend
            return uint32_t(int32_t(int16_t(value & 0xFFFF)));
        return from <= pro::BT_INT ? value & 0xFFFF : value;
    };
    using namespace pro;
    const bool toLeft =
        leftType == BT_ULONG ||
        (rightType != BT_ULONG &&
         (leftType == BT_LONG || (rightType != BT_LONG && (leftType == BT_USHORT || leftType == BT_UINT))));
    const bool toRight = !toLeft && (rightType == BT_ULONG || rightType == BT_LONG || rightType == BT_USHORT ||
                                     rightType == BT_UINT);
    if (toLeft) {
        right = convert(rightType, leftType, right);
        rightType = leftType;
    } else if (toRight) {
        left = convert(leftType, rightType, left);
        leftType = rightType;
    }
}

// The words of an instruction's operands, little-endian in the code.
inline uint16_t Word16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Word32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Deepest call stack a script may build before a call is refused.
constexpr size_t kMaxCallDepth = 4096;
