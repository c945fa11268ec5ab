// Puts the buffer-file services into the hooks through which the frame and the command line call them.
#include "buffers/BufferFileHooks.h"

#include "buffers/BufferFiles.h"
#include "buffers/ChipFormatStore.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "buffers/dump/DumpWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/main/NeighbourHooks.h"
#include "programmer/Chip.h"
#include "programmer/program/ProgramWindow.h"

namespace {

uint16_t SaveDriverFrames(DRIVER* driver, DrvRequest*, uint16_t subLevelIndex, SaveFrame* frames)
{
    return RunDriverSaveDataFor(driver, subLevelIndex, frames);
}

} // namespace

void InstallBufferFileServices()
{
    Neighbour::BufferFileServices& services = Neighbour::BufferFileHooks();
    services.loadFile = [] { LoadBufferFile(); };
    services.cmLoad = &CmLoad;
    services.cmSave = &CmSave;
    services.cmReload = &CmReload;
    services.saveDriverData = &SaveDriverFrames;
    services.installBufferSaveHook = &::InstallBufferSaveHook;
    InstallDumpWindow();
    // A chip made before this wiring has called the empty hook.
    if (TheChip())
        ::InstallBufferSaveHook();

    // The first paint's command-line load reads the result: auto programming follows only a
    // file that loaded whole.
    ZentaFrameHooks().loadFile = [] { return LoadBufferFile(); };

    BufferFileHostSet& host = BufferFileHost();
    host.updateMainBar = [] {
        if (FrameHooks().refreshControlBar)
            FrameHooks().refreshControlBar();
    };
    host.programWindowOpen = [] { return TheProgramWindow() != nullptr; };
    host.programWindowDeviceChanged = [] {
        if (ProgramWindow* window = TheProgramWindow())
            window->DeviceChanged();
    };
    host.printProgramLine = [](const std::string& text, uint32_t color) { PrintProgramText(text, color); };
}
