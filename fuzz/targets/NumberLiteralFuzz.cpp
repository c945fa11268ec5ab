// Fuzzes the numeric and character literals of expressions.
#include "fuzz/FuzzSupport.h"
#include "symbols/NumberLiteral.h"

#include <string>

// Copies the raw input into a terminated string, parses one literal from it and bounds the length
// of an accepted number.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    NumberLiteral literal;
    // A NUL byte inside the input ends the C string early, while text.size() still counts the
    // bytes after it.
    if (ParseNumber(text.c_str(), literal) && !literal.notANumber)
        fuzz::Check(literal.length <= text.size(), "a literal ends inside the text");
    return 0;
}
