// The window kinds that scripts open, and the script services the rest of the program reaches
// through hooks, installed at start-up.
#pragma once

// Registers the stream window (kind 19) and the user window (kind 20) with their colour sets.
void RegisterScriptWindowKinds();
// Installs the Script Files command and the finder of "#script#variable" references.
void InstallScriptWindows();
