// The local-menu resources: the items a pane's pop-up menu opens with, by the window kind's id.
#pragma once

#include "resources/Menus.h"

// Every local-menu resource of the program.
std::span<const MenuResource> LocalMenuResources();
// The local-menu resource of that id, or null: a pane without one shows only the shared items.
const MenuResource* FindLocalMenuResource(uint32_t id);
