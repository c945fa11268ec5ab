// The installed target memory.
#include "symbols/TargetMemory.h"

namespace {
// Holds the one memory object that symbols reach the chip through; it is never deleted here.
TargetMemory* g_memory = nullptr;
}

void SetTargetMemory(TargetMemory* memory)
{
    g_memory = memory;
}

TargetMemory* GetTargetMemory()
{
    return g_memory;
}

uint8_t TargetSpaceByLetter(char letter)
{
    return g_memory ? g_memory->GetAddrSpaceByLetter(letter) : kNoSpace;
}
