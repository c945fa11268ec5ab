// A sub-level held in a plain byte vector: the store of tests, benchmarks and memory images.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <vector>

class MemoryStore : public FormatStore {
public:
    enum class Area { Bit, Byte, Word, DoubleWord };

    // bytes of memory, filled with the blank value (of a bit area: 0 or 1 for every bit).
    MemoryStore(size_t bytes, Area area = Area::Byte, uint8_t blank = 0xFF);

    unsigned UnitSize() const override { return unitSize_; }
    uint32_t LastUnit() const override;
    bool ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count) override;
    bool WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count) override;
    // A bit area copies the packed fuses straight into its memory.
    bool WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count) override;
    bool ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count) override;
    unsigned FillSaveFrames(StoreFrameTable& table, bool bindAreas) override;
    uint32_t LastAddress() const override;
    uint32_t BlankValue() const override { return blank_; }
    void Fill(uint32_t value) override;
    void SetSecurityFuse(bool on) override { securityFuse = on; }
    bool SecurityFuse() const override { return securityFuse; }
    StoreDescription Describe() const override { return description; }
    void UseBitUnits() override;
    void RestoreUnit() override;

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

    bool securityFuse = false;
    StoreDescription description;

private:
    uint64_t UnitCount() const override;

    Area area_;
    Area keptArea_;
    unsigned unitSize_;
    uint32_t blank_;
    std::vector<uint8_t> memory_;
};
