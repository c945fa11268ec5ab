// SContainer: growth, the global-memory threshold, lazy sorting and searches back to the first equal item.
#include "common/SContainer.h"

#include "platform/Presenter.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The system counts 4 bytes a slot; the threshold and the limit stay in those units.
bool NeedsGlobal(uint32_t slots) { return static_cast<uint64_t>(slots) * 4 >= SContainer::GlobalThresholdBytes; }

// Throws on failure instead of returning null, so callers never have to test the block they get.
BaseObject** AllocSlots(uint32_t slots)
{
    auto* p = static_cast<BaseObject**>(std::malloc(static_cast<size_t>(slots) * sizeof(BaseObject*)));
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

SContainer::SContainer(uint32_t delta_, uint32_t flags_) : delta(delta_), flags(flags_)
{
    // A delta of 0 would make Add compute a new capacity equal to count, leaving no room for the
    // item it then stores, so 1 takes its place.
    if (delta == 0) {
        SystemMessageBox("SContainer: delta == 0!", "Error", MB_OK | MB_ICONSTOP);
        delta = 1;
    }
}

SContainer::~SContainer()
{
    Flush();
}

void SContainer::Flush()
{
    // Only owned items are deleted; the slot array goes in either case.
    if (!(flags & Unowned)) {
        for (uint32_t i = 0; i < count; ++i)
            delete items[i];
    }
    FreeStorage();
    count = capacity = 0;
}

// Leaves count and capacity as they were, so a caller must set them itself, as Flush, DetachAll
// and MoveTo do.
void SContainer::FreeStorage()
{
    std::free(items);
    items = nullptr;
    globalHandle = nullptr;
}

// Moves the first `keep` slots into a fresh block of newCapacity slots, heap or "global".
void SContainer::MoveTo(uint32_t newCapacity, uint32_t keep, bool global)
{
    if (newCapacity == 0) {
        FreeStorage();
        capacity = 0;
        return;
    }
    // Plain heap to plain heap can use realloc, which keeps the contents without consulting keep;
    // if it fails, items still points at the old block.
    if (!global && !globalHandle) {
        void* p = std::realloc(items, static_cast<size_t>(newCapacity) * sizeof(BaseObject*));
        if (!p)
            throw std::bad_alloc();
        items = static_cast<BaseObject**>(p);
    } else {
        // Allocated before the old array is freed, so a throw here leaves the container unchanged.
        BaseObject** block = AllocSlots(newCapacity);
        if (keep)
            std::memcpy(block, items, static_cast<size_t>(keep) * sizeof(BaseObject*));
        FreeStorage();
        items = block;
        globalHandle = global ? block : nullptr;
    }
    capacity = newCapacity;
}

bool SContainer::Add(BaseObject* item)
{
    if ((flags & Unique) && HasMember(item)) {
        // The caller cannot tell a refused duplicate from an addition.
        if ((flags & DeleteDuplicate) && item)
            delete item;
        return true;
    }
    if (count == capacity) {
        // The sum is taken in 64 bits so that it cannot wrap. On refusal the item is not stored
        // and stays with the caller.
        if (static_cast<uint64_t>(count) + delta >= CountLimit) {
            overflow = 1;
            return false;
        }
        uint32_t newCapacity = count + delta;
        MoveTo(newCapacity, count, NeedsGlobal(newCapacity));
    }
    items[count++] = item;
    sortValid = 0;
    return true;
}

bool SContainer::AddAt(BaseObject* item, uint32_t index)
{
    if (index > count)
        return false;
    uint32_t before = count;
    if (!Add(item))
        return false;
    if (count == before)
        return true; // a refused duplicate of a unique container stays out
    // Add put the item last; the tail now shifts over that slot. With 3 items and index 1, count
    // is now 4 and two slots move from 1 to 2.
    std::memmove(items + index + 1, items + index, static_cast<size_t>(count - 1 - index) * sizeof(BaseObject*));
    items[index] = item;
    sortValid = 0;
    return true;
}

BaseObject* SContainer::DetachAt(uint32_t index)
{
    if (index >= count)
        return nullptr;
    BaseObject* item = items[index];
    std::memmove(items + index, items + index + 1, static_cast<size_t>(count - 1 - index) * sizeof(BaseObject*));
    // sortValid stays as it is, since closing the gap keeps the order of the rest.
    --count;
    // Shrinks once a whole delta is free: with delta 4 and capacity 8, going from 5 items to 4
    // cuts capacity to 4. Below 8192 slots a global array moves back to the heap.
    if (capacity - count == delta) {
        uint32_t newCapacity = capacity - delta;
        bool global = globalHandle && NeedsGlobal(newCapacity);
        MoveTo(newCapacity, newCapacity, global);
    }
    return item;
}

// Deletes without looking at Unowned. An index out of range gives null, so nothing is deleted and
// the answer is false.
bool SContainer::DestroyAt(uint32_t index)
{
    BaseObject* item = DetachAt(index);
    delete item;
    return item != nullptr;
}

void SContainer::DetachAll()
{
    FreeStorage();
    count = capacity = 0;
}

void SContainer::OwnsElements(bool own)
{
    if (own)
        flags &= ~static_cast<uint32_t>(Unowned);
    else
        flags |= Unowned;
}

// On a Sorted container this may reorder items, so indexes obtained before the call may no longer
// hold.
uint32_t SContainer::IndexOf(const BaseObject* item)
{
    if (!item)
        return NotFound;
    const BaseObject* key = item;
    if (!(flags & Sorted)) {
        for (uint32_t i = 0; i < count; ++i)
            if (compare(&key, &items[i]) == 0)
                return i;
        return NotFound;
    }
    if (!sortValid)
        Sort();
    if (count == 0)
        return NotFound;
    void* hit = std::bsearch(&key, items, count, sizeof(BaseObject*), compare);
    if (!hit)
        return NotFound;
    uint32_t i = static_cast<uint32_t>(static_cast<BaseObject**>(hit) - items);
    // bsearch may land anywhere in a run of equal items: the first one is the answer.
    while (i > 0 && compare(&key, &items[i - 1]) == 0)
        --i;
    return i;
}

BaseObject* SContainer::Find(const BaseObject* item)
{
    uint32_t i = IndexOf(item);
    return i == NotFound ? nullptr : items[i];
}

BaseObject* SContainer::HasMember(const BaseObject* item)
{
    uint32_t saved = flags;
    flags &= Sorted;
    BaseObject* found = Find(item);
    flags = saved;
    return found;
}

// Matches by address, not by compare, and never sorts.
uint32_t SContainer::IndexOfPtr(const BaseObject* item) const
{
    for (uint32_t i = 0; i < count; ++i)
        if (items[i] == item)
            return i;
    return NotFound;
}

void SContainer::Sort()
{
    if (count >= 2)
        std::qsort(items, count, sizeof(BaseObject*), compare);
    sortValid = 1;
}

// Equality is asked first, so IsGreater only decides between unequal items. Sorting needs item
// classes whose two operations agree on one order.
int SContainer::CompareItems(const void* a, const void* b)
{
    const BaseObject* x = *static_cast<const BaseObject* const*>(a);
    const BaseObject* y = *static_cast<const BaseObject* const*>(b);
    if (x->IsEqual(y))
        return 0;
    return x->IsGreater(y) ? 1 : -1;
}
