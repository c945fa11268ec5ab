// RegisterScriptWindowKinds: the kinds of the windows that scripts open.
#include "script/windows/ScriptWindowKinds.h"

#include "script/windows/StreamWindow.h"

void RegisterScriptWindowKinds()
{
    RegisterStreamWindowKind();
}
