// Loading, starting and addressing a target driver through the low-level call gate.
#include "programmer/TargetDriver.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"

#include <dlfcn.h>

namespace {

// Drives a target library through one entry point and a register block shared with it. Loading
// opens the library, looks up "START", hands over the callback and issues the start command, whose
// descriptor supplies the name, version and register table. Register reads and writes then pass
// their record and value through the same block; without a descriptor no such call is made.
constexpr unsigned kMsgUnableToLoad = 6498;

void* SystemOpen(const char* path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void* SystemSymbol(void* module, const char* name)
{
    return dlsym(module, name);
}
void SystemClose(void* module)
{
    dlclose(module);
}
std::string SystemError()
{
    const char* text = dlerror();
    return text ? text : "";
}

} // namespace

const TargetModuleLoader& SystemModuleLoader()
{
    static const TargetModuleLoader loader{SystemOpen, SystemSymbol, SystemClose, SystemError};
    return loader;
}

TargetDriver::~TargetDriver()
{
    Unload();
}

void TargetDriver::Unload()
{
    // Shutdown runs the driver's own code, so it comes before the library is closed and the entry
    // cleared. A library that gave no descriptor gets no shutdown command.
    if (descriptor_)
        CallTargetDriver(TargetShutDown);
    if (library_)
        loader_.close(library_);
    SetTargetDriverEntry(nullptr);
    library_ = nullptr;
    entry_ = nullptr;
    descriptor_ = nullptr;
    name_.clear();
    version_.clear();
}

// The message with the loader's reason after it, as the system error text is shown.
void TargetDriver::Refuse(const char* path, const std::string& reason)
{
    std::string text = Format(LoadResString(kMsgUnableToLoad), path);
    if (!reason.empty())
        text += ":\n" + reason;
    DoMessage("hs", kMsgUnableToLoad, "%s", text);
}

bool TargetDriver::LoadTargetDriver(const char* path)
{
    if (!path)
        path = "";
    // Opened before the old driver is unloaded, so a path that fails to open leaves the current
    // driver running.
    void* library = loader_.open(path);
    if (!library) {
        Refuse(path, loader_.lastError());
        return false;
    }
    Unload();
    library_ = library;
    entry_ = reinterpret_cast<TargetDriverEntry>(loader_.symbol(library, "START"));
    if (!entry_) {
        // The loader's error text is fetched before Unload, since closing the library could
        // replace it.
        Refuse(path, loader_.lastError());
        Unload(); // a library that cannot be driven is not kept
        return false;
    }
    TargetRegisterBlock& block = SharedRegisterBlock();
    block.callback = DriverCallback;
    // Cleared so that a descriptor left by an earlier driver can't pass for this one's answer.
    block.descriptor = nullptr;
    SetTargetDriverEntry(entry_);
    CallTargetDriver(TargetStart);
    if (!block.descriptor) {
        // Nothing to read the name and registers from: the driver did not start.
        Refuse(path, "no target descriptor");
        Unload();
        return false;
    }
    descriptor_ = block.descriptor;
    name_ = descriptor_->name ? descriptor_->name : "";
    // A version of 0x0102 becomes "1.2".
    version_ = Format("%u.%u", descriptor_->version >> 8, descriptor_->version & 0xFF);
    return true;
}

uint32_t TargetDriver::ReadRegister(const RegisterRecord* record)
{
    if (!record || !descriptor_)
        return 0;
    TargetRegisterBlock& block = SharedRegisterBlock();
    block.reg = record;
    CallTargetDriver(TargetReadRegister);
    uint32_t value = block.registers[1];
    // With 0x12345678 in the slot, size code 0 returns 0x78 and 2 returns 0x5678; other codes keep
    // all 32 bits.
    if (record->sizeCode == 0)
        return value & 0xFF;
    if (record->sizeCode == 2)
        return value & 0xFFFF;
    return value;
}

void TargetDriver::WriteRegister(const RegisterRecord* record, uint32_t value)
{
    if (!record || !descriptor_)
        return;
    TargetRegisterBlock& block = SharedRegisterBlock();
    block.reg = record;
    block.registers[1] = value;
    CallTargetDriver(TargetWriteRegister);
}

const RegisterRecord* TargetDriver::GetRegisterTable() const
{
    return descriptor_ ? descriptor_->registers : nullptr;
}
