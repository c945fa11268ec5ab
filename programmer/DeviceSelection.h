// Device selection: the driver module of the device, the hardware initialisation, the area list
// and the buffers, the driver's error reports and the lookups in the function tree.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Chip;
class Device;

struct DeviceSelectionState {
    Device* currentDevice = nullptr;
    DRIVER* driver = nullptr;
    DevDescr* devDescr = nullptr;
    ZML::ModuleHandle driverModule = 0;
    char manufacturerText[128] = "";
    char deviceText[128] = "";
    FunType defaultAutoList[16] = {};
    bool firstSelection = true;
    // Set once the programmer was chosen: the power-on tests leave no driver, and the next
    // selection must not ask for the programmer again.
    bool programmerSelected = false;
    char messageText[256] = "";
    Message message; // points at messageText once handed to the driver
};
DeviceSelectionState& Selection();

// What later windows plug in; each does nothing (or the neutral answer) until installed.
struct DeviceSelectionHookSet {
    std::function<void()> endProgram;                        // default: the main window's Terminate
    std::function<void(const std::string&)> setTitle;        // default: the main window's title
    std::function<void()> closeDeviceWindows;                // windows that depend on the device
    std::function<void()> openChipInfoWindow;                // when none is open
    std::function<bool()> programWindowOpen;
    std::function<void(const std::string&, uint32_t)> printProgramLine; // text, colour 0x00BBGGRR
    std::function<void()> stopProgramRun;                    // the Program window opened first
    std::function<void()> refreshAllWindows;                 // default: the main window's refresh
    std::function<void()> notifyBuffersChanged;              // command 21879 to every window
    std::function<bool()> programRunning;                    // a programming run is going on
};
DeviceSelectionHookSet& DeviceSelectionHooks();

// Ends the program (-1); the callers then return without going on.
void EndProgram();
// True once the program is ending (here or through the frame).
bool ProgramEnding();

// False, with the message messageId, while a driver operation or a programming run goes on:
// the worker and the run use the current driver module, which a selection or an options load
// would free. The re-selection a driver asks for (error action 3) after its call has ended is
// allowed.
bool DeviceChangeAllowed(uint32_t messageId = 6700);

// Slot 1 of ChipZENTA.
void SelectDeviceZENTA(Chip* chip, const char* name);
// SelectDevice, then the change line in the Program window and FillOnSelect.
void ChangeDevice(Chip* chip, const char* name);
bool InitDriver(Chip* chip, const char* manufacturer, const char* device, uint8_t number);
// Shows the driver's message when asked and carries out its action; always true.
bool ReportHardwareError(Chip* chip, Error* error);
void RebuildBuffers(Chip* chip);
FunItem* FindFunItemByType(FunItem* first, FunType type);
// The function a "^" path names; AutoProgrammingItem() for the auto-programming list; null
// when not found.
FunItem* FindFunItemByPath(const char* path);
inline FunItem* AutoProgrammingItem()
{
    return reinterpret_cast<FunItem*>(~uintptr_t(0));
}
// The first top-level function of the current driver, or null.
FunItem* FirstFunItem();

// Frees the driver module of the current device and forgets the device's areas (the buffers'
// sub-levels keep their memory but no longer point into the freed module).
void ReleaseDeviceSelection();
void CloseDeviceWindows();
// After a buffer was edited: every window refreshes what it shows of the buffers.
void NotifyBuffersChanged();
// Everything back to before the first selection (tests).
void ResetDeviceSelectionForTests();
// Shows a fatal message whose text is already formatted, as a box.
void FatalMessage(uint32_t helpId, const std::string& text);
// The file of a driver module named in a device list: the path the program loads and the
// messages name.
std::string DriverModulePath(const std::string& driver);
