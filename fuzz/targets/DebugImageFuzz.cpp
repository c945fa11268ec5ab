// Fuzzes the debug-image loader and the table loaders it feeds: a file that ends early is
// reported; what it loads is freed again.
#include "fuzz/FuzzSupport.h"
#include "symbols/DebugTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int shown = fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "FUZZ.SDB");
    if (ReadDebugImageFile(path, 0))
        BuildDebugTables();
    else
        fuzz::Check(fuzz::Messages() > shown, "a damaged image is reported");
    ClearSymbolInfo(true);
    return 0;
}
