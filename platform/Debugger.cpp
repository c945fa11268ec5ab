// Debugger presence from /proc/self/status and the guarded SIGTRAP.
#include "platform/Debugger.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

bool IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts right after the label's 10 characters, and strtol skips the blank
        // before it: "TracerPid:", a tab and "1234" gives 1234, hence true.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    // An unreadable status file also ends here and counts as no debugger.
    return false;
}

void DebugBreak()
{
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}
