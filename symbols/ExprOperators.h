// What each operator of the evaluator does to the operands on top of the operand stack.
#pragma once

#include "symbols/ExprTypes.h"

#include <cstdint>

// Reduces one operator (prefix, postfix or binary); answers 0 or an error id.
uint16_t ReduceOperator(const ExprOpEntry& op, OperandStack& stack);
// The index operation at "]": array below, index on top.
uint16_t IndexOperands(OperandStack& stack);

// Fills the operand from an object of that type in target memory.
void LoadTypedObject(ExprOperand& operand, uint16_t type, uint32_t address, uint8_t space);
// Writes a value of that type into target memory; the outcome is the chip's to record.
void WriteTyped(uint32_t address, uint64_t value, uint16_t type, uint8_t space);
// The ":" suffix: a space letter and a size letter (B, W, D); false when one is not accepted.
bool ReadMemorySpecifier(const char letters[2], uint32_t address, uint64_t& value, uint16_t& type, uint8_t& space);
