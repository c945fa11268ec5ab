// Fuzzes the reader of JEDEC fuse files.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ReadDataFileCase(4, data, size);
}
