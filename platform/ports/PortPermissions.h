// The ports the calling thread was granted by the system, asked for one range at a time.
#pragma once

#include <cstdint>

// Which ports the calling thread may touch. Access is asked of the system port by port, on first
// use, so that the process never holds ports it does not use (the system keeps the grant per
// thread: each thread asks for its own).
class PortPermissions {
public:
    // Grants (on = 1) or gives back (on = 0) count ports from `from`; 0 on success.
    using Grant = int (*)(unsigned long from, unsigned long count, int on);
    explicit PortPermissions(Grant grant);
    ~PortPermissions();
    PortPermissions(const PortPermissions&) = delete;
    PortPermissions& operator=(const PortPermissions&) = delete;

    // True when the system grants access to probe ports at all; the probe is given back.
    bool Available();
    // True when this thread may touch the width bytes from port, asking for them when needed.
    bool Reach(uint16_t port, unsigned width);

private:
    Grant grant_;
    uint64_t generation_;
};
