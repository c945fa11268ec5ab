// The value list of a fill or a search: a quoted text's bytes, or expressions between blanks,
// commas and semicolons.
#pragma once

#include <cstdint>
#include <vector>

// False when an expression failed (the evaluator has shown its message) or the list is empty.
bool ParseValueList(const char* text, std::vector<uint32_t>& values);
