// The memory accesses of the target that WaitMemoryAccess waits for.
#pragma once

#include <cstdint>
#include <vector>

// One access the target's debugger services saw; a record whose type is 0 ends the table.
struct MemoryAccessRecord {
    uint32_t first = 0;
    uint32_t last = 0;
    uint8_t space = 0;
    uint8_t type = 0; // bit mask of the access kinds
};
// Filled by the debugger services, which are inert in this edition: it stays empty there. A
// wait that matches a record consumes the table (its first record's type becomes 0).
std::vector<MemoryAccessRecord>& MemoryAccessRecords();
