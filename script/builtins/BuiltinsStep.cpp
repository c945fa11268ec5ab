// The scripts' built-ins for waiting, stepping and breakpoints.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> StepHandlers()
{
    return {};
}
