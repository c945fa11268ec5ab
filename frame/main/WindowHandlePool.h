// WindowHandlePool: the 16-bit numbers by which scripts name windows.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Handles run from 0x0101 to 0xFFFF (0x0100 names the main window), so that they fit the 16-bit
// words scripts keep them in. They are given in order until the range is used up; after that the
// handle given back longest ago comes again, so that a script still holding the handle of a
// window that has just closed does not reach another window while an older handle is free.
class WindowHandlePool {
public:
    static constexpr uint16_t kFirst = 0x0101;
    static constexpr uint16_t kLast = 0xFFFF;

    // A handle that no living window holds; 0 when every handle is held.
    uint16_t Take();
    // The handle is free again (a handle not held is ignored).
    void Release(uint16_t handle);

private:
    uint32_t next_ = kFirst;
    std::deque<uint16_t> freed_; // oldest first
    std::vector<bool> held_ = std::vector<bool>(uint32_t{kLast} + 1);
};
