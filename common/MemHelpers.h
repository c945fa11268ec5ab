// Small memory and character helpers shared by the buffers, the evaluator and the scripts.
#pragma once

#include <cstdint>

// Writes total / unit copies of the unit-byte pattern to dst; a remainder of total is left alone.
void FillPattern(void* dst, const void* pattern, uint16_t total, uint16_t unit);

// Reverses the order of count bytes in place when enable is non-zero (byte-order changes).
void ReverseByteOrder(void* data, uint16_t count, uint8_t enable);

// Two's-complement negation in place: size 1 a byte, 2 a 16-bit word, any other a 32-bit word.
void NegateValue(void* value, uint8_t size);

// 1 for 0-9, A-Z, a-z, '_', '?', '@' and bytes from 0xC0 up, else 0.
uint16_t IsIdentChar(uint8_t c);

void FloatToDouble(float value, double* dst);

// Copies count bytes from the last one down, so a move to a higher overlapping address is
// right; unit <= 1 moves bytes, a larger unit 16-bit words (and the odd byte first).
void MemMoveBack(void* dst, const void* src, uint32_t count, uint32_t unit);
