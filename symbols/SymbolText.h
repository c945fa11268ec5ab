// Symbols made from a text (an expression, a name or "#script#variable") and assignment by name.
#pragma once

#include <cstdint>
#include <memory>

class SSymbol;

// A new symbol that the caller owns, or nullptr (no such name, or an evaluator error).
std::unique_ptr<SSymbol> SymbolFromText(const char* text);
// Writes value into the symbol name; answers the evaluator's error id (0: done).
uint16_t AssignSymbolValue(const char* value, const char* name);
