// The operating-system family flag: Linux is never the refused family.
#include "platform/OsFamily.h"

#include <sys/utsname.h>

namespace {
bool g_nt = false;
}

bool IsWindowsNT() { return g_nt; }
void SetWindowsNTForTests(bool nt) { g_nt = nt; }

std::string SystemName()
{
    struct utsname u;
    return uname(&u) == 0 && u.sysname[0] ? std::string(u.sysname) : std::string("?");
}
