// The global window list and frame list, and the broadcasts that walk them.
#pragma once

#include "common/SContainer.h"
#include "frame/window/WindowKinds.h"

#include <cstdint>
#include <vector>

class PWindow;
class BaseWindow32;

// Every pane between its SetupWindow and its CleanupWindow (growth 16, not owning). A pane
// also leaves it when it is destroyed, so no entry ever points at a destroyed window.
PSContainer<PWindow>& WindowList();
// Every MDI child frame between its SetupWindow and its CleanupWindow (growth 32, not owning);
// the desktop file saves the frames in this order.
PSContainer<BaseWindow32>& FrameList();

// The listed panes as they are now; a broadcast walks this copy, so a pane that closes during
// the walk is simply skipped.
std::vector<PWindow*> ListedPanes();
// The listed panes but those whose close is pending: the windows as a script may be handed them.
std::vector<PWindow*> PanesStayingOpen();

// Every pane but those of kind 10: a full redraw, or its invalidate operation.
void RefreshListedWindows(bool fullRedraw);
// The update operation of every pane whose frame is not minimised.
void UpdateListedWindows(uint16_t reason);
// The idle operation of every pane.
void ListedWindowsIdle();
bool AnyHoverPopup();
void SetListedWindowsPaintEnabled(bool enabled);
void ListedWindowsColorsChanged();
void ShowAddressInListedWindows(uint32_t address);
// The device-change operation of every pane; those that answer true are closed.
void ListedWindowsDeviceChanged();
// Sends the command (as a menu command) to every pane.
void SendCommandToListedWindows(uint32_t id);

// The window-kind lookups' view of the windows: the listed panes, then the panes of the MDI
// area that are not PWindows (windows built on Qt alone), in frame order.
std::vector<KindedWindow*> KindLookupWindows();

// Installs the window-list provider of the kind lookups and the main window's hooks that walk
// the list (refresh, update, idle, hover, paint enabling, show address, editor window open).
void InstallWindowListHooks();
