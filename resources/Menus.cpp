// The program's menu resources: the shell's main menu and the programmer edition's.
#include "resources/Menus.h"

namespace {

// These short names keep each item on one row, and flags combine with OR: P | L is 0x10 | 0x80 =
// 0x90, which marks Help as both a popup and the last entry of the menu bar.
constexpr uint16_t P = MenuPopup;
// The tables are flat, so this flag alone ends a level: after the L on "E&xit" the next row,
// "&Options", belongs to the menu bar again. An item added at the end of a popup must take the
// flag over from the item before it, or the levels shift.
constexpr uint16_t L = MenuLast;
// A separator row holds id 0 and empty text. In these tables an item follows each separator within
// its popup, so S is not combined with L.
constexpr uint16_t S = MenuSeparator;

// ORDER MENU-SHELL: the shell's menu (20556), used until the edition sets its own.
const MenuItemRecord kShellMenu[] = {
    {P, 0, "&File"},
    {0, 20792, "Load &session (desktop + options)..."},
    {0, 20791, "Load &desktop..."},
    {0, 20793, "Load &options..."},
    {0, 20794, "Save s&ession (desktop + options)..."},
    {0, 20795, "Save des&ktop..."},
    {0, 20796, "Save op&tions..."},
    {0, 20797, "A&utosave session on exit"},
    {S, 0, ""},
    {L, 20552, "E&xit"},
    {P, 0, "&Options"},
    {0, 20871, "&Display options..."},
    {L, 20868, "&Colors..."},
    {P, 0, "&Window"},
    {0, 24362, "&Tile"},
    {0, 24363, "Tile &horizontally"},
    {0, 24361, "&Cascade"},
    {0, 24364, "&Arrange icons"},
    {0, 24365, "C&lose all"},
    {L, 20790, "Local &menu"},
    {P | L, 0, "&Help"},
    {0, 20994, "&Contents"},
    {0, 21063, "&Search for help on..."},
    {L, 22218, "Help system con&trol..."},
};

// ORDER MENU-ZENTA: the programmer edition's menu (21838).
const MenuItemRecord kZentaMenu[] = {
    {P, 0, "&File"},
    {0, 21447, "&New"},
    {0, 21448, "&Open..."},
    {S, 0, ""},
    {0, 20554, "&Load...\tF2"},
    {0, 20683, "&Re-load\tCtrl+F2"},
    {0, 20553, "&Save...\tF3"},
    {S, 0, ""},
    {0, 20792, "Load &session (desktop + options)..."},
    {0, 20791, "Load &desktop..."},
    {0, 20793, "Load &options..."},
    {0, 20794, "Save s&ession (desktop + options)..."},
    {0, 20795, "Save des&ktop..."},
    {0, 20796, "Save op&tions..."},
    {0, 20797, "A&utosave session on exit"},
    {S, 0, ""},
    {L, 20552, "E&xit"},
    {P, 0, "&Device"},
    {0, 21061, "&Select device...\tF4"},
    {0, 21841, "Device selection &history...\tF5"},
    {0, 21855, "&Buffers..."},
    {0, 21864, "&Program\tF6"},
    {S, 0, ""},
    {0, 22076, "Erase\tF7"},
    {0, 22078, "Blank Check\tF8"},
    {0, 21513, "Program\tF9"},
    {0, 22077, "Verify\tF10"},
    {0, 20540, "Read\tF11"},
    {L, 21603, "Auto programming\tF12"},
    {P, 0, "&View"},
    {0, 20549, "&Buffer Dump"},
    {0, 21326, "Chip &Information"},
    {0, 22070, "&Console"},
    {0, 20550, "Script &Source"},
    {0, 22071, "&Watches"},
    {S, 0, ""},
    {0, 20691, "Add &watch..."},
    {0, 20697, "&Calculator..."},
    {L, 20790, "Local &menu"},
    {P, 0, "&Options"},
    {0, 20561, "&Preferences..."},
    {0, 20871, "&Display options..."},
    {0, 20868, "&Colors..."},
    {0, 21487, "&Editor options..."},
    {L, 20889, "&Script Files..."},
    {P, 0, "&User"},
    {L, 21444, "Help on this menu"},
    {P, 0, "&Window"},
    {0, 24362, "&Tile"},
    {0, 24363, "Tile &horizontally"},
    {0, 24361, "&Cascade"},
    {0, 24364, "&Arrange icons"},
    {L, 24365, "C&lose all"},
    {P | L, 0, "&Help"},
    {0, 20994, "&Contents"},
    {0, 21063, "&Search for help on..."},
    {0, 22218, "Help system con&trol..."},
    {L, 22036, "Send e-mail message to Malvik..."},
};

// The programmer edition's keys that its menu does not show: help on the active window and
// the calculator.
const AcceleratorRecord kZentaAccelerators[] = {
    {"F1", 20787},
    {"Shift+F4", 20697},
};

// Each span takes its length from its array, so a new row needs no count changed. Ids must stay
// unique, because the lookup stops at the first match.
const MenuResource kMenus[] = {
    {20556, kShellMenu},
    {21838, kZentaMenu},
};

} // namespace

std::span<const MenuResource> MenuResources()
{
    return kMenus;
}

// Compares the ids one by one, which is enough for two menus. The answer points into the static
// table, so it stays valid and the caller must not free it.
const MenuResource* FindMenuResource(uint32_t id)
{
    for (const MenuResource& m : kMenus)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::span<const AcceleratorRecord> ExtraAccelerators(uint32_t menuId)
{
    // Command 20697 is also the menu's "&Calculator..." item, whose text shows no key, so Shift+F4
    // is listed here. A key written after an item's tab does not belong in this table.
    if (menuId == 21838)
        return kZentaAccelerators;
    // Other ids, the shell's 20556 included, get an empty span, so a caller can loop over the
    // answer without a check.
    return {};
}
