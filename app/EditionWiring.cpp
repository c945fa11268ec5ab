// The programmer edition: its main window, the chip behind it and the driver's texts in the frame.
#include "app/EditionWiring.h"

#include "common/ProgramName.h"
#include "drv/Drv.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/messages/BusyScope.h"
#include "frame/main/MainTimers.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/TermSubTask.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipFrameHooks.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramMenu.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "buffers/BufferFileHooks.h"
#include "script/CompilePath.h"

namespace {

std::string DriverText(char* (*get)(DRIVER*, char*, size_t))
{
    char buffer[64] = "";
    if (DRIVER* driver = Selection().driver)
        get(driver, buffer, sizeof buffer);
    return buffer;
}

} // namespace

void InstallEditionHooks()
{
    InstallZentaMainWindow();
    InstallWindowListHooks();
    InstallBusyScopeHooks();
    InstallChipFrameHooks();
    InstallProgramWindow();
    InstallBufferFileServices();

    // Scripts are compiled with the chip's define name first in their defines.
    SetPredefinedSymbolsSource([] {
        Chip* chip = TheChip();
        return std::string(chip && chip->defineName ? chip->defineName : "__ZENTA");
    });

    ZentaHooks& edition = ZentaFrameHooks();
    edition.createChip = [] {
        CreateChipZENTA();
        OpenDeviceOptionsFile();
    };
    edition.deviceOptions = &DeviceOptions;
    // The name the programmer's configuration file gives it, as device selection shows it; the
    // product word until a programmer is selected.
    edition.programmerName = [] {
        const ProgrammerState& p = Programmer();
        return p.devStream ? p.programmerName : std::string(CurrentProgramName());
    };
    edition.deviceManufacturer = [] { return std::string(Selection().manufacturerText); };
    edition.deviceName = [] { return std::string(Selection().deviceText); };
    edition.demonstration = [] { return Programmer().demoMode != 0; };
    edition.driverRunning = [] { return DriverWorkerRunning() || ProgrammingActive(); };
    edition.menuBarClick = &MenuBarClickAllowed;
    edition.autoProgramming = &RunAutoProgramming;
    edition.reloadFileOption = [] { return ReloadFile != 0; };
    edition.programmerCommand = &ProgrammerMenuCommand;
    edition.programmerEnabler = &ProgrammerMenuEnabler;
    edition.driverVersion = [] { return DriverText(&ZML::DRIVER__getDriverVersion); };
    edition.monitorVersion = [] { return DriverText(&ZML::DRIVER__getSystemVersion); };
    // The selected device's note: a text id of the resource library, 0 for none.
    edition.noteTextId = []() -> uint32_t {
        DevDescr* device = Selection().devDescr;
        return device ? KernelData<unsigned int>::UGetValue(&device->noteId) : 0;
    };
    edition.resDllText = [](uint32_t id) {
        const char* text = LoadResDllString(static_cast<uint16_t>(id));
        return std::string(text ? text : "");
    };
    edition.hardwareVersion = [] {
        char buffer[64] = "";
        ZML::DRIVER__getHardVersion(buffer, sizeof buffer);
        return std::string(buffer);
    };

    // The options file carries the chip's configuration and selects its device.
    SessionFileHooks& session = SessionHooks();
    session.readChipConfig = [](INIStream& file) {
        if (Chip* chip = TheChip())
            chip->LoadConfig(file);
    };
    session.writeChipConfig = [](INIStream& file) {
        if (Chip* chip = TheChip())
            chip->SaveConfig(file);
    };
    session.chipHasDevice = [] { return Selection().currentDevice != nullptr; };
    session.selectDefaultDevice = [] {
        if (Chip* chip = TheChip())
            chip->SelectDevice("");
    };
    session.chooseHelpFile = [] {
        if (Chip* chip = TheChip())
            chip->OnLanguageChanged();
    };

    ApWindowHooks& frame = FrameHooks();
    frame.registerChipTermTasks = [] {
        RegisterTermSubTask(&TermStopChip);
        RegisterTermSubTask(&KillRunTimer);
        RegisterTermSubTask(&KillAuxTimer);
    };
    // The main window's destructors rewrite the per-device options and free the chip.
    frame.onDestroy = [] {
        CloseDeviceOptionsFile();
        delete TheChip();
        SetTheChip(nullptr);
        FreeWindowKindFonts();
    };
}
