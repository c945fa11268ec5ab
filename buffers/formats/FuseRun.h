// FuseRun: how the fuse-map readers hand fuse states to the store, packed, many at a time.
#pragma once

#include "buffers/formats/FormatStore.h"
#include "buffers/formats/FuseBits.h"

#include <algorithm>
#include <cstdint>

// The states collect eight a byte and go to the store in one bulk call when the buffer is full
// and at Flush. Fuses past the sub-level's last address are counted on, never stored. A reader
// that gives up stores only the whole runs of 64 fuses counted from the first (StoreWholeRuns):
// the fuses of an unfinished run are dropped.
class FuseRun {
public:
    static constexpr uint32_t kRunFuses = 64;
    static constexpr uint32_t kFuses = 1 << 18; // collected before a store call: whole runs

    FuseRun(FormatStore& store, uint64_t first) : store_(store), last_(store.LastAddress()), start_(first) {}

    void Add(uint8_t state)
    {
        const uint8_t mask = static_cast<uint8_t>(1u << (count_ % 8));
        packed_[count_ / 8] = static_cast<uint8_t>(state ? packed_[count_ / 8] | mask : packed_[count_ / 8] & ~mask);
        if (++count_ == kFuses)
            Store(count_);
    }
    // count states packed from bit 0 of packed.
    void Add(const uint8_t* packed, uint64_t count)
    {
        for (uint64_t done = 0; done < count;) {
            const uint64_t take = std::min<uint64_t>(count - done, kFuses - count_);
            CopyBits(packed_, count_, packed, done, take);
            done += take;
            count_ += static_cast<uint32_t>(take);
            if (count_ == kFuses)
                Store(count_);
        }
    }
    void Flush() { Store(count_); }
    void StoreWholeRuns() { Store(count_ / kRunFuses * kRunFuses); }

    // The fuse number the next state goes to.
    uint64_t Next() const { return start_ + count_; }

private:
    // Stores the first count collected states; the rest are dropped.
    void Store(uint32_t count)
    {
        if (count > 0 && start_ <= last_)
            store_.WriteFuseBits(packed_, start_, count);
        start_ += count_;
        count_ = 0;
    }

    FormatStore& store_;
    uint64_t last_;
    uint64_t start_;
    uint32_t count_ = 0;
    uint8_t packed_[kFuses / 8];
};
