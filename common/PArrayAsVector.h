// PArrayAsVector: a growable vector of fixed-size elements held by value, with 16-bit count and capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class PArrayAsVector {
public:
    static constexpr uint32_t NotFound = 0x7FFFFFFF;
    // The most bytes the constructor allocates.
    static constexpr uint32_t MaxInitialBytes = 65532;
    static constexpr uint16_t MaxCount = 0xFFFF;

    using CompareFn = int (*)(const void* a, const void* b);

    PArrayAsVector(uint16_t capacity, uint16_t delta, uint16_t elementSize);
    virtual ~PArrayAsVector();
    PArrayAsVector(const PArrayAsVector&) = delete;
    PArrayAsVector& operator=(const PArrayAsVector&) = delete;

    int Flush();
    // 1 when appended; 0 when the 16-bit count is full (the overflow byte is then set).
    int Add(const void* element);
    bool AddAt(const void* element, uint16_t index);
    bool DetachAt(uint16_t index);
    bool Detach(const void* element);
    uint32_t IndexOf(const void* element) const;
    void* Find(const void* element) const;
    void* Last() const;
    void* DetachLast();
    void Sort(CompareFn compare);

    void* Slot(uint16_t index) const { return data + static_cast<size_t>(index) * elementSize; }

    // Fields in the system's order.
    uint16_t count = 0;
    uint16_t delta = 0;
    uint16_t capacity = 0;
    uint16_t elementSize = 0;
    uint8_t overflow = 0; // the system's unused byte: set when an addition was refused
    uint8_t* data = nullptr;
};

// PArrayAsVector typed over a trivially copyable element T.
template <class T>
class FPArrayAsVector : public PArrayAsVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as raw bytes");
    static_assert(sizeof(T) <= 0xFFFF, "element size is 16-bit");

public:
    FPArrayAsVector(uint16_t capacity, uint16_t delta) : PArrayAsVector(capacity, delta, sizeof(T)) {}

    T& operator[](uint16_t index) { return reinterpret_cast<T*>(data)[index]; }
    const T& operator[](uint16_t index) const { return reinterpret_cast<const T*>(data)[index]; }
    int Add(const T& element) { return PArrayAsVector::Add(&element); }
    bool AddAt(const T& element, uint16_t index) { return PArrayAsVector::AddAt(&element, index); }
    bool Detach(const T& element) { return PArrayAsVector::Detach(&element); }
    uint32_t IndexOf(const T& element) const { return PArrayAsVector::IndexOf(&element); }
    T* Find(const T& element) const { return static_cast<T*>(PArrayAsVector::Find(&element)); }
    T* Last() const { return static_cast<T*>(PArrayAsVector::Last()); }
    T* DetachLast() { return static_cast<T*>(PArrayAsVector::DetachLast()); }

    T* begin() { return reinterpret_cast<T*>(data); }
    T* end() { return reinterpret_cast<T*>(data) + count; }
    const T* begin() const { return reinterpret_cast<const T*>(data); }
    const T* end() const { return reinterpret_cast<const T*>(data) + count; }
};
