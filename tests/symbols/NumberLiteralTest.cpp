// ParseNumber: every written form of a literal, its type and its length.
#include "symbols/NumberLiteral.h"

#include "symbols/BaseTypes.h"

#include <bit>
#include <cmath>
#include <clocale>
#include <string>
#include <gtest/gtest.h>

namespace {

// Checks ParseNumber against a table in which each row pairs a text with the expected outcome,
// value, type and length. The first test walks the table and compares only the columns that apply
// to the row's outcome. The second repeats a fraction under a locale with a decimal comma and puts
// the old locale back when it ends.
struct Case {
    const char* text;
    // When false, the parser must refuse the text and the remaining columns are not compared.
    bool ok;
    // The call succeeds but reports that no number starts here; value, type and length are then
    // not compared.
    bool notANumber;
    uint32_t value;
    uint16_t type;
    // Characters consumed, with suffixes and quotes included. It can be shorter than the text:
    // "03ah+" gives 4, leaving the plus sign.
    uint16_t length;
};

// Float literals return their bit pattern in the integer value field, so the comparison is exact,
// not within a tolerance.
uint32_t F(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Integers take TypeUInt up to 65535 and TypeULong above that or with an L suffix; values beyond
// 32 bits are clamped to 0xFFFFFFFF. Hex with an H suffix must start with a digit, so "0FFH" is a
// number and "FFH" is not. Quoted characters pack with the first one highest, 'AB' giving 0x4142,
// and three or five of them are refused.
const Case kCases[] = {
    {"58", true, false, 58, TypeUInt, 2},
    {"03AH", true, false, 0x3A, TypeUInt, 4},
    {"03ah+", true, false, 0x3A, TypeUInt, 4},
    {"00111010B", true, false, 0x3A, TypeUInt, 9},
    {"101b", true, false, 5, TypeUInt, 4},
    {"12B", true, false, 1, TypeUInt, 2},
    {"0x1F", true, false, 0x1F, TypeUInt, 4},
    {"0x", true, false, 0, TypeUInt, 2},
    {"0x123456789", true, false, 0xFFFFFFFF, TypeULong, 11},
    {"1FH", true, false, 0x1F, TypeUInt, 3},
    {"0FFH", true, false, 0xFF, TypeUInt, 4},
    {"65535", true, false, 65535, TypeUInt, 5},
    {"65536", true, false, 65536, TypeULong, 5},
    {"12L", true, false, 12, TypeULong, 3},
    {"12l", true, false, 12, TypeULong, 3},
    {"0FFHL", true, false, 0xFF, TypeULong, 5},
    {"4294967296", true, false, 0xFFFFFFFF, TypeULong, 10},
    {"99999999999999999999", true, false, 0xFFFFFFFF, TypeULong, 20},
    {"12A", true, false, 12, TypeUInt, 2},
    {"1.5", true, false, F(1.5f), TypeFloat, 3},
    {"1.", true, false, F(1.0f), TypeFloat, 2},
    {".5", true, false, F(0.5f), TypeFloat, 2},
    {"1E3", true, false, F(1000.0f), TypeFloat, 3},
    {"2e-1", true, false, F(0.2f), TypeFloat, 4},
    {"1e+2x", true, false, F(100.0f), TypeFloat, 4},
    {"0E5H", true, false, 0xE5, TypeUInt, 4},
    {"1e99", true, false, F(INFINITY), TypeFloat, 4},
    {"1e-99", true, false, 0, TypeFloat, 5},
    {"1e999", true, false, F(INFINITY), TypeFloat, 5},
    {"1e-999", true, false, 0, TypeFloat, 6},
    {"'A'", true, false, 65, TypeUntyped, 3},
    {"'AB'", true, false, 0x4142, TypeUInt, 4},
    {"'ABCD'", true, false, 0x41424344, TypeULong, 6},
    {"'A\"", true, false, 65, TypeUntyped, 3},
    {"'\\n'", true, false, 10, TypeUntyped, 4},
    {"'\\x4'", true, false, 4, TypeUntyped, 5},
    {"'\\q'", true, false, 0x0071, TypeUInt, 4}, // no escape: a 0, then the q
    {"'\\\\'", true, false, '\\', TypeUntyped, 4},
    {"'\\0'", true, false, 0, TypeUntyped, 4},
    {"'\\18'", true, false, 1, TypeUntyped, 5},
    {"'a", true, false, 97, TypeUntyped, 2},
    {"'\\x", true, false, 0, TypeUntyped, 3},
    {"'ABC'", false, false, 0, 0, 0},
    {"''", false, false, 0, 0, 0},
    {"'ABCDE'", false, false, 0, 0, 0},
    {"FFH", true, true, 0, 0, 0},
    {".", true, true, 0, 0, 0},
    {".x", true, true, 0, 0, 0},
    {"x", true, true, 0, 0, 0},
    {"", true, true, 0, 0, 0},
};

TEST(NumberLiteralTest, FormsTypesAndLengths)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // A fresh result for each row, so nothing carries over from the previous one.
        NumberLiteral lit;
        ASSERT_EQ(ParseNumber(c.text, lit), c.ok);
        if (!c.ok)
            continue;
        ASSERT_EQ(lit.notANumber != 0, c.notANumber);
        if (c.notANumber)
            continue;
        EXPECT_EQ(lit.value, c.value);
        EXPECT_EQ(lit.type, c.type);
        EXPECT_EQ(lit.length, c.length);
    }
}

TEST(NumberLiteralTest, DesktopLocaleDoesNotChangeTheDecimalPoint)
{
    // A null locale only queries the current one. The returned string may be overwritten by a
    // later setlocale call, so it is copied into the Restore object before the locale changes.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    struct Restore {
        std::string saved;
        // Runs on early returns too, so a failed ASSERT below does not leave the comma locale set
        // for later tests.
        ~Restore() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    } restore{old ? old : "C"};
    // The test command generates de_DE.UTF-8 (scripts/locale.sh).
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        << "no locale with a decimal comma is installed";
    // Confirms that the comma is really in force; otherwise the check below would prove nothing.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    NumberLiteral lit;
    ASSERT_TRUE(ParseNumber("1.25", lit));
    EXPECT_EQ(lit.value, F(1.25f));
    // A parser that followed the locale would stop at the point and consume one character instead
    // of four.
    EXPECT_EQ(lit.length, 4);
}

} // namespace
