// LocalMenu: a pane's pop-up menu: its own local-menu resource and the items every pane shares.
#pragma once

#include <QMenu>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class PWindow;

// The resources put the items of a local-menu resource into the pop-up; false when there is
// no menu of that id. Without it no pane has a resource of its own.
using LocalMenuLoader = std::function<bool(uint32_t menuId, QMenu& popup)>;
void SetLocalMenuLoader(LocalMenuLoader loader);
// The installed loader's answer for that id; false without a loader.
bool LoadLocalMenu(uint32_t menuId, QMenu& popup);
// The program's loader: the items of the local-menu resource of that id, in the selected
// language.
bool LoadLocalMenuResource(uint32_t menuId, QMenu& popup);
// Runs the pop-up at a screen point and gives the chosen action (null for none). The
// interactive default is QMenu::exec; tests choose for the operator.
using LocalMenuRunner = std::function<QAction*(QMenu& popup, const QPoint& screenPoint)>;
void SetLocalMenuRunner(LocalMenuRunner runner);

class LocalMenu {
public:
    LocalMenu(PWindow* window, uint32_t position);
    ~LocalMenu();
    LocalMenu(const LocalMenu&) = delete;
    LocalMenu& operator=(const LocalMenu&) = delete;

    // Adds the shared items, runs the pop-up inside a "Menu" busy scope and sends the chosen
    // command to the window.
    void Show(const QPoint& screenPoint);
    // The shared items, as Show adds them.
    void AddSharedItems();
    // The window's enablers set the items' states.
    void SendInitPopup();
    // The text of the item of that command (without its accelerator), "" when there is none.
    std::string CommandText(uint32_t id) const;

    QMenu& Popup() { return *popup; }
    bool Loaded() const { return loaded; }

private:
    std::unique_ptr<QMenu> popup;
    uint32_t position;
    bool loaded = false;
    PWindow* window;
};

// The command id of the n-th item (from 0) among the items that carry an id; 0 when fewer.
uint32_t FindMenuCommand(const QMenu& menu, uint32_t n);
// The id an item carries, 0 for none.
uint32_t MenuCommandOf(const QAction* action);
