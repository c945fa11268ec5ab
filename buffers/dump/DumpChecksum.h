// The checksum of a sub-level's chip range for the dump header, kept until the sub-level is written.
#pragma once

#include <cstdint>

// The units from the chip start to the chip end address summed at the unit's width into 32 bits.
// Computed again only when the memory's write serial, the range or the unit changed.
uint32_t DumpChecksum(uint16_t id);
// How many sums were computed (not taken from the kept ones); tests read it.
uint64_t DumpChecksumComputations();
