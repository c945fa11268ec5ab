// The main window's menus: translation, building, popup state, the User and Window lists, F1.
#pragma once

// Menu items and their keys run through the router, and the Window menu through the
// arrangement commands: their users find them with the menus.
#include "frame/CommandRouter.h"
#include "frame/FrameCommands.h"
#include "frame/WindowArrangement.h"

#include <cstdint>

class ApWindow;
class QMenu;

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

// Installs the menu hooks of the frame (translation, menu building, help items) and the
// routing of run-time and global commands.
void InstallMainMenu();
void ResetMainMenuForTests();
