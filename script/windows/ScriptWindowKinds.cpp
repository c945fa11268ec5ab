// RegisterScriptWindowKinds and InstallScriptWindows: the kinds of the windows that scripts open
// and the hooks through which the frame and the symbols reach script windows and variables.
#include "script/windows/ScriptWindowKinds.h"

#include "editor/EditorWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "script/RunControl.h"
#include "script/ScriptVariables.h"
#include "script/windows/CFilesList.h"
#include "script/windows/EProcWindow.h"
#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"
#include "symbols/SSymbol.h"
#include "symbols/WatchWindow.h"

void RegisterScriptWindowKinds()
{
    RegisterStreamWindowKind();
    RegisterUserWindowKind();
    RegisterEProcWindowKind();
}

void InstallScriptWindows()
{
    Neighbour::ScriptHooks().openScriptFiles = &OpenScriptFilesDialog;
    SetScriptVariableFinder(&FindScriptVariableForReference);
    SetScriptVariableAssigner(&AssignReferencedVariable);
    InstallEProcWindows();
    // Compile and run-time errors mark their line in the file's editor window.
    ScriptWindows().showEditorLine = [](const char* path, uint16_t line) { ShowEditorLine(path ? path : "", line); };
}
