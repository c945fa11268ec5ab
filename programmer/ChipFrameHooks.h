// What the chip plugs into the main window and the driver's request service at start-up.
#pragma once

// The title and refresh of device selection, the frame's chip queries, the chip's driver host
// with its message dialog, and the port dialog.
void InstallChipFrameHooks();
