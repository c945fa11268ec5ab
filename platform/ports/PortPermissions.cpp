// Port access asked of the system on first use, per thread.
#include "platform/ports/PortPermissions.h"

#include <algorithm>
#include <atomic>
#include <bitset>

namespace {

// The ports this thread was granted, for the permissions object of one generation (a new object
// starts with nothing granted, whatever an older one asked for).
struct ThreadGrants {
    uint64_t generation = 0;
    std::bitset<0x10000> open;
};
thread_local ThreadGrants t_grants;
std::atomic<uint64_t> g_generations{0};

} // namespace

PortPermissions::PortPermissions(Grant grant) : grant_(grant), generation_(++g_generations) {}

PortPermissions::~PortPermissions()
{
    // Give back what this thread holds; other threads' grants end with the threads.
    if (!grant_ || t_grants.generation != generation_)
        return;
    for (uint32_t port = 0; port < t_grants.open.size(); ++port)
        if (t_grants.open[port])
            grant_(port, 1, 0);
    t_grants = ThreadGrants{};
}

bool PortPermissions::Available()
{
    // The POST diagnostic port: asking for it shows whether the system grants ports at all.
    constexpr uint16_t kProbe = 0x80;
    if (!grant_ || grant_(kProbe, 1, 1) != 0)
        return false;
    grant_(kProbe, 1, 0);
    return true;
}

bool PortPermissions::Reach(uint16_t port, unsigned width)
{
    if (t_grants.generation != generation_)
        t_grants = ThreadGrants{generation_, {}};
    uint32_t end = std::min<uint32_t>(uint32_t(port) + width, 0x10000);
    bool all = true;
    for (uint32_t p = port; p < end; ++p)
        all = all && t_grants.open[p];
    if (all)
        return true;
    if (!grant_ || grant_(port, end - port, 1) != 0)
        return false;
    for (uint32_t p = port; p < end; ++p)
        t_grants.open[p] = true;
    return true;
}

