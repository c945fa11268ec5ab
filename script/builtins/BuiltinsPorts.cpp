// The scripts' built-ins for serial ports and port I/O.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> PortHandlers()
{
    return {};
}
