// DynArray: a plain owning heap array with a 32-bit element count.
#pragma once

#include <cstdint>
#include <utility>

// Owns a heap array whose size is fixed at construction. Ownership can be moved but not copied,
// and a moved-from array is empty and can be assigned again. Indexing is unchecked, so i must be
// below count.
template <class T>
class DynArray {
public:
    DynArray() = default;
    // The trailing parentheses value-initialise the elements, so integers start at zero.
    explicit DynArray(uint32_t n) : data(n ? new T[n]() : nullptr), count(n) {}
    ~DynArray() { delete[] data; }
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;
    DynArray(DynArray&& other) noexcept : data(std::exchange(other.data, nullptr)), count(std::exchange(other.count, 0u)) {}
    DynArray& operator=(DynArray&& other) noexcept
    {
        if (this != &other) {
            delete[] data;
            data = std::exchange(other.data, nullptr);
            count = std::exchange(other.count, 0u);
        }
        return *this;
    }

    T& operator[](uint32_t i) { return data[i]; }
    const T& operator[](uint32_t i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }

    T* data = nullptr;
    uint32_t count = 0;
};
