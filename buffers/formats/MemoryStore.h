// A sub-level held in a plain byte vector: the store of tests, benchmarks and memory images.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <vector>

class MemoryStore : public FormatStore {
public:
    enum class Area { Bit, Byte, Word, DoubleWord };

    // bytes of memory, filled with the blank value.
    MemoryStore(size_t bytes, Area area = Area::Byte, uint8_t blank = 0xFF);

    unsigned UnitSize() const override { return unitSize_; }
    uint32_t LastUnit() const override;
    bool ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count) override;
    bool WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count) override;
    unsigned FillSaveFrames(StoreFrameTable& table, bool bindAreas) override;

    std::vector<uint8_t>& Memory() { return memory_; }
    const std::vector<uint8_t>& Memory() const { return memory_; }

    // Every WriteUnits call in order, when logging is on: where and how many units.
    struct WriteCall {
        uint32_t unitAddress;
        uint32_t count;
        bool operator==(const WriteCall&) const = default;
    };
    bool logWrites = false;
    std::vector<WriteCall> writes;

    // What FillSaveFrames hands out: the frames and the count that the "driver" reports.
    std::vector<StoreFrame> frames;
    unsigned reportedFrames = 0;
    int frameRequests = 0;
    bool lastBindAreas = false;

private:
    uint64_t UnitCount() const override;

    Area area_;
    unsigned unitSize_;
    std::vector<uint8_t> memory_;
};
