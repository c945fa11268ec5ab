// Address-range sets: closed {low, high} ranges in storage order, merged as they are added.
#pragma once

#include "common/PArrayAsVector.h"

#include <cstdint>

struct AddrRange {
    uint32_t low;
    uint32_t high;
};

using AddrRangeSet = FPArrayAsVector<AddrRange>;

// Note the argument order of the system: high before low.
void AddAddrRange(AddrRangeSet& set, uint32_t high, uint32_t low);
void RemoveAddrRange(AddrRangeSet& set, uint32_t high, uint32_t low);
bool IsAddrInRanges(const AddrRangeSet& set, uint32_t address);
void ToggleAddrInRanges(AddrRangeSet& set, uint32_t address);
