// The scripts' built-ins for printf, sprintf.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> FormatHandlers()
{
    return {};
}
