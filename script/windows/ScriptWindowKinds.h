// The window kinds that scripts open, registered at start-up.
#pragma once

// Registers the stream window (kind 19) and the user window (kind 20) with their colour sets.
void RegisterScriptWindowKinds();
