// Sizes, names and classes of the base-type codes.
#include "symbols/BaseTypes.h"

namespace {

// int is 2 bytes and every floating type a 4-byte single on this target; code 17 is the
// only 8-byte type.
const uint16_t kSizes[BaseTypeCount + 1] = {1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 0, 0, 0, 1, 2, 8, kBaseTypeSizeEnd};

const char* const kShortNames[] = {"[untyped]", "uchar", "char", "ushort", "short", "uint", "int", "ulong",
                                   "long", "float", "double", "long double", "void", "...", "address"};

const char* const kLongNames[] = {"[untyped]", "unsigned char", "signed char", "unsigned short",
                                  "signed short", "unsigned int", "signed int", "unsigned long",
                                  "signed long", "float", "double", "long double", "void", "...",
                                  "address", "boolean", "uword", "double"};

} // namespace

const uint16_t* g_BaseTypeSizes = kSizes;

uint16_t BaseTypeSize(uint16_t code)
{
    for (uint16_t i = 0; g_BaseTypeSizes[i] != kBaseTypeSizeEnd; ++i)
        if (i == code)
            return g_BaseTypeSizes[i];
    return 0;
}

const char* BaseTypeShortName(uint16_t code)
{
    return code < sizeof kShortNames / sizeof kShortNames[0] ? kShortNames[code] : nullptr;
}

const char* BaseTypeLongName(uint16_t code)
{
    return code < sizeof kLongNames / sizeof kLongNames[0] ? kLongNames[code] : nullptr;
}

bool IsSignedBaseType(uint16_t code)
{
    return code == TypeChar || code == TypeShort || code == TypeInt || code == TypeLong;
}

bool IsFloatBaseType(uint16_t code)
{
    return code >= TypeFloat && code <= TypeLongDouble;
}

bool IsIntegerBaseType(uint16_t code)
{
    return code <= TypeLong;
}

uint16_t TypeForSize(uint16_t bytes)
{
    for (uint16_t i = 0; g_BaseTypeSizes[i] != kBaseTypeSizeEnd; ++i) {
        if (g_BaseTypeSizes[i] != bytes)
            continue;
        // unsigned int, not unsigned short, is the 2-byte type of choice.
        if (i == TypeUShort && BaseTypeSize(TypeUInt) == bytes)
            return TypeUInt;
        return i;
    }
    return TypeUChar;
}
