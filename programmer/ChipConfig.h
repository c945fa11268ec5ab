// The device side's persistent state: "VELTA.OPS" (per-device option values, address range and
// auto-programming list) and the sections "Chip" and "Buffer_%u" of the options file.
#pragma once

#include "common/INIStream.h"
#include "drv/Drv.h"

#include <cstdint>
#include <string>
#include <vector>

// Opens the per-device options file (read at once; written when closed). Default: "VELTA.OPS" in
// the program directory.
void OpenDeviceOptionsFile(const std::string& systemName = "");
// Writes the file (temporary file, then rename: a failed write keeps the old file) and closes it.
bool CloseDeviceOptionsFile();
// Null when not open.
INIStream* DeviceOptions();

// "<manufacturer> <device>" of the selected device.
std::string DeviceSectionName();
// The option's key: the English half of its name in RES.DLL.
std::string ProgOptionKey(ProgOption* option);
// Stores the option's value in the device's section; a default value removes its key.
void SaveProgOption(ProgOption* option);
// Reads the stored values of the driver's options into them; keys that are missing leave the
// driver's value.
void LoadProgOptions(DRIVER* driver);

// "__ChipSA__", "__ChipEA__" and "__BufSA__"; defaults are removed rather than stored.
void SaveAddressRange(uint32_t chipStart, uint32_t chipEnd, uint32_t bufferStart, uint32_t lastAddress);
// One of those keys: removed when the value equals its default, written otherwise.
void SaveAddressKey(const char* key, uint32_t value, uint32_t defaultValue);
// Reads the three keys into the values; a missing key, or no open file, keeps the value passed in.
void LoadAddressRange(uint32_t& chipStart, uint32_t& chipEnd, uint32_t& bufferStart);

// The auto-programming list of the selected device (the items are the driver's).
std::vector<FunItem*>& AutoList();
void LoadAutoList();
void SaveAutoList();
void ForgetAutoList();
// Appends "^name" for each item on the way from first down to target; true when found.
bool BuildFunItemPath(std::string& buffer, FunItem* target, FunItem* first);
