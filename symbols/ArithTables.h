// Conversions between base types and the per-type operator functions, shared with the script engine.
#pragma once

#include <cstdint>

// A value slot holds 8 bytes; 8- and 16-bit values sit zero-extended in the low bits,
// 32-bit values in the low 4 bytes, floating values as the bits of a single.

// Converts a slot in place from one base type (0-11) to another; other codes leave it as it is.
void ConvertValue(uint16_t from, uint16_t to, uint64_t& slot);

struct PromotedValue {
    uint16_t type;
    uint64_t value;
};
// char types to int types, short types to int types; others unchanged.
PromotedValue PromoteValue(uint16_t type, uint64_t value);

struct OperandPair {
    uint16_t leftType = 0;
    uint16_t rightType = 0;
    uint64_t left = 0;
    uint64_t right = 0;
};
void UsualArithmeticConversions(OperandPair& pair);
// The script interpreter's entry: the conversions on its operands as they are.
void ConvertOperandPair(OperandPair& pair);
// Converts a 32-bit value and narrows it to the target's width (8, 16 or 32 bits).
uint32_t ConvertScalar(uint16_t to, uint16_t from, uint32_t value);

// ORDER ARITH: one operator table each.
enum class ArithOp : uint8_t { Mul, Div, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne, And, Xor, Or, LAnd, LOr, Count };

// An operator function takes a pair of equal common type and leaves its result in the left
// value; it answers 0, or 5108 for a zero divisor (the pair then stays unchanged).
using OperatorFunction = uint16_t (*)(OperandPair& pair);
// The function of a common type 5-11, or nullptr where the table has none (floating shifts
// and bitwise operators, and any other type).
OperatorFunction GetOperatorFunction(ArithOp op, uint16_t commonType);

float SlotToFloat(uint64_t slot);
uint64_t FloatToSlot(float value);
