// Fuzzes the reader of Intel HEX (format 0) and PRG (format 5, when the first byte's top bit is set).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::ReadDataFileCase(size > 0 && (data[0] & 0x80) ? 5 : 0, data, size);
}
