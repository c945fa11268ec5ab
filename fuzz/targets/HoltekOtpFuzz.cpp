// Fuzzes the reader of Holtek OTP files.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ReadDataFileCase(6, data, size);
}
