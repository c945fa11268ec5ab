// Fuzzes the expression evaluator: any text, up to a terminator the first byte names.
#include "fuzz/FuzzSupport.h"
#include "symbols/Evaluator.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const char terminator = size > 0 && (data[0] & 1) ? ',' : '\0';
    const size_t skip = size > 0 ? 1 : 0;
    const std::string text(reinterpret_cast<const char*>(data) + skip, size - skip);
    const ExprValue* value = EvaluateExpression(text.c_str(), terminator);
    fuzz::Check(value != nullptr, "every text gives a result record");
    return 0;
}
