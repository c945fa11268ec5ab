// Floating-point environment save, mask and restore through <cfenv>.
#include "platform/FloatControl.h"

#include <cfenv>

namespace {
std::fenv_t g_saved;
bool g_savedFlag = false;
} // namespace

void SaveAndMaskFloatControl()
{
    std::fegetenv(&g_saved);
    g_savedFlag = true;
    // Masking every exception: arithmetic yields infinities and NaNs instead of traps.
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

void RestoreFloatControl()
{
    if (g_savedFlag)
        std::fesetenv(&g_saved);
}

bool FloatControlSaved() { return g_savedFlag; }
