// Fuzzes the reader of the driver modules (DRIVERS/*.DRV): a refused module names its fault.
#include "drv/Internal.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::InputFile(data, size, "INPUT.DRV");
    zml::DriverModule module;
    std::string error;
    if (!zml::ReadDriverModule(path, module, error))
        fuzz::Check(!error.empty(), "a refused module names its fault");
    return 0;
}
