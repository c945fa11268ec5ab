// The program's string table and its lookup by id.
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr ResText kStrings[] = {
#define TEXT(id, text) {id, text},
#include "resources/Strings.inc"
#undef TEXT
};

// A binary search needs ascending ids; a repeated id would hide one of its texts.
constexpr bool IdsAscending()
{
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(IdsAscending(), "Strings.inc: ids must be unique and in ascending order");

} // namespace

std::span<const ResText> ProgramStrings()
{
    return kStrings;
}

const char* FindProgramString(uint32_t id)
{
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const ResText& r, uint32_t v) { return r.id < v; });
    return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}
