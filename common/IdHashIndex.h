// IdHashIndex: an open-addressing hash table of 32-bit ids, four bytes a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The owner keeps what the ids name and gives, with each call, the hash of what it looks for and
// a way to hash any id (for growing and for closing the gap that an erased id leaves). Linear
// probing, at most three quarters full.
class IdHashIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Bytes the table holds.
    size_t Bytes() const { return slots_.capacity() * sizeof(uint32_t); }

    void Clear()
    {
        slots_.clear();
        slots_.shrink_to_fit();
        count_ = 0;
    }

    // Makes room for count ids without growing on the way.
    template <class HashOf>
    void Reserve(size_t count, HashOf&& hashOf)
    {
        if (count * 4 > slots_.size() * 3)
            Rehash(SlotsFor(count), hashOf);
    }

    // The first id in probing order that matches, or kNone.
    template <class Match>
    uint32_t Find(uint64_t hash, Match&& matches) const
    {
        if (slots_.empty())
            return kNone;
        const size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const uint32_t id = slots_[i];
            if (id == kNone || matches(id))
                return id;
        }
    }

    // Adds id, whose hash is hash; the caller makes sure it is not there yet.
    template <class HashOf>
    void Insert(uint32_t id, uint64_t hash, HashOf&& hashOf)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Rehash(SlotsFor(count_ + 1), hashOf);
        Place(id, hash);
        ++count_;
    }

    // Removes id, whose hash is hash, when it is there.
    template <class HashOf>
    void Erase(uint32_t id, uint64_t hash, HashOf&& hashOf)
    {
        if (slots_.empty())
            return;
        const size_t mask = slots_.size() - 1;
        size_t hole = static_cast<size_t>(hash) & mask;
        while (slots_[hole] != id) {
            if (slots_[hole] == kNone)
                return;
            hole = (hole + 1) & mask;
        }
        // Ids after the hole that would no longer be found past it move into it.
        for (size_t next = (hole + 1) & mask; slots_[next] != kNone; next = (next + 1) & mask) {
            const size_t home = static_cast<size_t>(hashOf(slots_[next])) & mask;
            const bool reachable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (reachable) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = kNone;
        --count_;
    }

private:
    static size_t SlotsFor(size_t count)
    {
        size_t width = 16;
        while (count * 4 > width * 3)
            width *= 2;
        return width;
    }

    void Place(uint32_t id, uint64_t hash)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(hash) & mask;
        while (slots_[i] != kNone)
            i = (i + 1) & mask;
        slots_[i] = id;
    }

    template <class HashOf>
    void Rehash(size_t width, HashOf& hashOf)
    {
        std::vector<uint32_t> old(width, kNone);
        old.swap(slots_);
        for (uint32_t id : old)
            if (id != kNone)
                Place(id, hashOf(id));
    }

    std::vector<uint32_t> slots_;
    size_t count_ = 0;
};
