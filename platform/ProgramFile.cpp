// The executable's time stamp from /proc/self/exe and the debug-information switch.
#include "platform/ProgramFile.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

bool ProgramFileTime(std::time_t& time)
{
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0)
        return false;
    time = st.st_mtime;
    return true;
}

bool ProgramFileHasDebugInfo()
{
    const char* value = std::getenv("ZENTA_DEBUGINFO");
    return value && std::strcmp(value, "1") == 0;
}
