// The current program name in a fixed buffer.
#include "common/ProgramName.h"

#include <algorithm>
#include <cstring>

namespace {

char g_name[MaxProgramNameLength + 1] = "ZENTA";

} // namespace

const char* CurrentProgramName()
{
    return g_name;
}

void SetCurrentProgramName(std::string_view name)
{
    size_t n = std::min(name.size(), MaxProgramNameLength);
    std::memcpy(g_name, name.data(), n);
    g_name[n] = 0;
}
