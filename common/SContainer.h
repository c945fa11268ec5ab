// BaseObject and the owning, sortable, de-duplicating pointer vector SContainer (with PSContainer).
#pragma once

#include <cstdint>

// Root of every item an SContainer holds. Items compare only through these two operations.
class BaseObject {
public:
    virtual bool IsEqual(const BaseObject* other) const { return other == this; }
    virtual bool IsGreater(const BaseObject* /*other*/) const { return false; }
    virtual ~BaseObject() = default;
};

class SContainer {
public:
    enum Flags : uint32_t {
        Sorted = 1,          // searches sort on demand and use binary search
        Unowned = 2,         // the container never deletes its items
        Unique = 4,          // Add refuses an item equal to a member (and still answers true)
        DeleteDuplicate = 8  // with Unique: the refused item is deleted
    };
    static constexpr uint32_t NotFound = 0xFFFFFFFF;
    // count + delta must stay below this; an addition that would need more is refused.
    static constexpr uint32_t CountLimit = 0x3FFFFC00;
    // Slot arrays of this many bytes (counted as 4 bytes a slot) and more live in "global memory".
    static constexpr uint32_t GlobalThresholdBytes = 32768;

    // a and b point at item-pointer slots.
    using CompareFn = int (*)(const void* a, const void* b);

    SContainer(uint32_t delta, uint32_t flags);
    virtual ~SContainer();
    SContainer(const SContainer&) = delete;
    SContainer& operator=(const SContainer&) = delete;

    void Flush();
    bool Add(BaseObject* item);
    bool AddAt(BaseObject* item, uint32_t index);
    BaseObject* Last() const { return count ? items[count - 1] : nullptr; }
    BaseObject* DetachAt(uint32_t index);
    BaseObject* DetachLast() { return count ? DetachAt(count - 1) : nullptr; }
    BaseObject* Detach(const BaseObject* item) { return DetachAt(IndexOf(item)); }
    bool DestroyAt(uint32_t index);
    void DetachAll();
    void FreeStorage();
    void OwnsElements(bool own);
    uint32_t IndexOf(const BaseObject* item);
    BaseObject* Find(const BaseObject* item);
    BaseObject* HasMember(const BaseObject* item);
    uint32_t IndexOfPtr(const BaseObject* item) const;
    void Sort();
    static int CompareItems(const void* a, const void* b);

    // True while the slot array lives in the stand-in for global memory.
    bool InGlobalMemory() const { return globalHandle != nullptr; }

    // Fields in the system's order; callers read count and items directly.
    uint32_t count = 0;
    BaseObject** items = nullptr;
    uint32_t capacity = 0;
    uint32_t delta = 1;
    uint8_t unused = 0;
    uint8_t overflow = 0;
    uint32_t flags = 0;
    uint8_t sortValid = 0;
    void* globalHandle = nullptr;
    CompareFn compare = &SContainer::CompareItems;

private:
    void MoveTo(uint32_t newCapacity, uint32_t keep, bool global);
};

// SContainer typed over the item class T (derived from BaseObject).
template <class T>
class PSContainer : public SContainer {
public:
    using SContainer::SContainer;

    T* operator[](uint32_t index) const { return static_cast<T*>(items[index]); }
    T* At(uint32_t index) const { return index < count ? static_cast<T*>(items[index]) : nullptr; }
    bool Add(T* item) { return SContainer::Add(item); }
    bool AddAt(T* item, uint32_t index) { return SContainer::AddAt(item, index); }
    T* Last() const { return static_cast<T*>(SContainer::Last()); }
    T* DetachAt(uint32_t index) { return static_cast<T*>(SContainer::DetachAt(index)); }
    T* DetachLast() { return static_cast<T*>(SContainer::DetachLast()); }
    T* Detach(const T* item) { return static_cast<T*>(SContainer::Detach(item)); }
    T* Find(const T* item) { return static_cast<T*>(SContainer::Find(item)); }
    T* HasMember(const T* item) { return static_cast<T*>(SContainer::HasMember(item)); }

    T* const* begin() const { return reinterpret_cast<T* const*>(items); }
    T* const* end() const { return reinterpret_cast<T* const*>(items) + count; }
};
