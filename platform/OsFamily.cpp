// The operating-system family flag: Linux is never the refused family.
#include "platform/OsFamily.h"

namespace {
bool g_nt = false;
}

bool IsWindowsNT() { return g_nt; }
void SetWindowsNTForTests(bool nt) { g_nt = nt; }
