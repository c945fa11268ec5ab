// The types of the language (C with a 16-bit int) beside the types the interpreter gives values,
// in one place: the code generator emits the casts that make a script compute what the same C
// computes, and the parser lowers what the interpreter cannot do in place.
#pragma once

#include "ccomp/Ast.h"

#include <cstdint>
#include <vector>

namespace ccomp {

// C's integer promotion with a 16-bit int: the char types and short become int, unsigned short
// becomes unsigned int.
uint16_t Promoted(uint16_t type);
// C's usual arithmetic conversions with a 16-bit int and a 32-bit long.
uint16_t CommonType(uint16_t a, uint16_t b);
bool IsSignedType(uint16_t type);

// Two types the interpreter computes alike: short and int, unsigned short and unsigned int.
bool SameRunType(uint16_t a, uint16_t b);

// The type of the value the interpreter leaves for the expression as the code generator emits it.
uint16_t RunType(const Node& n);

// The common type the interpreter's own conversion of an operand pair gives (a char widened to an
// unsigned int or an int first), and whether both of its conversions give C's values.
uint16_t PairType(uint16_t left, uint16_t right);
bool PairConvertsAsC(uint16_t left, uint16_t right);

// The type the value of the expression has after the first of CastsFor's casts: C's own type of
// it, or the interpreter's where the two hold the same value.
uint16_t ValueType(const Node& n);

// The type the interpreter computes a shift in: a signed 16-bit value is shifted as a long, so
// that >> brings in its sign.
uint16_t ShiftType(uint16_t promotedLeft, uint8_t op);

// The casts, innermost first, that make the interpreter's conversion of the expression's value to
// `to` give C's. With exact, the last cast gives the value the type `to` itself (an operand of a
// binary operator); without, the interpreter converts to `to` itself (an assignment, an argument)
// and only the casts its conversion needs are listed.
std::vector<uint16_t> CastsFor(const Node& n, uint16_t to, bool exact);

// Whether the value holds nothing above its type's width: the interpreter leaves above a 16-bit
// sum, difference, product, left shift, negation or complement whatever the 32-bit operation
// left there, which a logical right shift would bring down.
bool KeepsOnlyItsBits(const Node& n);

// A constant of type from converted to type to as C converts it (a float as its single's bits).
uint32_t ConvertConstant(uint32_t bits, uint16_t from, uint16_t to);

// Whether the interpreter's compound assignment `left op= right` computes what C computes: it
// converts the right operand to the left's type first and leaves a char unchanged by -, / and %.
bool CompoundInPlace(uint8_t op, uint16_t left, uint16_t right);
// The binary operator of a compound assignment.
uint8_t CompoundBinary(uint8_t op);

} // namespace ccomp
