// Typed data cells of the driver library: every field the program reads or writes is one of these.
#pragma once

#include <cstdint>

// Kind of a programming function.
enum FunType : uint32_t {
    FunNone = 0, // a group, or the end of an auto-programming list
    FunErase = 1,
    FunBlankCheck = 2,
    FunProgram = 3,
    FunVerify = 4,
    FunRead = 5,
};

// Sub-level index (0-3) of the selected buffer that a function works on.
enum BuffNumb : uint32_t {
    BuffNone = 6, // the function uses no buffer
};

// Unit of a memory area.
enum BuffUnit : uint32_t {
    UnitBit = 0,
    UnitByte = 1,
    UnitWord = 2,
    UnitDword = 4,
};

// Kind of a programming option.
enum OptionType : uint32_t {
    OptCombo = 0,
    OptFloat = 1,
    OptFloatShown = 2,
    OptInt = 3,
    OptIntShown = 4,
    OptString = 5,
    OptStringShown = 6,
    OptCheckBoxes = 7,
    OptNoValue = 8,
};

// An address value of an area (nonzero in the fixed-address cell: the addresses cannot be moved).
enum vlAddr : uint32_t {};

// Data-file format code of a device: 1 marks a device whose images are fuse maps (JEDEC, POF).
enum FileFormat : uint32_t {};

// Every cell value is 32 bits wide, whatever the width of the type on this machine.
template <class T>
struct CellStorage {
    using type = T;
};
template <>
struct CellStorage<unsigned long> {
    using type = uint32_t;
};
template <>
struct CellStorage<long> {
    using type = int32_t;
};

// A value cell. GetValue and SetValue are the library's own operations; UGetValue and USetValue
// are the program's accessors over them (programmer/KernelData.cpp).
template <class T>
struct KernelData {
    typename CellStorage<T>::type value{};

    T GetValue() const;
    void SetValue(T v);

    static T UGetValue(const KernelData* cell);
    static void USetValue(KernelData* cell, T v);
};

// A pointer cell: links one record of the library to another.
template <class T>
struct KernelDataPtr {
    T* value = nullptr;

    T* GetValue() const;
    void SetValue(T* v);
    // Only for the current index of a combo option (T = int): the value the cell points to.
    int GetDerefValue() const;
    void SetDerefValue(int v);

    static T* UGetValue(const KernelDataPtr* cell);
};
