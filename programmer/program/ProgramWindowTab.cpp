// The base of the Program window's pages.
#include "programmer/program/ProgramWindowTab.h"

#include "frame/main/MainMenu.h"
#include "frame/dialog/DialogKeyHook.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/ProgramPageLayouts.h"

namespace {

// The page templates are registered before the first page looks its own up.
uint16_t WithLayouts(uint16_t resId)
{
    EnsureProgramPageLayouts();
    return resId;
}

} // namespace

ProgramWindowTab::ProgramWindowTab(DlgProgram* sheet, uint16_t resId)
    : SPDialog(sheet, WithLayouts(resId)), window(sheet ? sheet->window : nullptr)
{
    // A double click in a list or tree never presses OK.
    noDoubleClickOk = 1;
}

bool ProgramWindowTab::HookKeyDown(uint32_t virtualKey, uint32_t)
{
    if (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE)
        return true;
    // Every other key goes to the main window's accelerators, so that the global keys work
    // while a page has the focus. F1 stays with the sheet, which opens the page's topic.
    const QKeyEvent* key = HookedKeyEvent();
    return virtualKey != VK_F1 && key && TranslateFrameAccelerator(*key);
}

bool ProgramWindowTab::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == kIdHelp && notifyCode == BN_CLICKED) {
        Help();
        return true;
    }
    // The sheet has no OK: IDOK means nothing on a page.
    return false;
}
