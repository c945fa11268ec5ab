// FuseRun: how the fuse-map readers hand fuse states to the store, a run at a time.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <algorithm>
#include <cstdint>

// Fuses past the sub-level's last address are counted on, never stored. A run not yet flushed
// is dropped when the reader gives up.
class FuseRun {
public:
    static constexpr uint32_t kFuses = 64;

    FuseRun(FormatStore& store, uint64_t first) : store_(store), last_(store.LastAddress()), next_(first) {}

    void Add(uint8_t state)
    {
        if (count_ == 0)
            start_ = next_;
        run_[count_++] = state;
        ++next_;
        if (count_ == kFuses)
            Flush();
    }
    void Flush()
    {
        if (count_ > 0 && start_ <= last_) {
            const uint64_t inside = std::min<uint64_t>(count_, last_ - start_ + 1);
            store_.WriteUnits(run_, static_cast<uint32_t>(start_), static_cast<uint32_t>(inside));
        }
        count_ = 0;
    }
    // The fuse number the next state goes to.
    uint64_t Next() const { return next_; }

private:
    FormatStore& store_;
    uint64_t last_;
    uint64_t next_;
    uint64_t start_ = 0;
    uint32_t count_ = 0;
    uint8_t run_[kFuses];
};
