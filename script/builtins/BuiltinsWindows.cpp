// The scripts' built-ins for windows, dialogs and the desktop.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> WindowHandlers()
{
    return {};
}
