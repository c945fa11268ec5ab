// The scripts' built-ins for native libraries and the message transport.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> LibraryHandlers()
{
    return {};
}
