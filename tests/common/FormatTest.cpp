/*
 * Checks the project's own text formatting and its 32-bit number parsing against literal expected
 * results. The formatting tests pass typed arguments through Format, or through FormatChecked when
 * a table supplies one argument per row, and compare the text or just its length and last
 * character. The parsing tests look at the value, the position where reading stopped and the
 * overflow flag together. No state is shared between the tests.
 */
#include "common/Format.h"
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <string>

TEST(Format, ConversionsAsPrintfWith32BitIntAndLong)
{
    EXPECT_EQ(Format("%d|%5d|%-4d|%04X|%x", 42, -7, 3, 0x3A, 255u), "42|   -7|3   |003A|ff");
    // The int -1 given to %u comes out as its 32 bits read unsigned, 4294967295, the same text as
    // the %lu argument before it.
    EXPECT_EQ(Format("%ld %lu %u", -1L, 4294967295UL, -1), "-1 4294967295 4294967295");
    // The h forms cut to 16 bits: 70000 - 65536 = 4464. The ll form must keep all of 2 to the
    // power 40.
    EXPECT_EQ(Format("%hd %hu %lld", 70000, 70000, 1LL << 40), "4464 4464 1099511627776");
    EXPECT_EQ(Format("%s=%.2s%c", "abc", "xyz", 'Q'), "abc=xyQ");
    EXPECT_EQ(Format("%.3f %g 100%%", 1.5, 0.25), "1.500 0.25 100%");
    EXPECT_EQ(Format("%*d|%.*s", 4, 9, 2, "hello"), "   9|he");
    // A negative '*' width left-justifies, a negative '*' precision is none, a repeated flag is one.
    EXPECT_EQ(Format("%*d|%-*d|%.*f|%" + std::string(80, '+') + "5d", -4, 9, -3, 7, -1, 0.5, 3), "9   |7  |0.500000|   +3");
    EXPECT_EQ(Format("%I64X", 0x123456789ABCULL), "123456789ABC");
}

TEST(Format, MismatchedOrMissingArgumentsRenderSafely)
{
    EXPECT_EQ(Format("%s", 12), "12");
    EXPECT_EQ(Format("%d", "text"), "text");
    EXPECT_EQ(Format("a%sb%dc"), "abc");
    // %n prints nothing but still uses up its argument, so the 5 is skipped and %d gets the 6.
    EXPECT_EQ(Format("%n%d", 5, 6), "6");
    EXPECT_EQ(Format("tail %", 1), "tail %");
    EXPECT_EQ(Format("%y", 1), "%y");
    EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(Format, WidthsAndPrecisionsHoldUpTo8192Characters)
{
    const std::string text(10000, 't');
    struct Case {
        const char* format;
        FmtArg arg;
        size_t size;
        char last;
    } const cases[] = {
        {"%05000d", 1, 5000, '1'},
        {"%.5000d", 1, 5000, '1'},
        {"%-5000d", 1, 5000, ' '},
        {"%8192u", 7u, 8192, '7'},
        {"%5000.2f", 0.5, 5000, '0'},
        {"%.5000s", text, 5000, 't'},
        {"%8192s", "s", 8192, 's'},
        // Beyond the longest output a caller keeps, a field is taken one wider than it, so it
        // still runs over and the caller's cut shows.
        {"%9000d", 1, 8193, '1'},
        {"%.9000s", text, 8193, 't'},
        {"%2147483647d", 1, 8193, '1'},
    };
    for (const Case& c : cases) {
        // The single argument is passed as a list of length one, so one table can mix numbers and
        // strings.
        const std::string out = FormatChecked(c.format, FmtArgs(&c.arg, 1));
        EXPECT_EQ(out.size(), c.size) << c.format;
        EXPECT_EQ(out.empty() ? 0 : out.back(), c.last) << c.format;
    }
    // A width or precision from '*' is bounded alike.
    EXPECT_EQ(Format("%*d|%.*s", 6000, 1, 6000, text).size(), 6000u + 1 + 6000);
    // The minus sign of a '*' width means left-justify, so the width is 9000, which is then taken
    // as 8193.
    EXPECT_EQ(Format("%*d", -9000, 1).size(), 8193u);
}

TEST(Numbers, StrToL32MatchesA32BitCLibrary)
{
    struct Case {
        const char* text;
        int base;
        int32_t value;
        // Index of the first character not read. For "0x" without digits just the zero counts,
        // which gives 1.
        size_t end;
        bool overflow;
    } cases[] = {
        {"  123xyz", 0, 123, 5, false},
        {"0x1F", 0, 31, 4, false},
        {"017", 0, 15, 3, false},
        {"-2147483648", 10, INT32_MIN, 11, false},
        {"2147483648", 10, INT32_MAX, 10, true},
        {"99999999999999999999", 0, INT32_MAX, 20, true},
        {"-99999999999", 0, INT32_MIN, 12, true},
        {"zz", 10, 0, 0, false},
        {"0x", 0, 0, 1, false},
        {"ff", 16, 255, 2, false},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a call that leaves end unset fails the comparison.
        size_t end = 99;
        bool overflow = false;
        EXPECT_EQ(StrToL32(c.text, &end, c.base, &overflow), c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
    }
}

TEST(Numbers, StrToUL32WrapsNegativesAndClampsOverflow)
{
    EXPECT_EQ(StrToUL32("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(StrToUL32("0xFFFFFFFF"), 0xFFFFFFFFu);
    bool overflow = false;
    // One more than 32 bits can hold, so the result is clamped and the flag is set, whereas "-1"
    // wraps round.
    EXPECT_EQ(StrToUL32("0x100000000", nullptr, 0, &overflow), 0xFFFFFFFFu);
    EXPECT_TRUE(overflow);
    int32_t v = 0;
    EXPECT_TRUE(ParseInt32(" 42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(ParseInt32("42a", v));
    EXPECT_FALSE(ParseInt32("", v));
}
