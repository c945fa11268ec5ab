// Fuzzes the reading of VELTA.OPS, the per-device options file, for the selected device of the
// demonstration programmer: the stored values of the driver's options (choices, numbers, check
// boxes, texts), the address range and the auto-programming list by its function paths. What is
// read is written back and reads again as the same list.
#include "common/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "platform/StartupValues.h"
#include "programmer/Chip.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverHost.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The demonstration programmer with one device selected, once a process.
bool SelectOnce()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZENTA_SIM_DIR", fuzz::ScratchDir().c_str(), 1);
    // Kept for the process's life, as the program's own is until it ends.
    new QApplication(argc, argv);
    SetDriverHost(&TheChipDriverHost());
    ProgrammerHooks().probePort = [](int) { return false; };
    Startup().demo = true;
    Startup().demoRemembered = true;
    std::strcpy(DemoProgName, "ZP48");
    auto& hooks = DeviceSelectionHooks();
    hooks.endProgram = [] {};
    hooks.setTitle = [](const std::string&) {};
    hooks.openChipInfoWindow = [] {};
    hooks.programWindowOpen = [] { return false; };
    hooks.printProgramLine = [](const std::string&, uint32_t) {};
    hooks.stopProgramRun = [] {};
    static auto* chip = new ChipZENTA;
    SetTheChip(chip);
    OpenDeviceOptionsFile(fuzz::ScratchDir() + "/FIRST.OPS");
    chip->SelectDevice("Atmel^AT89C51");
    CloseDeviceOptionsFile();
    fuzz::Check(Selection().driver != nullptr, "the demonstration device is selected");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    static const bool selected = SelectOnce();
    (void)selected;
    const std::string path = fuzz::InputFile(data, size, "VELTA.OPS");
    OpenDeviceOptionsFile(path);
    DRIVER* driver = Selection().driver;
    LoadProgOptions(driver);
    uint32_t chipStart = 0, chipEnd = 0xFFF, bufferStart = 0;
    LoadAddressRange(chipStart, chipEnd, bufferStart);
    LoadAutoList();
    const std::vector<FunItem*> list = AutoList();
    for (FunItem* item : list) {
        std::string itemPath;
        fuzz::Check(item && item != AutoProgrammingItem() && BuildFunItemPath(itemPath, item, FirstFunItem()),
                    "an item of the list is one of the device's functions");
    }
    // Written back, the values and the list read again as they were.
    for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
         o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
        SaveProgOption(o);
    SaveAddressRange(chipStart, chipEnd, bufferStart, 0xFFF);
    SaveAutoList();
    fuzz::Check(CloseDeviceOptionsFile(), "the file is written back");
    OpenDeviceOptionsFile(path);
    LoadAutoList();
    fuzz::Check(AutoList() == list, "the list reads back as it was written");
    uint32_t start2 = 0, end2 = 0xFFF, buffer2 = 0;
    LoadAddressRange(start2, end2, buffer2);
    fuzz::Check(start2 == chipStart && end2 == chipEnd && buffer2 == bufferStart, "the range reads back");
    CloseDeviceOptionsFile();
    return 0;
}
