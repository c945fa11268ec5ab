// How the driver request service reaches buffer memory: a 64 KB page of a sub-level, by id.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

class DriverBufferAccess {
public:
    virtual ~DriverBufferAccess() = default;

    // Whether id (buffer index x 4 + sub-level; bits 8-15 ignored) names an existing sub-level.
    virtual bool HasSubLevel(uint16_t id) = 0;
    // The 64 KB page of that sub-level's memory that holds byteAddress: from the page's start,
    // as many bytes as the sub-level holds there (the last page may be short). Empty when the
    // address lies past the end or the page cannot be locked; the memory reports why.
    virtual std::span<uint8_t> LockPage(uint16_t id, uint32_t byteAddress) = 0;
};

// Sub-levels as plain byte vectors: the store of tests and benchmarks.
class MemoryBufferAccess : public DriverBufferAccess {
public:
    std::vector<uint8_t>& SubLevel(uint16_t id) { return levels_[id & 0xFF]; }
    void Remove(uint16_t id) { levels_.erase(id & 0xFF); }

    bool HasSubLevel(uint16_t id) override { return levels_.count(id & 0xFF) != 0; }
    std::span<uint8_t> LockPage(uint16_t id, uint32_t byteAddress) override;

private:
    std::map<uint16_t, std::vector<uint8_t>> levels_;
};
