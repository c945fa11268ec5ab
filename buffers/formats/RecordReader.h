// RecordReader: the line source, report and staged data block that the text readers share.
#pragma once

#include "buffers/formats/FormatReport.h"
#include "buffers/formats/FormatStore.h"
#include "buffers/formats/TextRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// Data records that follow on one another are staged and written as one block, so the
// sub-level sees few large writes. Each format gives its own stage size and flush mark.
template <size_t StageBytes, uint32_t FlushAt>
class RecordReader {
public:
    RecordReader(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset)
        : source_(fd), report_(report), store_(store), loadOffset_(loadOffset)
    {
    }

protected:
    bool Fail(unsigned messageId)
    {
        // The bytes still staged are dropped; those flushed before stay in the sub-level.
        staged_ = 0;
        report_.SetLine(source_.Line());
        report_.Fail(messageId);
        return false;
    }
    // False when the sub-level took fewer bytes than asked; those it could not take are counted.
    bool Flush()
    {
        if (staged_ == 0)
            return true;
        const uint32_t at = blockStart_ + loadOffset_;
        bool whole = store_.WriteBytes(stage_.data(), at, staged_);
        if (!whole) {
            const uint64_t capacity = store_.UnitCount() * store_.UnitSize();
            const uint64_t inside = at >= capacity ? 0 : std::min<uint64_t>(staged_, capacity - at);
            outside_ += staged_ - inside;
        }
        staged_ = 0;
        return whole;
    }
    // Bytes that fell past the end of the sub-level so far.
    uint64_t Outside() const { return outside_; }
    // Whether count bytes from a file address, the load offset added, stay below 2^32: past it
    // they would wrap to the start of the sub-level.
    bool InAddressRange(uint32_t address, uint32_t count) const
    {
        return AddressRangeFits(address, loadOffset_, count);
    }
    // Whether the byte at a file address (load offset added) lies inside the sub-level.
    bool Fits(uint32_t address) const
    {
        return static_cast<uint32_t>(address + loadOffset_) < store_.UnitCount() * store_.UnitSize();
    }
    // Opens the block for a record at address; the staged block goes first when the record
    // does not follow on or the stage is full. False when that write came short.
    bool Start(uint32_t address)
    {
        bool whole = true;
        if (staged_ > 0 && (staged_ >= FlushAt || address != next_))
            whole = Flush();
        if (staged_ == 0)
            blockStart_ = next_ = address;
        return whole;
    }
    // Where the record's bytes go; Commit keeps count of them.
    uint8_t* Free() { return stage_.data() + staged_; }
    void Commit(uint32_t count)
    {
        staged_ += count;
        next_ += count;
    }

    LineSource source_;
    FormatReport& report_;

private:
    FormatStore& store_;
    uint32_t loadOffset_;
    std::array<uint8_t, StageBytes> stage_{};
    uint32_t staged_ = 0;
    uint32_t blockStart_ = 0;
    // Kept wide: the byte after a record that ends at the top of the addresses is no address,
    // so a record at 0 never counts as following it.
    uint64_t next_ = 0;
    uint64_t outside_ = 0;
};
