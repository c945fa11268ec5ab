// The scripts' built-ins for loading a program.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> ProgramLoadHandlers()
{
    return {};
}
