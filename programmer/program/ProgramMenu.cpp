// The programmer's menu commands.
#include "programmer/program/ProgramMenu.h"

#include "programmer/program/DeviceFilter.h"
#include "programmer/program/DlgBuffers.h"
#include "programmer/program/OptionsDlg.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/SelectDeviceDlg.h"

// Adds the device history to the programming commands and routes menu ids to their handlers. The
// command function asks the enabler first, so an unknown id is refused and a greyed one is
// swallowed before anything runs.
bool ProgrammerMenuEnabler(uint32_t id, bool& enabled)
{
    if (id == CM_DEVICEHISTORY) {
        enabled = CeDeviceHistory();
        return true;
    }
    return ProgramCommandEnabler(id, enabled);
}

bool ProgrammerMenuCommand(uint32_t id)
{
    bool enabled = false;
    if (!ProgrammerMenuEnabler(id, enabled))
        return false;
    if (!enabled)
        return true;
    switch (id) {
    case CM_DEVICEHISTORY: CmDeviceHistory(); return true;
    case CM_SELECTDEVICE: CmSelectDevice(); return true;
    case CM_BUFFERS: CmBuffers(); return true;
    case CM_PREFERENCES: CmPreferences(); return true;
    // Reached only while saving is enabled: false leaves the id to the caller, whereas a greyed
    // save was already dropped above with true.
    case CM_SAVEBUFFER: return false;
    default: return ProgramCommand(id);
    }
}
