// The editor's key map at start-up: read KEYMAP.INI, and let its script keys reach the engine.
#include "app/EditorKeyWiring.h"

#include "editor/KeyMap.h"
#include "script/CompilePath.h"

void InstallEditorKeyMap()
{
    // A key's script runs as every command file does, with no includes or defines of its own.
    SetKeyScriptRunner([](const std::string& path) { RunCommandFile(path, "", "", 0); });
    LoadKeyMap();
}
