// Parsing the value list of a fill or a search.
#include "buffers/blockops/ValueList.h"

#include "common/Str.h"
#include "common/TextHelpers.h"
#include "frame/main/UtilityOps.h"

#include <string>

// Empties values, then refills it in one of two ways: a leading quote yields one value per literal
// byte, anything else one per evaluated piece. After a failed expression the earlier values
// remain, so the list counts only on true.
bool ParseValueList(const char* text, std::vector<uint32_t>& values)
{
    values.clear();
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '"') {
        std::string bytes;
        const char* cursor = text;
        ParseStringLiteral(bytes, cursor);
        // The cast stops sign extension: byte 0xE9 becomes 233, not 0xFFFFFFE9.
        for (char c : bytes)
            values.push_back(static_cast<uint8_t>(c));
        return !values.empty();
    }
    auto pieces = SplitString(text, " ,;", 0, 0);
    for (uint32_t i = 0; pieces && i < pieces->count; ++i) {
        uint32_t value = Neighbour::EvalInteger((*pieces)[i]->Text(), 0);
        if (Neighbour::ExprErrorFlag)
            return false;
        values.push_back(value);
    }
    return !values.empty();
}
