// Start-up wiring of the buffer-file services into the frame's and the Program window's hooks.
#pragma once

// Load, Save and Re-load, the main window's load with its result (the command-line load and
// its auto programming), the driver's save frames and the script save hook.
void InstallBufferFileServices();
