// Device: one device line of a device configuration file, and the sorted device list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INIStream;

enum : uint32_t { DeviceEPROM = 0, DevicePLD = 1, DeviceMPU = 2, DevicePROM = 3, DeviceAnyType = 0xFFFF };

class Device {
public:
    // From a device line: the value "driver,device,type,number,extra" of key in the stream's
    // current section, whose name is the manufacturer.
    Device(const char* key, INIStream& stream);
    // From a value and a manufacturer (power-on tests and tests).
    Device(std::string_view manufacturer, std::string_view value, bool parse);
    // A search key: any type.
    Device(std::string_view manufacturer, std::string_view device);

    // Names without regard to case; a type of 0xFFFF matches any.
    bool IsEqual(const Device& other) const;
    bool IsGreater(const Device& other) const;

    std::string manufacturer;
    std::string device;
    std::string driver;
    uint32_t number = 0xFFFFFFFF;
    uint32_t type = 0;
    std::string extra;
};

// Sorted by manufacturer, device and type; duplicates are kept.
std::vector<std::unique_ptr<Device>>& DeviceList();
void AddDevice(std::unique_ptr<Device> device);
// The first equal entry, or null.
Device* FindDevice(const Device& key);

// "DEV\<name>.DEV" in the program directory.
std::string DevFilePath(std::string_view name);
// Adds the devices of the stream and of the files its "Files" section names; a file already
// read (an include cycle) is not read again.
void ReadDevFile(INIStream& stream);
