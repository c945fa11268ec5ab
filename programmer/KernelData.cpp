// The accessors of the driver's data cells, over the library's own cell operations.
#include "programmer/KernelData.h"

// Passes reads and writes of driver cells, and a few option and area operations, on to the driver
// library, giving a neutral result when the cell, option or area is null. A call through the C
// exports casts the untyped pointer to the cell type, goes through the static template accessor
// and converts the value to a plain type. C++ callers can use the templates directly, but their
// bodies are visible only here, so other sources link against the explicit instantiations below.
// Nothing is stored between calls.
bool IsDirectDriverCall()
{
    // The library's operations are safe on the user-interface thread while no worker writes the
    // same cells, which the one-worker rule and the modal run ensure.
    return true;
}

template <class T>
T KernelData<T>::UGetValue(const KernelData* cell)
{
    // The cell is a parameter of a static function, so null can be tested before the object is
    // touched. The caller gets zero then and cannot tell it from a stored zero.
    if (!cell || !IsDirectDriverCall())
        return T{};
    return cell->GetValue();
}

template <class T>
void KernelData<T>::USetValue(KernelData* cell, T v)
{
    if (cell && IsDirectDriverCall())
        cell->SetValue(v);
}

template <class T>
T* KernelDataPtr<T>::UGetValue(const KernelDataPtr* cell)
{
    if (!cell || !IsDirectDriverCall())
        return nullptr;
    return cell->GetValue();
}

// ORDER CELLTYPES: every cell type, as drv/Cells.cpp lists them.
#define CELL(T)                                                                                              \
    template T KernelData<T>::UGetValue(const KernelData<T>*);                                                \
    template void KernelData<T>::USetValue(KernelData<T>*, T);
// Each line emits the getter and the setter for one type. Using a type that has no line here still
// compiles elsewhere and fails only at link time.
CELL(unsigned int)
CELL(BuffNumb)
CELL(FunType)
CELL(unsigned long)
CELL(BuffUnit)
CELL(vlAddr)
CELL(OptionType)
CELL(float)
CELL(long)
CELL(int)
CELL(FileFormat)
#undef CELL

template FunItem* KernelDataPtr<FunItem>::UGetValue(const KernelDataPtr<FunItem>*);
template AREA* KernelDataPtr<AREA>::UGetValue(const KernelDataPtr<AREA>*);
template ProgOption* KernelDataPtr<ProgOption>::UGetValue(const KernelDataPtr<ProgOption>*);
template Functions* KernelDataPtr<Functions>::UGetValue(const KernelDataPtr<Functions>*);
template DevDescr* KernelDataPtr<DevDescr>::UGetValue(const KernelDataPtr<DevDescr>*);
template DRIVER* KernelDataPtr<DRIVER>::UGetValue(const KernelDataPtr<DRIVER>*);

bool ProgOptionIsDefault(ProgOption* option)
{
    return IsDirectDriverCall() && option && ZML::KM_ProgOption__IsDefault(option);
}

int ProgOptionValueChanged(ProgOption* option)
{
    return IsDirectDriverCall() && option ? ZML::KM_ProgOption__ValueChanged(option) : 0;
}

int StringOptionSetString(StringOption* option, const char* text)
{
    return IsDirectDriverCall() && option ? ZML::KM_StringOption__SetString(option, text) : 0;
}

char* StringOptionGetString(StringOption* option, char* buffer, size_t size)
{
    // Emptied before the gate, so a null option leaves an empty string and not the buffer's old
    // content. With size 0 there is no byte to write.
    if (buffer && size)
        buffer[0] = 0;
    if (IsDirectDriverCall() && option)
        ZML::KM_StringOption__Get_str(option, buffer, size);
    return buffer;
}

unsigned long AreaUnitsToBytes(AREA* area, unsigned long units)
{
    return IsDirectDriverCall() && area ? ZML::KM_AREA__Units2Bytes(area, units) : 0;
}

// NAME is pasted into the function names, so it must be one word even where T is two: uint with
// unsigned int gives KernelData_uint_UGetValue. The void pointer is cast unchecked, so the caller
// must pick the function that matches the cell's type.
#define EXPORT(NAME, T, V)                                                                                   \
    V KernelData_##NAME##_UGetValue(const void* cell)                                                       \
    {                                                                                                        \
        return static_cast<V>(KernelData<T>::UGetValue(static_cast<const KernelData<T>*>(cell)));           \
    }                                                                                                        \
    void KernelData_##NAME##_USetValue(void* cell, V value)                                                  \
    {                                                                                                        \
        KernelData<T>::USetValue(static_cast<KernelData<T>*>(cell), static_cast<T>(value));                  \
    }
extern "C" {
EXPORT(uint, unsigned int, unsigned int)
EXPORT(BuffNumb, BuffNumb, unsigned int)
EXPORT(FunType, FunType, unsigned int)
EXPORT(ulong, unsigned long, unsigned long)
EXPORT(BuffUnit, BuffUnit, unsigned int)
EXPORT(vlAddr, vlAddr, unsigned int)
EXPORT(OptionType, OptionType, unsigned int)
EXPORT(float, float, float)
EXPORT(long, long, long)
EXPORT(int, int, int)
EXPORT(FileFormat, FileFormat, unsigned int)
}
#undef EXPORT
