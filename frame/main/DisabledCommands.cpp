// The disabled-command set, counted per id.
#include "frame/main/DisabledCommands.h"

#include <algorithm>

namespace {

// The distinct ids of a 0-ended list, in list order.
std::vector<uint32_t> DistinctIds(const uint32_t* ids)
{
    // Keeps the first occurrence of each id: 5, 7, 5, 0 gives 5, 7. A null list gives an empty
    // result.
    std::vector<uint32_t> out;
    for (const uint32_t* p = ids; p && *p; ++p)
        if (std::find(out.begin(), out.end(), *p) == out.end())
            out.push_back(*p);
    return out;
}

} // namespace

void DisabledCmdSet::Add(const uint32_t* ids)
{
    // One call adds at most one hold per id, so a Remove with the same list takes back exactly
    // what was added.
    for (uint32_t id : DistinctIds(ids)) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it != entries_.end())
            ++it->holds;
        else
            entries_.push_back({id, 1});
    }
}

void DisabledCmdSet::Remove(const uint32_t* ids)
{
    for (uint32_t id : DistinctIds(ids)) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        // With two holds the first Remove leaves 1 and the id stays disabled; the second reaches 0
        // and erases the entry.
        if (it != entries_.end() && --it->holds == 0)
            entries_.erase(it);
    }
}

bool DisabledCmdSet::Contains(uint32_t id) const
{
    // Being listed is enough, since Remove leaves no entry with zero holds.
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

std::vector<uint32_t> DisabledCmdSet::Ids() const
{
    std::vector<uint32_t> out;
    for (const Entry& e : entries_)
        out.push_back(e.id);
    return out;
}

DisabledCmdSet& DisabledCommands()
{
    static DisabledCmdSet set;
    return set;
}
