// SubLevel: the image of one memory area of the device inside a buffer, in paged memory.
#pragma once

#include "common/GlobalMemBlock.h"
#include "drv/Records.h"

#include <cstdint>
#include <memory>
#include <string>

class Buffer;

// Options of the buffers (registered beside PortNumber): refill with the blank value on device
// selection and before a file load.
extern uint8_t FillOnSelect;
extern uint8_t FillOnLoad;

class SubLevel {
public:
    SubLevel(AREA* area, Buffer* buffer);
    SubLevel(const SubLevel&) = delete;
    SubLevel& operator=(const SubLevel&) = delete;

    // Re-binds after a device selection or a force-byte change.
    void SetArea(AREA* newArea);
    // Grow-only areas keep a larger size unless forced.
    void Resize(uint32_t bytes, bool force);
    // Fills all memory with value at the width of its unit.
    void Fill(uint32_t value);
    void FillBlank();
    uint32_t GetLastUnit() const;
    std::string GetDescription() const;
    // The driver sees the area in its own units while a function runs.
    void SaveUnits();
    void RestoreUnits();
    void ResetRanges();

    std::unique_ptr<GlobalMemBlock> memory;
    Buffer* buffer = nullptr;
    AREA* area = nullptr;
    uint32_t size = 0;
    uint32_t chipStart = 0;
    uint32_t chipEnd = 0;
    uint32_t bufferStart = 0;
    uint32_t split = 0;
    std::string name;
    uint8_t fuse = 0;
    // The unit its addresses count, taken from the area when this sub-level was bound: the byte
    // with force byte set, else the device's unit. The area's unit and size cells are shared by
    // the sub-levels of one index in every buffer and hold what the last binding wrote (what the
    // driver sees); reads, writes, fills and last addresses of this sub-level go by this field.
    uint32_t unit = UnitByte;
    std::string fileName; // at most 259 characters
    uint8_t forceByte = 0;
    uint32_t keptUnit = 0;
    uint32_t keptSize = 0;
    // The area's size in this sub-level's own units (bytes with force byte, the device's units
    // otherwise), noted at binding: the area's size and unit cells are shared by the sub-levels
    // of one index in every buffer and hold what the last binding wrote.
    uint32_t areaUnits = 0;
};

// The bytes per unit of a BuffUnit: 2 word, 4 double word, 1 otherwise (bits keep a byte each).
inline uint32_t UnitBytes(uint32_t unit)
{
    return unit == UnitWord ? 2 : unit == UnitDword ? 4 : 1;
}
// The cells of an area, null-safe.
uint32_t AreaUnit(const AREA* area);
uint32_t AreaSize(const AREA* area);
uint32_t AreaBlank(const AREA* area);
