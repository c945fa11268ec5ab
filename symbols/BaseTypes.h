// Base-type codes of the target and their sizes and names, shared by symbols, evaluator and scripts.
#pragma once

#include <cstdint>

// Type index: codes below 100 are base types, from 100 up an index into the type table.
enum BaseType : uint16_t {
    TypeUntyped = 0,
    TypeUChar = 1,
    TypeChar = 2,
    TypeUShort = 3,
    TypeShort = 4,
    TypeUInt = 5,
    TypeInt = 6,
    TypeULong = 7,
    TypeLong = 8,
    TypeFloat = 9,
    TypeDouble = 10,
    TypeLongDouble = 11,
    TypeVoid = 12,
    TypeVarArgs = 13,
    TypeAddress = 14,
    TypeBoolean = 15,
    TypeUWord = 16,
    TypeDouble8 = 17,
    BaseTypeCount = 18,
    FirstTypeRecord = 100,
};

// Sizes in bytes of the codes 0-17 followed by the end marker 0xFF. Reached through this
// pointer so that the whole table can be exchanged; the script engine reads it too.
inline constexpr uint16_t kBaseTypeSizeEnd = 0xFF;
extern const uint16_t* g_BaseTypeSizes;

uint16_t BaseTypeSize(uint16_t code);                 // 0 for codes past the table
const char* BaseTypeShortName(uint16_t code);         // codes 0-14, else nullptr
const char* BaseTypeLongName(uint16_t code);          // codes 0-17, else nullptr
bool IsSignedBaseType(uint16_t code);                 // 2, 4, 6 and 8
bool IsFloatBaseType(uint16_t code);                  // 9, 10 and 11: all 4-byte singles here
bool IsIntegerBaseType(uint16_t code);                // 0 to 8
uint16_t TypeForSize(uint16_t bytes);
