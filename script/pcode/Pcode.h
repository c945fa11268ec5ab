// The instructions and operator codes by name, and what the opcode table says of each, for the
// code generator, the loader's check, the lister and the interpreter alike.
#pragma once

#include <cstdint>

namespace pro {

enum Opcode : uint8_t {
#define OPCODE(name, code, len, endsStep) OP_##name = code,
#include "script/pcode/Opcodes.inc"
};

enum OperatorCode : uint8_t {
#define PCODE_OPERATOR(name, code, mode, unary, plain) OPR_##name = code,
#include "script/pcode/Opcodes.inc"
};

// One past the highest instruction code: a table indexed by instruction codes has this many rows
// and one more for every other byte.
constexpr uint8_t OpcodeLimit()
{
    uint8_t limit = 0;
#define OPCODE(name, code, len, endsStep) limit = code + 1 > limit ? code + 1 : limit;
#include "script/pcode/Opcodes.inc"
    return limit;
}
constexpr uint8_t kOpcodeLimit = OpcodeLimit();

// ORDER OPERATOR: every code below the count has its row, so the count bounds them.
constexpr uint8_t kOperatorCount = 0
#define PCODE_OPERATOR(name, code, mode, unary, plain) +1
#include "script/pcode/Opcodes.inc"
    ;
constexpr bool OperatorCodesRunWithoutGap()
{
    uint8_t next = 0;
    bool ok = true;
#define PCODE_OPERATOR(name, code, mode, unary, plain) ok = ok && code == next++;
#include "script/pcode/Opcodes.inc"
    return ok;
}
static_assert(OperatorCodesRunWithoutGap(), "operator codes run from 0 without a gap");

constexpr bool IsOpcode(uint8_t code)
{
    switch (code) {
#define OPCODE(name, value, len, endsStep) case value:
#include "script/pcode/Opcodes.inc"
        return true;
    default:
        return false;
    }
}

// The instruction's fixed length (SWITCH: its head); 0 for a byte that is no instruction.
constexpr uint8_t OpcodeLength(uint8_t code)
{
    switch (code) {
#define OPCODE(name, value, len, endsStep) \
    case value:                            \
        return len;
#include "script/pcode/Opcodes.inc"
    default:
        return 0;
    }
}
// The length of an instruction named in code: `pc += kLength<OP_PUSH>`.
template <Opcode op>
inline constexpr uint8_t kLength = OpcodeLength(op);

// ORDER OPCODE: the instruction codes run from 0 without a gap too, so that a jump table of the
// interpreter lists one target per code in table order and one more for every other byte.
constexpr bool OpcodesRunWithoutGap()
{
    uint8_t next = 0;
    bool ok = true;
#define OPCODE(name, code, len, endsStep) ok = ok && code == next++;
#include "script/pcode/Opcodes.inc"
    return ok;
}
static_assert(OpcodesRunWithoutGap(), "instruction codes run from 0 without a gap");

constexpr bool OpcodeEndsStep(uint8_t code)
{
    switch (code) {
#define OPCODE(name, value, len, endsStep) \
    case value:                            \
        return endsStep;
#include "script/pcode/Opcodes.inc"
    default:
        return true;
    }
}

// The instruction's name, null for a byte that is no instruction.
constexpr const char* OpcodeName(uint8_t code)
{
    switch (code) {
#define OPCODE(name, value, len, endsStep) \
    case value:                            \
        return #name;
#include "script/pcode/Opcodes.inc"
    default:
        return nullptr;
    }
}

// The operator's name, null for a code that is no operator.
constexpr const char* OperatorName(uint8_t code)
{
    switch (code) {
#define PCODE_OPERATOR(name, value, mode, unary, plain) \
    case value:                                         \
        return #name;
#include "script/pcode/Opcodes.inc"
    default:
        return nullptr;
    }
}

} // namespace pro
