// LocalMenu: built per showing from the window's resource, then the shared items.
#include "frame/window/LocalMenu.h"

#include "common/LangText.h"
#include "frame/window/BaseWindow32.h"
#include "frame/messages/BusyScope.h"
#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"
#include "platform/StartupValues.h"
#include "resources/LocalMenus.h"

#include <QAction>

namespace {

// Both start empty and are changed only by their setters. With no loader LoadLocalMenu answers
// false; with no runner Show falls back on QMenu::exec.
LocalMenuLoader g_loader;
LocalMenuRunner g_runner;

constexpr uint32_t kMenuBusyIcon = 21664;

// The id travels as the action's data, where MenuCommandOf reads it back. An item added with id 0
// therefore counts as carrying no command.
QAction* AddItem(QMenu& menu, const char* text, uint32_t id)
{
    QAction* a = menu.addAction(ToQ(text));
    a->setData(static_cast<uint>(id));
    return a;
}

// Appends depth first in menu order and does not clear out. An action that opens a submenu is not
// taken itself: the items under "Properties" are collected, "Properties" is not.
void Collect(const QMenu& menu, std::vector<QAction*>& out)
{
    for (QAction* a : menu.actions()) {
        if (a->menu())
            Collect(*a->menu(), out);
        else if (MenuCommandOf(a))
            out.push_back(a);
    }
}

} // namespace

void SetLocalMenuLoader(LocalMenuLoader loader) { g_loader = std::move(loader); }

bool LoadLocalMenu(uint32_t menuId, QMenu& popup)
{
    return g_loader && g_loader(menuId, popup);
}

bool LoadLocalMenuResource(uint32_t menuId, QMenu& popup)
{
    const MenuResource* resource = FindLocalMenuResource(menuId);
    if (!resource)
        return false;
    // A local menu is one level of items and separators.
    for (const MenuItemRecord& item : resource->items) {
        if (item.flags & MenuSeparator)
            popup.addSeparator();
        else if (!(item.flags & MenuPopup))
            AddItem(popup, PickLangText(item.text), item.id);
    }
    return true;
}

void SetLocalMenuRunner(LocalMenuRunner runner) { g_runner = std::move(runner); }

uint32_t MenuCommandOf(const QAction* action)
{
    return action && !action->isSeparator() && action->data().isValid() ? action->data().toUInt() : 0;
}

uint32_t FindMenuCommand(const QMenu& menu, uint32_t n)
{
    uint32_t seen = 0;
    // The counter comes last in the condition, so separators and submenus do not advance it: with
    // id 5, a separator and id 7, n = 1 gives 7.
    for (QAction* a : menu.actions())
        if (uint32_t id = MenuCommandOf(a); id && a->menu() == nullptr && seen++ == n)
            return id;
    return 0;
}

LocalMenu::LocalMenu(PWindow* window, uint32_t position)
    : popup(std::make_unique<QMenu>()), position(position), window(window)
{
    if (window) {
        // The resource's items go in first, so UpdateLocalMenu works on a menu that already holds
        // them.
        loaded = LoadLocalMenu(window->localMenuId, *popup);
        window->UpdateLocalMenu(*popup);
    }
}

LocalMenu::~LocalMenu() = default;

void LocalMenu::AddSharedItems()
{
    if (loaded)
        popup->addSeparator();
    if (Startup().debugInfo)
        AddItem(*popup, "Redraw test", CM_REDRAWTEST);
    AddItem(*popup, LoadResString(5232), CM_HELPONWINDOW);
    if (window && window->contextHelpText)
        AddItem(*popup, LoadResString(window->contextHelpText), CM_CONTEXTHELP);
    QMenu* props = popup->addMenu(ToQ(PickLangText("Properties")));
    AddItem(*props, PickLangText("Font..."), CM_FONT);
    QAction* title = AddItem(*props, PickLangText("Title"), CM_TITLE);
    QAction* toolbar = AddItem(*props, PickLangText("Toolbar"), CM_TOOLBAR);
    title->setCheckable(true);
    toolbar->setCheckable(true);
    if (window) {
        BaseWindow32* frame = window->Frame32();
        // With a frame the tick shows the state of the frame's title bar; a pane without one falls
        // back on its own Title field.
        title->setChecked(frame ? frame->TitleBarShown() : window->Title != 0);
        toolbar->setChecked(window->Toolbar != ToolbarNone);
    }
}

void LocalMenu::SendInitPopup()
{
    if (!window)
        return;
    std::vector<QAction*> items;
    Collect(*popup, items);
    // An item the window has no enabler for keeps its state. Show calls this after AddSharedItems,
    // so the shared items are covered too.
    for (QAction* a : items) {
        bool enabled = true;
        if (window->FindEnabler(MenuCommandOf(a), enabled))
            a->setEnabled(enabled);
    }
}

std::string LocalMenu::CommandText(uint32_t id) const
{
    std::vector<QAction*> items;
    Collect(*popup, items);
    for (QAction* a : items)
        if (MenuCommandOf(a) == id) {
            std::string text = FromQ(a->text());
            // The accelerator follows a tab. Without a tab find gives npos and the whole text is
            // returned.
            return text.substr(0, text.find('\t'));
        }
    return {};
}

void LocalMenu::Show(const QPoint& screenPoint)
{
    AddSharedItems();
    SendInitPopup();
    // The pop-up runs an event loop in which the pane may be destroyed; the QPointer then turns
    // null and the command is dropped.
    QPointer<PWindow> target(window);
    QAction* chosen = nullptr;
    uint32_t id = 0;
    {
        MSControl busy("Menu", RGB(0, 0, 128), RGB(255, 255, 255), false, false, kMenuBusyIcon);
        chosen = g_runner ? g_runner(*popup, screenPoint) : popup->exec(screenPoint);
        id = MenuCommandOf(chosen);
    }
    // A runner may return a disabled action, and EvCommand does not ask the enablers for a menu
    // command, so the state is tested here. The busy scope has ended before the command runs.
    if (id && chosen->isEnabled() && target)
        target->EvCommand(id, false);
}
