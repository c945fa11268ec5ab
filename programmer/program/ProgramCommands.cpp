// The programming commands and their enablers.
#include "programmer/program/ProgramCommands.h"

#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramOptions.h"

ProgramWindowServices& ProgramWindowHooks()
{
    static ProgramWindowServices services;
    return services;
}

namespace {

ProgramEngine* OpenProgramPage()
{
    auto& open = ProgramWindowHooks().openProgramPage;
    return open ? open() : nullptr;
}

} // namespace

void ExecFunType(FunType type)
{
    // The enablers grey the commands while a run goes on; an accelerator queued before that
    // must not start a second one.
    if (ProgrammingActive())
        return;
    ProgramEngine* engine = OpenProgramPage();
    if (!engine)
        return;
    if (Buffer* buffer = engine->SelectedBuffer()) {
        buffer->ResetRanges();
        // The Addresses page validates its fields before the run: they must show the reset.
        engine->RefreshPages();
    }
    FunItem* item = FindFunItemByType(FirstFunItem(), type);
    if (item && KernelData<FunType>::UGetValue(&item->type) == type)
        engine->RunFunction(item);
}

void CmErase() { ExecFunType(FunErase); }
void CmBlankCheck() { ExecFunType(FunBlankCheck); }
void CmProgram() { ExecFunType(FunProgram); }
void CmVerify() { ExecFunType(FunVerify); }
void CmRead() { ExecFunType(FunRead); }

void CmAutoProgramming()
{
    RunAutoProgramming();
}

bool RunAutoProgramming()
{
    if (ProgrammingActive())
        return false;
    ProgramEngine* engine = OpenProgramPage();
    if (!engine)
        return false;
    // A run that never started programmed nothing: that is no success.
    return engine->RunFunction(nullptr) && engine->stop == 0;
}

void CmViewProgram()
{
    // Opens the window, or brings it to the top on the page it shows.
    if (ProgramWindowHooks().bringToTop)
        ProgramWindowHooks().bringToTop();
}

bool CeFunType(FunType type)
{
    return !ProgrammingActive() && FindFunItemByType(FirstFunItem(), type) != nullptr;
}

bool CeAutoProgramming()
{
    return !ProgrammingActive() && Selection().driver && Selection().defaultAutoList[0] != FunNone;
}

bool CeIdle()
{
    return !ProgrammingActive();
}

bool ProgramCommand(uint32_t id)
{
    bool enabled = false;
    if (!ProgramCommandEnabler(id, enabled))
        return false;
    if (!enabled)
        return true;
    switch (id) {
    case CM_ERASE: CmErase(); break;
    case CM_BLANKCHECK: CmBlankCheck(); break;
    case CM_PROGRAM: CmProgram(); break;
    case CM_VERIFY: CmVerify(); break;
    case CM_READ: CmRead(); break;
    case CM_AUTOPROGRAMMING: CmAutoProgramming(); break;
    case CM_VIEWPROGRAM: CmViewProgram(); break;
    default: return false; // the others' handlers belong to their dialogs
    }
    return true;
}

bool ProgramCommandEnabler(uint32_t id, bool& enabled)
{
    switch (id) {
    case CM_ERASE: enabled = CeFunType(FunErase); return true;
    case CM_BLANKCHECK: enabled = CeFunType(FunBlankCheck); return true;
    case CM_PROGRAM: enabled = CeFunType(FunProgram); return true;
    case CM_VERIFY: enabled = CeFunType(FunVerify); return true;
    case CM_READ: enabled = CeFunType(FunRead); return true;
    case CM_AUTOPROGRAMMING: enabled = CeAutoProgramming(); return true;
    case CM_VIEWPROGRAM:
    case CM_BUFFERS:
    case CM_PREFERENCES:
    case CM_SELECTDEVICE:
    case CM_SAVEBUFFER: enabled = CeIdle(); return true;
    default: return false;
    }
}

bool MenuBarClickAllowed(int hitTest)
{
    return !(hitTest == 5 && ProgrammingActive());
}
