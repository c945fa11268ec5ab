// The library's own operations on its typed cells.
#include "drv/Cells.h"

#include "drv/Records.h"

template <class T>
T KernelData<T>::GetValue() const
{
    return static_cast<T>(value);
}

template <class T>
void KernelData<T>::SetValue(T v)
{
    // Narrows to the cell's 32 bits: where long is 64 bits wide, 0x100000001 put into an unsigned
    // long cell reads back as 1.
    value = static_cast<typename CellStorage<T>::type>(v);
}

template <class T>
T* KernelDataPtr<T>::GetValue() const
{
    return value;
}

template <class T>
void KernelDataPtr<T>::SetValue(T* v)
{
    value = v;
}

// Only the int cell has the two dereferencing members, and they must be specialized before the
// explicit instantiation of KernelDataPtr<int> below.
template <>
int KernelDataPtr<int>::GetDerefValue() const
{
    // An unlinked cell reads as 0, which a caller cannot tell from a stored 0.
    return value ? *value : 0;
}

template <>
void KernelDataPtr<int>::SetDerefValue(int v)
{
    if (value)
        *value = v;
}

// ORDER CELLTYPES: every cell type, as programmer/KernelData.cpp lists them.
template struct KernelData<unsigned int>;
template struct KernelData<BuffNumb>;
template struct KernelData<FunType>;
template struct KernelData<unsigned long>;
template struct KernelData<BuffUnit>;
template struct KernelData<vlAddr>;
template struct KernelData<OptionType>;
template struct KernelData<float>;
template struct KernelData<long>;
template struct KernelData<int>;
template struct KernelData<FileFormat>;

// The header only declares the members, so a cell type without an instantiation here fails to
// link.
template struct KernelDataPtr<FunItem>;
template struct KernelDataPtr<AREA>;
template struct KernelDataPtr<ProgOption>;
template struct KernelDataPtr<Functions>;
template struct KernelDataPtr<DevDescr>;
template struct KernelDataPtr<DRIVER>;
template struct KernelDataPtr<int>;
