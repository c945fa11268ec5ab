// Driver modules: loading, counting, freeing, and the device descriptors they hold.
#include "drv/Internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A function-local static, so the list is built on the first call. Its order matters: CORE reads
// the last entry, so new or repeated loads go to the back.
std::vector<std::unique_ptr<zml::DriverModule>>& Loaded()
{
    static std::vector<std::unique_ptr<zml::DriverModule>> modules;
    return modules;
}

// Counts up from 1 because a failed load returns 0.
uintptr_t g_nextHandle = 1;

// The pointer stays good while the list is reordered, since the records are held by unique_ptr,
// but not after FreeDriverModule drops the module.
zml::DriverModule* Find(ZML::ModuleHandle handle)
{
    for (auto& m : Loaded())
        if (m->handle == handle)
            return m.get();
    return nullptr;
}

} // namespace

namespace ZML {

// A null path is taken as empty text. Paths are compared as plain text; loading the same one twice
// gives the same handle with refCount 2.
ModuleHandle LoadDriverModule(const char* path, char* error, size_t errorSize)
{
    std::string file = path ? path : "";
    auto& loaded = Loaded();
    for (auto it = loaded.begin(); it != loaded.end(); ++it)
        if ((*it)->path == file) {
            // CORE answers for the module loaded last, also when it was loaded before.
            std::unique_ptr<zml::DriverModule> again = std::move(*it);
            // The record was moved out first, so this drops only an empty slot. The iterator is
            // dead from here on.
            loaded.erase(it);
            ++again->refCount;
            ModuleHandle handle = again->handle;
            loaded.push_back(std::move(again));
            return handle;
        }
    if (!zml::FileExists(file)) {
        zml::CopyText(error, errorSize, std::strerror(ENOENT));
        return 0;
    }
    auto module = std::make_unique<zml::DriverModule>();
    std::string why;
    // The module joins the list only after a complete read; on failure it is freed here and no
    // handle is used up.
    if (!zml::ReadDriverModule(file, *module, why)) {
        zml::CopyText(error, errorSize, why);
        return 0;
    }
    module->path = file;
    module->refCount = 1;
    module->handle = g_nextHandle++;
    ModuleHandle handle = module->handle;
    Loaded().push_back(std::move(module));
    return handle;
}

// Two loads need two frees before the module goes; an unknown handle is ignored.
void FreeDriverModule(ModuleHandle handle)
{
    auto& loaded = Loaded();
    for (auto it = loaded.begin(); it != loaded.end(); ++it)
        if ((*it)->handle == handle) {
            if (--(*it)->refCount <= 0)
                loaded.erase(it);
            return;
        }
}

bool GetDriverModuleFileName(ModuleHandle handle, char* buffer, size_t size)
{
    zml::DriverModule* m = Find(handle);
    zml::CopyText(buffer, size, m ? m->path : "");
    return m != nullptr;
}

// Null when nothing is loaded or the latest module holds no descriptor. The pointer belongs to
// that module.
DevDescr* CORE()
{
    auto& loaded = Loaded();
    return loaded.empty() || loaded.back()->descrs.empty() ? nullptr : &loaded.back()->descrs.front();
}

char* DevDescr__Get_manufName(DevDescr* descr, char* buffer, size_t size)
{
    DRIVER* d = descr ? descr->driver.GetValue() : nullptr;
    return zml::CopyText(buffer, size, d ? d->manufacturer : "");
}

char* DevDescr__Get_devName(DevDescr* descr, char* buffer, size_t size)
{
    DRIVER* d = descr ? descr->driver.GetValue() : nullptr;
    return zml::CopyText(buffer, size, d ? d->device : "");
}

void* LoadTargetDriverStart(const char*, char* error, size_t errorSize)
{
    zml::CopyText(error, errorSize, "no target driver in this edition");
    return nullptr;
}

} // namespace ZML
