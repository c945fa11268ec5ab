// The window kinds that scripts open, and the script services the rest of the program reaches
// through hooks, installed at start-up.
#pragma once

// Registers the stream window (kind 19), the user window (kind 20) and the script source window
// (kind 16) with their colour sets.
void RegisterScriptWindowKinds();
// Installs the Script Files command, the finder of "#script#variable" references, the script
// source window's command 20550, the run control's hooks of the source windows and the marking
// of error lines in editor windows.
void InstallScriptWindows();
