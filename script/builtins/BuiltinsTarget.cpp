// The scripts' built-ins for target memory and run control.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> TargetHandlers()
{
    return {};
}
