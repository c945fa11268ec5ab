// Fuzzes the reader of binary images.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ReadDataFileCase(1, data, size);
}
