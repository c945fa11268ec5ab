// The editor's key map at start-up: read KEYMAP.INI, and let its script keys reach the engine.
#pragma once

void InstallEditorKeyMap();
