// The host's default integer reading: C notation, no expressions.
#include "editor/EditorHost.h"

#include <cstdlib>

bool EditorHost::EvalInteger(const std::string& text, uint32_t& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (end == text.c_str())
        return false;
    while (*end == ' ')
        ++end;
    if (*end)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}
