// Numeric and character literals of expressions: "03AH", "00111010B", "'A'", 58, 0x3A, 1.5E3.
#pragma once

#include <cstdint>

struct NumberLiteral {
    uint32_t value = 0;  // an integer, or the bits of a single
    uint16_t type = 0;   // 0 (one character), 5, 7 or 9
    uint16_t length = 0; // characters consumed
    uint8_t notANumber = 0;
};

// False only for a malformed literal; true with notANumber set when the text begins none.
// The text must end with a NUL.
bool ParseNumber(const char* text, NumberLiteral& literal);
