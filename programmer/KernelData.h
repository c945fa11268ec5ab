// The program's accessors of the driver library's data cells and its wrapped option and area
// operations. Every access goes through the gate IsDirectDriverCall first.
#pragma once

#include "drv/Drv.h"

#include <cstddef>

// True: the accessors call the library's own operations on the caller's thread.
bool IsDirectDriverCall();

bool ProgOptionIsDefault(ProgOption* option);
int ProgOptionValueChanged(ProgOption* option);
int StringOptionSetString(StringOption* option, const char* text);
// The option's text in buffer (size bytes, cut); returns buffer.
char* StringOptionGetString(StringOption* option, char* buffer, size_t size = 256);
unsigned long AreaUnitsToBytes(AREA* area, unsigned long units);

// The value accessors, exported under plain names (one pair per cell type).
extern "C" {
unsigned int KernelData_uint_UGetValue(const void* cell);
void KernelData_uint_USetValue(void* cell, unsigned int value);
unsigned int KernelData_BuffNumb_UGetValue(const void* cell);
void KernelData_BuffNumb_USetValue(void* cell, unsigned int value);
unsigned int KernelData_FunType_UGetValue(const void* cell);
void KernelData_FunType_USetValue(void* cell, unsigned int value);
unsigned long KernelData_ulong_UGetValue(const void* cell);
void KernelData_ulong_USetValue(void* cell, unsigned long value);
unsigned int KernelData_BuffUnit_UGetValue(const void* cell);
void KernelData_BuffUnit_USetValue(void* cell, unsigned int value);
unsigned int KernelData_vlAddr_UGetValue(const void* cell);
void KernelData_vlAddr_USetValue(void* cell, unsigned int value);
unsigned int KernelData_OptionType_UGetValue(const void* cell);
void KernelData_OptionType_USetValue(void* cell, unsigned int value);
float KernelData_float_UGetValue(const void* cell);
void KernelData_float_USetValue(void* cell, float value);
long KernelData_long_UGetValue(const void* cell);
void KernelData_long_USetValue(void* cell, long value);
int KernelData_int_UGetValue(const void* cell);
void KernelData_int_USetValue(void* cell, int value);
unsigned int KernelData_FileFormat_UGetValue(const void* cell);
void KernelData_FileFormat_USetValue(void* cell, unsigned int value);
}
