// The libraries of the scripts, as the script engine sees them.
#pragma once

// Frees the libraries the scripts loaded and the message transport (the script engine's end).
void ReleaseScriptLibraries();
