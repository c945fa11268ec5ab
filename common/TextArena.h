// TextArena: zero-terminated texts named by 32-bit offsets, in blocks that never move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A text once placed keeps its address for the arena's life, so a pointer handed out stays
// good; a file read whole can be the first block as it is, its texts cut out in place.
class TextArena {
public:
    // At most this many bytes in all: offsets stay below it.
    static constexpr uint64_t kLimit = UINT32_MAX - 1;

    // Makes data (size bytes) the first block; only on an empty arena.
    void Adopt(std::unique_ptr<char[]> data, size_t size);
    // Copies text with a terminator after it; its offset. Throws std::length_error past kLimit.
    uint32_t Append(std::string_view text);

    char* At(uint32_t offset)
    {
        if (!blocks_.empty() && offset < blocks_.front().size)
            return blocks_.front().data.get() + offset;
        return Find(offset);
    }
    const char* At(uint32_t offset) const { return const_cast<TextArena*>(this)->At(offset); }

    // Bytes the blocks hold.
    size_t Bytes() const { return total_; }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        uint32_t start = 0;
        uint32_t size = 0;
        uint32_t used = 0;
    };

    char* Find(uint32_t offset);

    std::vector<Block> blocks_;
    uint64_t total_ = 0;
};
