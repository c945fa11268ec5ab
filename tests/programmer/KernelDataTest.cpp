// The program's accessors of the driver's data cells, their exported forms and the wrapped
// operations.
#include "programmer/KernelData.h"

#include <gtest/gtest.h>

namespace {

TEST(KernelData, EveryCellTypeRoundTrips)
{
    EXPECT_TRUE(IsDirectDriverCall());
    KernelData<unsigned int> u;
    // The static accessors and the exported functions work on the same cell, so a value set
    // through one form is read back through the other.
    KernelData<unsigned int>::USetValue(&u, 0xFFFFFFFFu);
    EXPECT_EQ(KernelData<unsigned int>::UGetValue(&u), 0xFFFFFFFFu);
    EXPECT_EQ(KernelData_uint_UGetValue(&u), 0xFFFFFFFFu);

    // Cells are 32 bits wide: a long keeps its sign, an unsigned long its low 32 bits.
    KernelData<long> l;
    KernelData<long>::USetValue(&l, -5);
    EXPECT_EQ(KernelData<long>::UGetValue(&l), -5);
    EXPECT_EQ(sizeof l, 4u);
    KernelData_long_USetValue(&l, 123456);
    EXPECT_EQ(KernelData_long_UGetValue(&l), 123456);
    KernelData<unsigned long> ul;
    // Bit 32 does not fit the cell and is lost, which leaves 7.
    KernelData<unsigned long>::USetValue(&ul, 0x1'0000'0007ul);
    EXPECT_EQ(KernelData<unsigned long>::UGetValue(&ul), 7ul);
    EXPECT_EQ(sizeof ul, 4u);

    KernelData<float> f;
    KernelData_float_USetValue(&f, 1.5f);
    EXPECT_FLOAT_EQ(KernelData<float>::UGetValue(&f), 1.5f);
    KernelData<int> i;
    KernelData_int_USetValue(&i, -1);
    EXPECT_EQ(KernelData<int>::UGetValue(&i), -1);

    KernelData<FunType> kind;
    // The exported forms pass enumerators as plain numbers, so these checks also pin the numeric
    // values: 4 must stay FunVerify, and BuffNone must read as 6.
    KernelData_FunType_USetValue(&kind, 4);
    EXPECT_EQ(KernelData<FunType>::UGetValue(&kind), FunVerify);
    KernelData<BuffNumb> level;
    KernelData<BuffNumb>::USetValue(&level, BuffNone);
    EXPECT_EQ(KernelData_BuffNumb_UGetValue(&level), 6u);
    KernelData<BuffUnit> unit;
    KernelData_BuffUnit_USetValue(&unit, 4);
    EXPECT_EQ(KernelData<BuffUnit>::UGetValue(&unit), UnitDword);
    KernelData<OptionType> type;
    KernelData_OptionType_USetValue(&type, 7);
    EXPECT_EQ(KernelData<OptionType>::UGetValue(&type), OptCheckBoxes);
    KernelData<vlAddr> fixed;
    KernelData_vlAddr_USetValue(&fixed, 1);
    EXPECT_EQ(KernelData<vlAddr>::UGetValue(&fixed), static_cast<vlAddr>(1));
    KernelData<FileFormat> format;
    KernelData_FileFormat_USetValue(&format, 1);
    EXPECT_EQ(KernelData_FileFormat_UGetValue(&format), 1u);

    // A missing cell reads as zero and takes nothing.
    EXPECT_EQ(KernelData<unsigned int>::UGetValue(nullptr), 0u);
    // Passes if the call returns without touching memory.
    KernelData<unsigned int>::USetValue(nullptr, 3);
}

TEST(KernelData, PointerCellsAndWrappedOperations)
{
    AREA first, second;
    // Areas are chained through their next cell, and a new area's next is null, which ends the
    // chain.
    first.next.SetValue(&second);
    EXPECT_EQ(KernelDataPtr<AREA>::UGetValue(&first.next), &second);
    EXPECT_EQ(KernelDataPtr<AREA>::UGetValue(&second.next), nullptr);
    second.unit.SetValue(UnitWord);
    // Ten units of a word each make 20 bytes; without an area the answer is 0.
    EXPECT_EQ(AreaUnitsToBytes(&second, 10), 20ul);
    EXPECT_EQ(AreaUnitsToBytes(nullptr, 10), 0ul);

    ComboOption combo;
    combo.type.SetValue(OptCombo);
    combo.choices = {"a", "b"};
    combo.count.SetValue(2);
    // The cell holds the address of currentIndex, so SetDerefValue and GetDerefValue work on that
    // member through the pointer. It has to be set before either is called.
    combo.current.SetValue(&combo.currentIndex);
    combo.current.SetDerefValue(1);
    EXPECT_EQ(combo.currentIndex, 1);
    EXPECT_FALSE(ProgOptionIsDefault(&combo));
    // Written past the cell on purpose: 5 is out of range for two choices. ProgOptionValueChanged
    // then returns 1 and puts the index back to 0, which counts as the default.
    combo.currentIndex = 5;
    EXPECT_EQ(ProgOptionValueChanged(&combo), 1);
    EXPECT_EQ(combo.current.GetDerefValue(), 0);
    EXPECT_TRUE(ProgOptionIsDefault(&combo));

    StringOption text;
    text.type.SetValue(OptString);
    // The limit includes the terminating zero: abc needs 4 bytes and fits, abcd needs 5 and is
    // refused with 0, leaving abc stored.
    text.maxLength.SetValue(4);
    EXPECT_EQ(StringOptionSetString(&text, "abc"), 1);
    EXPECT_EQ(StringOptionSetString(&text, "abcd"), 0);
    // Filled beforehand so that abc cannot be left over from earlier; for the null option the
    // buffer still holds abc, yet the result must be empty.
    char buffer[8] = "zzzzzzz";
    EXPECT_STREQ(StringOptionGetString(&text, buffer, sizeof buffer), "abc");
    EXPECT_STREQ(StringOptionGetString(nullptr, buffer, sizeof buffer), "");
}

} // namespace
