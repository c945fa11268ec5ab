// The device selection dialog's rules: the type and manufacturer filters, the search mask, and
// which lines to select.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Device;

// Options of the dialog.
extern uint16_t SelDeviceType; // 0 all, 1 EPROM/EEPROM/FLASH, 2 PLD/PAL/EPLD, 3 microcontrollers
extern char SelMask[64];
extern uint16_t SelShowManuf; // 1: the devices of all manufacturers
void RegisterDeviceSelectionOptionKeys();

// Names longer than this are cut for matching and selection.
constexpr size_t kSelectionNameChars = 63;
std::string CutSelectionName(const std::string& name);

// The pieces between "*" must occur in the name in their order, anywhere; case is ignored and
// at most 63 characters of the name count.
bool MaskMatches(const std::string& mask, const std::string& name);

struct DeviceLines {
    std::vector<std::string> manufacturers; // sorted, without regard to case, no duplicates
    int manufacturerSelected = 0;
    std::vector<std::string> devices;
    std::vector<Device*> deviceItems;
    int deviceSelected = 0;
};

// typeFilter: 0 all, 1-3 the type radios.
DeviceLines FilterDevices(uint32_t typeFilter, bool allManufacturers, const std::string& mask,
                          const std::string& selectedManufacturer, const std::string& selectedDevice);

// The device selection history's texts, "^" shown as a blank.
std::vector<std::string> DeviceHistoryLines();
// Command 21841: chooses from the history and selects the device. Its enabler:
void CmDeviceHistory();
bool CeDeviceHistory();
