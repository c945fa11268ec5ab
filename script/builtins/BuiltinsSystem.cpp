// The scripts' built-ins for directories, handles and the system.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> SystemHandlers()
{
    return {};
}
