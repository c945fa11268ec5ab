// RunPowerOnTests: each "D" key of "Power-On Tests" loads its driver, initialises its device and
// runs the device's functions with progress and log lines suppressed.
#include "programmer/PowerOnTests.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "platform/Directories.h"
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"

#include <cstring>

namespace {

// Frees the test's module and leaves no driver behind: nothing may point into a freed module.
void FreeTestModule(ZML::ModuleHandle module)
{
    if (module)
        ZML::FreeDriverModule(module);
    DeviceSelectionState& s = Selection();
    s.driverModule = 0;
    s.driver = nullptr;
    s.devDescr = nullptr;
}

struct TestsRunning {
    TestsRunning() { SetPowerOnTestsRunning(true); }
    ~TestsRunning() { SetPowerOnTestsRunning(false); }
};

} // namespace

void RunAllDeviceFunctions(Chip* chip)
{
    const ZML::ModuleHandle module = Selection().driverModule;
    for (FunItem* item = FirstFunItem(); item; item = KernelDataPtr<FunItem>::UGetValue(&item->next)) {
        FunDATA data{};
        Error error;
        ClearChipStop();
        RunFunItem(&TheBufferAccess(), item, &error, &data);
        ReportHardwareError(chip, &error);
        // A report that ran the tests again (error action 3) freed this module: its function
        // list is gone, and the device selected after those tests is current now.
        if (ProgramEnding() || !Selection().driver || Selection().driverModule != module)
            return;
    }
}

void RunPowerOnTests(Chip* chip)
{
    TestsRunning running;
    ReleaseDeviceSelection();
    DeviceSelectionState& s = Selection();
    INIStream* dev = Programmer().devStream.get();
    std::vector<std::string> values;
    if (dev) {
        for (ItemIterator it(*dev, "Power-On Tests", "D"); it.Current(); it.Next()) {
            std::string value;
            dev->GetString(it.Current(), "", value);
            values.push_back(value);
        }
    }
    if (values.empty()) {
        DoMessage("fm", 6501u, dev ? dev->fileName : std::string());
        EndProgram();
        return;
    }
    for (const std::string& value : values) {
        Device test("", value, true);
        const std::string path = DriverModulePath(test.driver);
        char why[256] = "";
        ZML::ModuleHandle module = ZML::LoadDriverModule(path.c_str(), why, sizeof why);
        if (!module) {
            FatalMessage(6498, Format(LoadResString(6498), path) + ":\n" + why);
            EndProgram();
            return;
        }
        DevDescr* match = nullptr;
        for (DevDescr* d = ZML::CORE(); d; d = KernelDataPtr<DevDescr>::UGetValue(&d->next)) {
            ZML::DevDescr__Get_devName(d, s.deviceText, sizeof s.deviceText);
            if (test.device == s.deviceText) {
                match = d;
                break;
            }
        }
        if (!match) {
            DoMessage("fm", 6502u, test.device, path);
            FreeTestModule(module);
            EndProgram();
            return;
        }
        s.driverModule = module;
        s.devDescr = match;
        s.driver = KernelDataPtr<DRIVER>::UGetValue(&match->driver);
        std::string maker = s.manufacturerText;
        bool ok = InitDriver(chip, maker.c_str(), test.device.c_str(), static_cast<uint8_t>(test.number & 0xFF));
        // A report inside may have run the tests again and selected a device: then the module
        // that is current is no longer this one.
        if (s.driverModule != module)
            return;
        if (!ok || ProgramEnding()) {
            FreeTestModule(module);
            EndProgram();
            return;
        }
        RunAllDeviceFunctions(chip);
        if (s.driverModule != module)
            return;
        FreeTestModule(module);
        if (ProgramEnding())
            return;
    }
}
