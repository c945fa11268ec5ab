// PArrayAsVector: byte-wise storage, growth by delta, and the refusal at the 16-bit count.
#include "common/PArrayAsVector.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Keeps the elements as raw bytes in one reallocated block, where Slot finds an element by index
// times elementSize. AddAt is built on Add, and Detach on a bytewise search followed by DetachAt.
// An addition may move the block, so pointers got from Slot, Find or Last must not be kept across
// one; removals leave the block where it is and lower count. When memory runs out Grow throws
// before data is assigned, so the vector still owns its old block.
uint8_t* Grow(uint8_t* data, size_t bytes)
{
    // A request for zero bytes may make realloc return null, which would be taken for lack of
    // memory.
    void* p = std::realloc(data, bytes ? bytes : 1);
    if (!p)
        throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

} // namespace

PArrayAsVector::PArrayAsVector(uint16_t capacity_, uint16_t delta_, uint16_t elementSize_)
    : delta(delta_), elementSize(elementSize_ ? elementSize_ : 1)
{
    if (capacity_ > 0) {
        uint32_t bytes = static_cast<uint32_t>(capacity_) * elementSize;
        // 1000 elements of 100 bytes would need 100000 bytes, so the block gets 65532 and capacity
        // drops to 655. An element larger than the limit gives capacity 0, and the first Add then
        // grows the block.
        if (bytes > MaxInitialBytes) {
            bytes = MaxInitialBytes;
            capacity_ = static_cast<uint16_t>(MaxInitialBytes / elementSize);
        }
        data = Grow(nullptr, bytes);
        capacity = capacity_;
    }
}

PArrayAsVector::~PArrayAsVector()
{
    Flush();
}

int PArrayAsVector::Flush()
{
    std::free(data);
    data = nullptr;
    count = capacity = 0;
    return 0;
}

int PArrayAsVector::Add(const void* element)
{
    // The count is 16-bit: a full vector refuses rather than wrapping over its own elements.
    if (count == MaxCount) {
        overflow = 1;
        return 0;
    }
    if (count == capacity) {
        // With a delta of 0 the vector still has to grow, so it does so by one element. The sum is
        // 32-bit: 65000 + 1000 would wrap to 464 in 16 bits, but here it is cut to 65535.
        uint32_t step = delta ? delta : 1;
        uint32_t grown = static_cast<uint32_t>(capacity) + step;
        if (grown > MaxCount)
            grown = MaxCount;
        data = Grow(data, static_cast<size_t>(grown) * elementSize);
        capacity = static_cast<uint16_t>(grown);
    }
    std::memcpy(Slot(count), element, elementSize);
    ++count;
    return 1;
}

bool PArrayAsVector::AddAt(const void* element, uint16_t index)
{
    if (index > count)
        return false;
    // Copy first: element may point into our own storage, which Add may move.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(elementSize));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, element, elementSize);
    bool added = Add(copy) != 0;
    // Add has already raised count and made the room. With 5 old elements and index 2, count is
    // now 6 and 3 elements move up, over the copy that Add left at the end.
    if (added) {
        std::memmove(Slot(static_cast<uint16_t>(index + 1)), Slot(index),
                     static_cast<size_t>(count - 1 - index) * elementSize);
        std::memcpy(Slot(index), copy, elementSize);
    }
    std::free(copy);
    return added;
}

bool PArrayAsVector::DetachAt(uint16_t index)
{
    if (index >= count)
        return false;
    // Of 5 elements, removing index 1 moves 3 down; removing the last moves none.
    std::memmove(Slot(index), Slot(static_cast<uint16_t>(index + 1)), static_cast<size_t>(count - 1 - index) * elementSize);
    --count;
    return true;
}

bool PArrayAsVector::Detach(const void* element)
{
    uint32_t i = IndexOf(element);
    // NotFound is tested before the cast, which would turn it into the index 0xFFFF.
    return i != NotFound && DetachAt(static_cast<uint16_t>(i));
}

uint32_t PArrayAsVector::IndexOf(const void* element) const
{
    if (!element)
        return NotFound;
    // Of equal elements the lowest index wins. Padding bytes inside an element take part in the
    // comparison too.
    for (uint16_t i = 0; i < count; ++i)
        if (std::memcmp(Slot(i), element, elementSize) == 0)
            return i;
    return NotFound;
}

void* PArrayAsVector::Find(const void* element) const
{
    uint32_t i = IndexOf(element);
    return i == NotFound ? nullptr : Slot(static_cast<uint16_t>(i));
}

void* PArrayAsVector::Last() const
{
    return count ? Slot(static_cast<uint16_t>(count - 1)) : nullptr;
}

void* PArrayAsVector::DetachLast()
{
    if (!count)
        return nullptr;
    --count;
    return Slot(count); // storage never shrinks: the bytes stay until the next addition
}

void PArrayAsVector::Sort(CompareFn compare)
{
    // qsort keeps no order among elements that compare equal.
    if (count >= 2)
        std::qsort(data, count, elementSize, compare);
}
