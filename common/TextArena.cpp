// TextArena: blocks that grow with what they hold, found by offset.
#include "common/TextArena.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// A new block holds at least this much, and at least half of what is held already, so that
// there are few blocks.
constexpr uint64_t kBlockMin = 64 * 1024;

} // namespace

// The block is entered as fully used, so the next Append opens a block of its own and the adopted
// bytes are left as they came.
void TextArena::Adopt(std::unique_ptr<char[]> data, size_t size)
{
    if (!blocks_.empty() || size > kLimit)
        throw std::length_error("text arena");
    blocks_.push_back(Block{std::move(data), 0, static_cast<uint32_t>(size), static_cast<uint32_t>(size)});
    total_ = size;
}

uint32_t TextArena::Append(std::string_view text)
{
    // The terminator counts towards the need. After adopting 100 bytes, Append("ab") needs 3,
    // opens a block of 65536 at start 100 and returns 100; the next text gets 103.
    const uint64_t need = text.size() + 1;
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < need) {
        const uint64_t start = blocks_.empty() ? 0 : static_cast<uint64_t>(blocks_.back().start) + blocks_.back().size;
        // The inner min keeps the subtraction from wrapping. Close to kLimit the block shrinks to
        // what is left, and the call throws only when the text itself does not fit.
        const uint64_t size = std::min(std::max({need, kBlockMin, total_ / 2}), kLimit - std::min(start, kLimit));
        if (size < need)
            throw std::length_error("text arena");
        blocks_.push_back(Block{std::make_unique<char[]>(size), static_cast<uint32_t>(start), static_cast<uint32_t>(size), 0});
        total_ += size;
    }
    Block& block = blocks_.back();
    char* at = block.data.get() + block.used;
    if (!text.empty())
        std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    const uint32_t offset = block.start + block.used;
    block.used += static_cast<uint32_t>(need);
    return offset;
}

char* TextArena::Find(uint32_t offset)
{
    // Each block starts where the one before it ends, so starts are in ascending order and the
    // block before the first later start is the only one that can hold offset.
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                  [](uint32_t value, const Block& b) { return value < b.start; });
    if (after == blocks_.begin())
        return nullptr;
    const Block& block = *(after - 1);
    return offset - block.start < block.size ? block.data.get() + (offset - block.start) : nullptr;
}
