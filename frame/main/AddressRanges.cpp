// The one pass of merging on add, the cutting on remove, and the one-address toggle.
#include "frame/main/AddressRanges.h"

namespace {

bool Inside(uint32_t value, uint32_t low, uint32_t high) { return low <= value && value <= high; }

} // namespace

void AddAddrRange(AddrRangeSet& set, uint32_t high, uint32_t low)
{
    // One pass in storage order; each test sees the ends as changed so far. The "plus 1"
    // tests are made in 64 bits, so a range ending at 0xFFFFFFFF never wraps to 0.
    for (uint16_t i = 0; i < set.count; ++i) {
        const AddrRange r = set[i];
        if (Inside(low, r.low, r.high))
            low = r.low;
        if (Inside(high, r.low, r.high))
            high = r.high;
        if (static_cast<uint64_t>(low) == static_cast<uint64_t>(r.high) + 1)
            low = r.low;
        if (static_cast<uint64_t>(r.low) == static_cast<uint64_t>(high) + 1)
            high = r.high;
    }
    for (uint16_t i = 0; i < set.count;) {
        if (Inside(set[i].low, low, high) && Inside(set[i].high, low, high))
            set.DetachAt(i); // the next range takes this position
        else
            ++i;
    }
    set.Add(AddrRange{low, high});
}

void RemoveAddrRange(AddrRangeSet& set, uint32_t high, uint32_t low)
{
    for (uint16_t i = 0; i < set.count;) {
        AddrRange& r = set[i];
        if (Inside(r.low, low, high) && Inside(r.high, low, high)) {
            set.DetachAt(i);
            continue;
        }
        if (Inside(r.low, low, high))
            r.low = high + 1;
        if (Inside(r.high, low, high))
            r.high = low - 1;
        if (r.low < low && r.high > high) {
            // Cut around the removed addresses; the upper piece is appended and met later.
            AddrRange upper{high + 1, r.high};
            r.high = low - 1;
            set.Add(upper);
        }
        ++i;
    }
}

bool IsAddrInRanges(const AddrRangeSet& set, uint32_t address)
{
    for (const AddrRange& r : set)
        if (Inside(address, r.low, r.high))
            return true;
    return false;
}

void ToggleAddrInRanges(AddrRangeSet& set, uint32_t address)
{
    if (IsAddrInRanges(set, address))
        RemoveAddrRange(set, address, address);
    else
        AddAddrRange(set, address, address);
}
