// The program's menu resources: bilingual item tables by menu id, in menu-template order.
#pragma once

#include <cstdint>
#include <span>

// Item flags as a menu template has them.
enum : uint16_t {
    MenuPopup = 0x10,     // a popup; its items follow
    MenuLast = 0x80,      // the last item of its level
    MenuSeparator = 0x800 // a separator (no id, no text)
};

struct MenuItemRecord {
    uint16_t flags;
    uint16_t id;      // 0 for popups and separators
    const char* text; // bilingual pair ("English|Russian", or the English half alone)
};

struct MenuResource {
    uint32_t id;
    std::span<const MenuItemRecord> items;
};

// Every menu resource of the program.
std::span<const MenuResource> MenuResources();
// The resource of that id, or null.
const MenuResource* FindMenuResource(uint32_t id);

// The keys of a main menu's accelerator table that no item of the menu shows after its tab.
struct AcceleratorRecord {
    const char* keys; // portable key text ("F1", "Shift+F4")
    uint16_t id;
};
std::span<const AcceleratorRecord> ExtraAccelerators(uint32_t menuId);
