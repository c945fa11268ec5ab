// The scripts' built-ins for the editor.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> EditorHandlers()
{
    return {};
}
