// The local-menu resources of the window kinds that have items of their own.
#include "resources/LocalMenus.h"

namespace {

constexpr uint16_t L = MenuLast;
constexpr uint16_t S = MenuSeparator;

// The Watches (kind 2); the window drops Inspect while no inspector kind exists.
const MenuItemRecord kWatchesMenu[] = {
    {0, 20519, "&Add watch..."},
    {0, 20518, "&Delete watch"},
    {0, 20517, "De&lete All"},
    {0, 20500, "&Modify..."},
    {0, 20516, "Display &options..."},
    {L, 20515, "&Inspect"},
};

// The Console (kind 7).
const MenuItemRecord kConsoleMenu[] = {
    {L, 20684, "&Clear window\tCtrl+C"},
};

// The script source window (kind 16): the debugger's commands, then the editor's right pane.
const MenuItemRecord kScriptSourceMenu[] = {
    {0, 20893, "S&tep"},
    {0, 20895, "Ru&n"},
    {0, 20638, "&Run to cursor"},
    {0, 20562, "Toggle unconditional &breakpoint"},
    {0, 21370, "R&estart"},
    {0, 20493, "&Origin"},
    {0, 20625, "&New PC"},
    {0, 20690, "Add to &Watches window"},
    {S, 0, ""},
    {L, 22165, "Right pane on"},
};

// The buffer dump window (kind 22).
const MenuItemRecord kDumpMenu[] = {
    {0, 20618, "Window &Setup...\tCtrl+S"},
    {0, 20619, "&New address...\tCtrl+D"},
    {0, 20634, "&Modify data...\tCtrl+M"},
    {0, 21908, "Operations with memory &block...\tCtrl+B"},
    {0, 21497, "Swa&p fields\tTab"},
    {S, 0, ""},
    {L, 21588, "&View only, edit disabled\tCtrl+V"},
};

// The editor window (kind 27).
const MenuItemRecord kEditorMenu[] = {
    {L, 22165, "Right pane on"},
};

const MenuResource kLocalMenus[] = {
    {2, kWatchesMenu}, {7, kConsoleMenu}, {16, kScriptSourceMenu}, {22, kDumpMenu}, {27, kEditorMenu},
};

} // namespace

std::span<const MenuResource> LocalMenuResources()
{
    return kLocalMenus;
}

const MenuResource* FindLocalMenuResource(uint32_t id)
{
    for (const MenuResource& m : kLocalMenus)
        if (m.id == id)
            return &m;
    return nullptr;
}
