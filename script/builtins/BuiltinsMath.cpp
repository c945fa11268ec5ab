// The scripts' built-ins for maths and character functions.
#include "script/builtins/HandlerFamilies.h"

std::span<const NamedHandler> MathHandlers()
{
    return {};
}
