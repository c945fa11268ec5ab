// The address check that another edition installs for the scripts' target addresses. Apart
// because the hooks' header opens namespace Neighbour, whose names would shadow the checks'.
#include "frame/NeighbourHooks.h"

#include <cstdint>

using AddressCheckFn = bool (*)(uint16_t space, uint32_t address);

// The installed check, or null while the frame's default (which accepts everything) stands.
AddressCheckFn InstalledScriptAddressCheck()
{
    AddressCheckFn hook = Neighbour::ScriptAddressCheck;
    return hook == &Neighbour::CheckTargetAddress ? nullptr : hook;
}
