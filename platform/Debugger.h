// Breaking into a debugger: "DebugBreak()" stops only when a debugger is attached.
#pragma once

// True when a tracer is attached to this process (TracerPid in /proc/self/status).
bool IsDebuggerPresent();
// Raises SIGTRAP under a debugger; without one it does nothing, so the menu item cannot kill the program.
void DebugBreak();
