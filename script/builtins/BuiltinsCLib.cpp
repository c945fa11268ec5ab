// The scripts' built-ins for the C library: strings, memory, file streams, time.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> CLibHandlers()
{
    return {};
}
