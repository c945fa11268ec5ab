// Address ranges kept as a list of inclusive low/high pairs, touching or overlapping ranges
// merged into one: the code breakpoint ranges and a module's code areas.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using AddressRangeList = std::vector<std::pair<uint32_t, uint32_t>>;

// Adds low..high (either order): every range it overlaps or touches is merged into it and the
// merged range goes to the end; the others keep their order.
inline void AddAddressRange(AddressRangeList& ranges, uint32_t low, uint32_t high)
{
    if (high < low)
        std::swap(low, high);
    AddressRangeList kept;
    for (const auto& r : ranges) {
        bool touches = static_cast<uint64_t>(r.second) + 1 >= low && r.first <= static_cast<uint64_t>(high) + 1;
        if (touches) {
            low = std::min(low, r.first);
            high = std::max(high, r.second);
        } else {
            kept.push_back(r);
        }
    }
    kept.emplace_back(low, high);
    ranges = std::move(kept);
}

inline bool AddressRangesHold(const AddressRangeList& ranges, uint32_t address)
{
    for (const auto& r : ranges)
        if (address >= r.first && address <= r.second)
            return true;
    return false;
}
