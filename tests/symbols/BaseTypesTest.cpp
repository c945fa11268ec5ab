// Base-type sizes, names and the choice of a type for a size.
#include "symbols/BaseTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseTypesTest, TypeForSizePrefersUnsignedInt)
{
    // Sizes 1, 2, 4 and 8 each have their own answer and 0 gives void. Other sizes, such as 3,
    // fall back to TypeUChar, so that result does not mean one byte.
    const std::pair<uint16_t, uint16_t> cases[] = {{1, TypeUntyped}, {2, TypeUInt}, {4, TypeULong}, {8, TypeDouble8},
                                                   {0, TypeVoid},    {3, TypeUChar}, {5, TypeUChar}, {9, TypeUChar}};
    for (auto [bytes, type] : cases)
        EXPECT_EQ(TypeForSize(bytes), type) << bytes;
}

TEST(BaseTypesTest, SizesNamesAndClasses)
{
    EXPECT_EQ(BaseTypeSize(TypeInt), 2);
    EXPECT_EQ(BaseTypeSize(TypeDouble), 4);
    EXPECT_EQ(BaseTypeSize(TypeDouble8), 8);
    EXPECT_EQ(BaseTypeSize(18), 0);
    EXPECT_STREQ(BaseTypeShortName(TypeULong), "ulong");
    // A type can lack a short name, so callers must expect null.
    EXPECT_EQ(BaseTypeShortName(TypeBoolean), nullptr);
    EXPECT_STREQ(BaseTypeLongName(TypeInt), "signed int");
    EXPECT_STREQ(BaseTypeLongName(TypeUWord), "uword");
    EXPECT_EQ(BaseTypeLongName(18), nullptr);
    // Walks each code below BaseTypeCount, so a newly added signed type has to be entered here
    // too.
    for (uint16_t t = 0; t < BaseTypeCount; ++t)
        EXPECT_EQ(IsSignedBaseType(t), t == 2 || t == 4 || t == 6 || t == 8) << t;
}

} // namespace
