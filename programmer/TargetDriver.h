// The chip's target-driver interface: a library exporting "START" that reads and writes the
// target's registers. The programmer edition never loads one, so the slots answer "none".
#pragma once

#include "common/LowLevel.h"

#include <cstdint>
#include <string>

// One register as the driver describes it; a record whose name is null ends the table.
struct RegisterRecord {
    const unsigned char* name = nullptr; // length-prefixed text
    uint8_t driverData[13] = {};         // the driver's own
    uint8_t sizeCode = 0;                // 0 byte, 2 word, any other value double word
    uint8_t driverTail = 0;              // the driver's own
};

// What the driver's start command returns.
struct TargetDescriptor {
    uint16_t version = 0; // high byte major, low byte minor
    const char* name = nullptr;
    const RegisterRecord* registers = nullptr;
};

// Command numbers of the call gate.
enum : uint32_t { TargetStart = 0, TargetReadRegister = 4, TargetWriteRegister = 5, TargetShutDown = 11 };

// How libraries are loaded; tests put a loader of their own in place of the system's.
struct TargetModuleLoader {
    void* (*open)(const char* path);
    void* (*symbol)(void* module, const char* name);
    void (*close)(void* module);
    std::string (*lastError)();
};
const TargetModuleLoader& SystemModuleLoader();

class TargetDriver {
public:
    explicit TargetDriver(const TargetModuleLoader& loader = SystemModuleLoader()) : loader_(loader) {}
    // Shuts a started driver down and frees its library.
    ~TargetDriver();
    TargetDriver(const TargetDriver&) = delete;
    TargetDriver& operator=(const TargetDriver&) = delete;

    // Loads the library at path in place of the one loaded, and starts it. A library that
    // cannot be loaded, has no "START" or gives no descriptor is reported (6498) and freed.
    bool LoadTargetDriver(const char* path);
    // The register's value, cut to its size; 0 when no driver is started.
    uint32_t ReadRegister(const RegisterRecord* record);
    void WriteRegister(const RegisterRecord* record, uint32_t value);
    // Null when no driver is started.
    const RegisterRecord* GetRegisterTable() const;
    // Empty when no driver is started.
    const std::string& GetTargetDriverName() const { return name_; }
    const std::string& GetTargetDriverVersion() const { return version_; }

private:
    void Unload();
    void Refuse(const char* path, const std::string& reason);

    const TargetModuleLoader& loader_;
    void* library_ = nullptr;
    TargetDriverEntry entry_ = nullptr;
    const TargetDescriptor* descriptor_ = nullptr;
    std::string name_;
    std::string version_;
};
