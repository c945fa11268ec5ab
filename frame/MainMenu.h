// The main window's menus: translation, building, popup state, run-time ids, routing, frame commands.
#pragma once

#include "frame/Placement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ApWindow;
class QKeyEvent;
class QMenu;

// ---- Run-time command ids --------------------------------------------------------------------

using ResponseOwner = void (*)(uint16_t kind);
struct Response {
    uint16_t kind = 0;
    uint16_t id = 0;
    ResponseOwner owner = nullptr;
};

// Sorted by command id.
class DynCommandRegistry {
public:
    // With id 0 the lowest free id from 10000 upward is taken. Gives the record's id.
    uint16_t Alloc(ResponseOwner owner, uint16_t kind, uint16_t id = 0);
    // The first record of that owner and kind goes; nothing happens when there is none.
    void Free(ResponseOwner owner, uint16_t kind);
    void FreeId(uint16_t id);
    // Calls the owner of id with its kind; false when no record has the id.
    bool Dispatch(uint16_t id) const;
    bool Has(uint16_t id) const;
    size_t Count() const { return records_.size(); }
    void Clear() { records_.clear(); }

private:
    std::vector<Response> records_;
};
constexpr uint16_t FirstDynCommandId = 10000;
DynCommandRegistry& DynCommands();

// ---- Menus -----------------------------------------------------------------------------------

// Every menu resource into the selected language, once a run.
void TranslateMenus();
// The menu bar of the resource id (translated when TranslateMenus ran).
void BuildMainMenu(ApWindow& frame, uint32_t menuId);
// The items that depend on LANGDEF.INI: web address, About, and "&Russian" when allowed.
void BuildHelpMenuItems(ApWindow& frame);
// The state set before a popup opens; index is its top-level position (0xFF: system menu).
void EvInitMenuPopup(ApWindow& frame, QMenu* popup, int index);
// The help context of the F1 key in the menu last opened, 0 when none.
uint32_t MenuHelpContext(ApWindow& frame);

// Sends a command to the focused pane first, then to the frame's tables. False when no table
// has the command.
bool RouteCommand(ApWindow& frame, uint32_t id);
// The main window's accelerator table for a key that a pane or a page hands on: runs the
// key's command when its enabler allows it. True when the key is one of the table's.
bool TranslateFrameAccelerator(const QKeyEvent& key);
// The enabled state of a command before its menu opens: the focused pane's enabler, the
// edition's, then the frame's; enabled when none has one.
bool CommandEnabled(ApWindow& frame, uint32_t id);
// The frame's own global commands (help, language, watches, windows, session files, ...).
bool MainWindowCommand(ApWindow& frame, uint32_t id);

// ---- Window moves ----------------------------------------------------------------------------

enum class MoveDirection { Down, Up, Left, Right };
// The active frame's new top-left corner (client coordinates) for a move command.
WinPoint MoveTarget(MoveDirection direction, const WinRect& active, const std::vector<WinRect>& others,
                    const WinRect& client);

// ---- Outside programs ------------------------------------------------------------------------

// Starts the system's opener with an argument vector; tests replace it.
using OpenerHook = std::function<bool(const std::vector<std::string>& argv)>;
void SetOpener(OpenerHook opener);
std::string WebAddress();
std::string MailAddress();

// Installs the menu hooks of the frame (translation, menu building, help items, run-time and
// global commands).
void InstallMainMenu();
void ResetMainMenuForTests();
