// Native calls and libraries of the scripts, as the script engine sees them.
#pragma once

#include <cstdint>
#include <vector>

// Calls a native function with one machine word per argument, in the order given; answers the
// low 32 bits of its integer result.
uint32_t CallNativeFunction(void* function, const std::vector<uint64_t>& words);

// Frees the libraries the scripts loaded and the message transport (the script engine's end).
void ReleaseScriptLibraries();
