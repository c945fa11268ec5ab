// Fuzzes the reader of POF files.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ReadDataFileCase(3, data, size);
}
