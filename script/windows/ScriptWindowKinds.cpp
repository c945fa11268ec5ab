// RegisterScriptWindowKinds: the kinds of the windows that scripts open.
#include "script/windows/ScriptWindowKinds.h"

#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"

void RegisterScriptWindowKinds()
{
    RegisterStreamWindowKind();
    RegisterUserWindowKind();
}
