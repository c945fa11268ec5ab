// The scripts' built-ins for expressions, waits and other scripts.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> ScriptControlHandlers()
{
    return {};
}
