// The chip's side of the frame's hooks.
#include "programmer/ChipFrameHooks.h"

#include "frame/main/ApWindow.h"
#include "frame/window/WindowList.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/ChooseCommP.h"
#include "programmer/DeviceSelection.h"
#include "programmer/DrvMsgDlg.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramWindow.h"

void InstallChipFrameHooks()
{
    DeviceSelectionHooks().setTitle = [](const std::string& title) {
        if (ApWindow* w = MainWindow())
            w->SetTitleText(title);
    };
    DeviceSelectionHooks().refreshAllWindows = [] {
        if (ApWindow* w = MainWindow())
            w->RefreshWindows(true);
    };
    // Every listed window hears of a new device (and closes when it answers so) and of edited
    // buffers.
    DeviceSelectionHooks().closeDeviceWindows = &ListedWindowsDeviceChanged;
    DeviceSelectionHooks().notifyBuffersChanged = [] { SendCommandToListedWindows(CM_BUFFERS_CHANGED); };
    ApWindowHooks& frame = FrameHooks();
    // A whole programming run counts, not only the moments its worker thread runs.
    frame.chipIsRunning = [] { return (TheChip() && TheChip()->IsRunning()) || ProgrammingActive(); };
    frame.chipRefresh = [] {
        if (Chip* chip = TheChip())
            chip->OnRefresh();
    };
    frame.chipRunStateChanged = [](uint16_t) {
        if (Chip* chip = TheChip())
            chip->OnRunStateChanged();
    };
    frame.chipPC = [] { return TheChip() ? TheChip()->GetPC() : 0u; };
    // A close during a run: the termination task's stop at once (the chip's operation and the
    // run), and no further run until the close is carried out or given up.
    frame.holdRunsForClose = [](bool held) {
        HoldRunsForClose(held);
        if (held)
            TermStopChip();
    };
    SetDriverHost(&TheChipDriverHost());
    InstallDrvMsgDlg();
    InstallChooseCommP();
}
