// The run timer and the auxiliary timer of the main window.
#include "frame/main/MainTimers.h"

#include "frame/main/ApWindow.h"

namespace {

uint32_t g_runTimer = 0;
uint32_t g_auxTimer = 0;

void Kill(uint32_t& id)
{
    if (id == 0)
        return;
    if (ApWindow* frame = MainWindow())
        frame->killTimer(static_cast<int>(id));
    id = 0;
}

} // namespace

uint32_t& RunTimerId() { return g_runTimer; }
uint32_t& AuxTimerId() { return g_auxTimer; }

void KillRunTimer() { Kill(g_runTimer); }
void KillAuxTimer() { Kill(g_auxTimer); }
