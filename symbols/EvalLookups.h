// The evaluator's lookups: symbols, struct members, struct tags and pointer types.
#pragma once

#include "symbols/ExprTypes.h"

#include <cstdint>

class SSymbol;

// The operand's value word holds the read request on entry (1: read the value, 0: not).
bool GetSymbolOperand(const char* name, ExprOperand& operand);
// Loads a symbol into an operand; see the kinds in ExprTypes.h.
uint16_t SymbolToOperand(SSymbol& symbol, ExprOperand& operand);
bool FindStructMember(const char* name, uint16_t type, ExprOperand& operand);
uint16_t FindTypeByName(const char* tag);
uint16_t MakePointerType(uint16_t target);
