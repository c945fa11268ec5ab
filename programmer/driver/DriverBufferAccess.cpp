// The plain memory store's pages.
#include "programmer/driver/DriverBufferAccess.h"

#include "common/Message.h"

#include <algorithm>

// Finds the sub-level by the low byte of id and returns the 64 KB page around byteAddress, cut at
// the vector's end: address 0x12345 in 0x18000 bytes gives 0x8000 bytes from 0x10000.
std::span<uint8_t> MemoryBufferAccess::LockPage(uint16_t id, uint32_t byteAddress)
{
    auto it = levels_.find(id & 0xFF);
    if (it == levels_.end())
        return {};
    std::vector<uint8_t>& bytes = it->second;
    uint64_t start = byteAddress & ~uint64_t(0xFFFF);
    if (byteAddress >= bytes.size()) {
        DoMessage("m", 6625u, byteAddress, static_cast<uint32_t>(bytes.size() ? bytes.size() - 1 : 0));
        return {};
    }
    size_t n = std::min<uint64_t>(0x10000, bytes.size() - start);
    return {bytes.data() + start, n};
}
