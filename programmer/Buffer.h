// Buffer: a named set of sub-levels, one per memory area of the device; the global buffer list.
#pragma once

#include "programmer/SubLevel.h"
#include "programmer/driver/DriverBufferAccess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Buffer {
public:
    // One sub-level per entry of the area list.
    explicit Buffer(std::string name);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Writes position x 4 + i into the buffer-binding cell of each sub-level's area.
    void BindAreas();
    void ResetRanges();
    // 'Buffer #0:  Code (64 K), bytes'
    std::string GetDescription() const;
    // Every sub-level holds all the memory its size asks for.
    bool IsValid() const;
    // The position in the buffer list; -1 when not listed.
    int Index() const;

    std::string name;
    std::vector<std::unique_ptr<SubLevel>> subLevels;
};

// Buffer ids keep six bits for the buffer: no more buffers than that can be addressed.
constexpr size_t MaxBuffers = 64;

// Buffer list order is buffer numbering: deleting a buffer renumbers the later ones.
std::vector<std::unique_ptr<Buffer>>& BufferList();
// The AREAs of the selected device whose size is not 0, in the driver's order.
std::vector<AREA*>& AreaList();

// Ids: buffer index x 4 + sub-level; bits 8-15 are ignored.
constexpr uint16_t BufferIndexOf(uint16_t id) { return (id & 0xFC) >> 2; }
constexpr uint16_t SubLevelIndexOf(uint16_t id) { return id & 3; }
constexpr uint16_t MakeBufferId(uint32_t buffer, uint32_t level) { return static_cast<uint16_t>(buffer * 4 + level); }

// The sub-level an id names, or null when no such buffer or sub-level exists.
inline SubLevel* FindSubLevel(uint16_t id)
{
    auto& list = BufferList();
    const size_t buffer = BufferIndexOf(id);
    if (buffer >= list.size())
        return nullptr;
    auto& levels = list[buffer]->subLevels;
    const size_t level = SubLevelIndexOf(id);
    return level < levels.size() ? levels[level].get() : nullptr;
}
// Bytes of a sub-level by id; 0 when the id names none.
uint32_t ReadSubLevelBytes(uint16_t id, uint32_t address, uint16_t count, void* dst);
uint32_t WriteSubLevelBytes(uint16_t id, uint32_t address, uint16_t count, const void* src);

// Empties the list and appends "Buffer #0".
void ResetBufferList();
// Sub-level 0 of every buffer around a driver function. Restoring runs backwards: sub-levels 0 of
// all buffers share one area's cells, so only the reverse order gives back the first saved value.
void SaveAllUnits();
void RestoreAllUnits();

// How the driver's page requests reach the buffers: unknown ids are refused, never followed.
class ChipBufferAccess : public DriverBufferAccess {
public:
    bool HasSubLevel(uint16_t id) override;
    std::span<uint8_t> LockPage(uint16_t id, uint32_t byteAddress) override;
};
ChipBufferAccess& TheBufferAccess();
