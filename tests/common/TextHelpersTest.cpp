/*
 * Pins down the exact output of the text helpers with tables of inputs and expected results, from
 * number formatting and literal parsing to tab handling, searching, wildcard ordering and code
 * page 1251 conversion. The calls are independent of each other, but the parsers also move a
 * cursor passed by reference, so both the value and the place where reading stops are checked.
 * Unknown codes, empty text and unfinished literals have fixed results here too.
 */
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Both float columns are 14 characters wide: right alignment gives ten blanks, "1.5" and a closing
// blank, left alignment gives "1.5" and eleven blanks. Microseconds carry two rounded decimals,
// except that zero is written without any.
TEST(TextHelpers, NumberTexts)
{
    struct Case {
        std::string got, want;
    } cases[] = {
        {FormatWithCommas(0), "0"},
        {FormatWithCommas(999), "999"},
        {FormatWithCommas(1000), "1,000"},
        {FormatWithCommas(1234567), "1,234,567"},
        {FormatWithCommas(4294967295u), "4,294,967,295"},
        {UIntToDecimal(0), "0"},
        {UIntToDecimal(4294967295u), "4294967295"},
        {FormatMicroseconds(2.999f), "3.00 us"},
        {FormatMicroseconds(0), "0 us"},
        {FormatMicroseconds(1234.5f), "1,234.50 us"},
        {FormatMicroseconds(0.25f), "0.25 us"},
        {FormatMicroseconds(7), "7.00 us"},
        {FormatMicroseconds(1.99f), "1.99 us"},
        {FormatFloatRight(1.5f), std::string(10, ' ') + "1.5 "},
        {FormatFloatLeft(1.5f), "1.5" + std::string(11, ' ')},
        {FormatFloatRight(1e20f), std::string(8, ' ') + "1e+20 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// The size code sets how many digits are taken from the front, so "12345678" with hex size 1 gives
// "1H". A hex number that begins with a letter gets a leading 0, which turns A5 into 0A5H.
TEST(TextHelpers, FormatRadixNumber)
{
    struct Case {
        const char* digits;
        uint8_t size, radix;
        const char* want;
    } cases[] = {
        {"A5", 0, 1, "0A5H"},
        {"5A", 0, 1, "5AH"},
        {"12345678", 1, 1, "1H"},
        {"BEEF0000", 3, 1, "0BEEF0000H"},
        {"10100101", 0, 0, "10100101B"},
        {"1111000011110000", 2, 0, "1111000011110000B"},
        {"255", 0, 2, "255"},
        {"65535", 2, 2, "65535"},
        {"AB", 2, 3, "'AB'"},
        {"A", 0, 3, "'A'"},
        {"12", 3, 1, "12H"},   // fewer digits than the width: only those there are
        {"77", 9, 1, "77H"},   // a size outside the table takes every digit
        {"77", 0, 9, "77"},    // a radix outside the table gives the digits alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRadixNumber(c.digits, c.size, c.radix), c.want) << c.digits;
}

// The second argument is a size code, not a count of bits: 0, 1 and 2 read one, two and four
// bytes, highest bit first. Both end bits of 0xA5 are set, so the last case fixes the length of
// the result but not which bit it shows.
TEST(TextHelpers, FormatBits)
{
    uint8_t byte = 0xA5;
    uint16_t word = 0x8001;
    uint32_t dword = 0x80000003;
    EXPECT_EQ(FormatBits(&byte, 0), "10100101");
    EXPECT_EQ(FormatBits(&word, 1), "1000000000000001");
    EXPECT_EQ(FormatBits(&dword, 2), "10000000000000000000000000000011");
    EXPECT_EQ(FormatBits(&byte, 7), "1");
}

TEST(TextHelpers, EscapesAndLiterals)
{
    struct Case {
        const char* src;
        std::string want;
        size_t cursorAt; // where ParseStringLiteral leaves the cursor
    } cases[] = {
        {"\"a\\tb\"", std::string("a\tb"), 6},
        {"\"a\\n\\v\\b\\r\\f\\\\\\'x\"", std::string("a\n\v\b\r\f\\'x"), 18},
        {"\"x\\0y\"", std::string("x\0y", 3), 6},
        {"\"\\x41\\x4a\"", "AJ", 10},
        {"\"\\101\\18\"", "A\x01", 9}, // the octal value stops at 8, which is consumed all the same
        {"\"\\q\"", std::string("\0q", 2), 4},   // unknown escape stores a zero; the letter follows
        {"\"ab\" tail", "ab", 4},
        {"'it's'", "it's", 5},                   // a single quote ends only at the very end
        {"\"open", "open", 5},                   // the end of the text stops on the terminator
        {"\"\\x", std::string("\0", 1), 3},     // a trailing \x reads nothing past the end
        {"\"\\x4", "\x04", 4},
        {"\"\\", std::string("\0", 1), 2},
    };
    for (const Case& c : cases) {
        std::string dst;
        const char* cursor = c.src;
        // The result counts the bytes stored, not the characters read: "\x41\x4a" with its quotes
        // is ten characters long and stores two.
        EXPECT_EQ(ParseStringLiteral(dst, cursor), c.want.size()) << c.src;
        // Whole strings are compared, so zero bytes inside them count; a C string comparison would
        // stop after the x of "x\0y".
        EXPECT_EQ(dst, c.want) << c.src;
        EXPECT_EQ(static_cast<size_t>(cursor - c.src), c.cursorAt) << c.src;
    }
    std::string dst;
    EXPECT_EQ(UnquoteString(dst, "\"a\\tb\""), 3);
    EXPECT_EQ(dst, "a\tb");
}

// The cursor starts behind the backslash. An unknown escape gives 0xFF00 and does not move it,
// which fits the literal "\q" above: a zero byte is stored and the q follows. Octal values keep 16
// bits, so 01234567, which is 0x53977, comes out as 0x3977.
TEST(TextHelpers, ParseEscapeValuesAndCursor)
{
    struct Case {
        const char* src;
        uint16_t value;
        size_t advance;
    } cases[] = {
        {"n", 0x0A, 1}, {"t", 0x09, 1}, {"0", 0x00, 1}, {"\"", 0x22, 1},
        {"x4Fz", 0x4F, 3}, {"xG1", 0x00, 3}, {"x1G", 0x01, 3},
        {"777", 0777, 3}, {"1234567891", 01234567 & 0xFFFF, 9}, {"9", 0, 1},
        {"q", 0xFF00, 0}, {"", 0xFF00, 0}, {"x", 0, 1}, {"x7", 7, 2},
    };
    for (const Case& c : cases) {
        const char* cursor = c.src;
        EXPECT_EQ(ParseEscape(cursor), c.value) << c.src;
        EXPECT_EQ(static_cast<size_t>(cursor - c.src), c.advance) << c.src;
    }
}

TEST(TextHelpers, SpacesTabsAndColumns)
{
    // The second argument is a character appended at the end, zero for none. Runs of blanks shrink
    // to one, while quoted text keeps its blanks, even when the quote is never closed.
    EXPECT_EQ(CompactSpaces("  mov   a ,\t b  ", 0), "mov a ,b");
    EXPECT_EQ(CompactSpaces("db  'a  b'  ,  \"c\\\"  d\"", ';'), "db 'a  b',\"c\\\"  d\";");
    EXPECT_EQ(CompactSpaces("x  'unclosed  \\", 0), "x 'unclosed  \\");
    EXPECT_EQ(CompactSpaces("   ", '#'), "#");
    EXPECT_EQ(RemoveBlanks(" a \tb c "), "abc");
    // At width 4 the tab after "a" adds three blanks to reach column 4, and the line end stops the
    // text.
    EXPECT_EQ(ExpandTabs("a\tb\r\nc", 80, 4), "a   b");
    EXPECT_EQ(ExpandTabs("abcdef", 3, 4), "abc");
    EXPECT_EQ(ExpandTabs("ab\tc", 3, 4), "ab  ");  // a tab may run past max
    EXPECT_EQ(ExpandTabs("a\tb", 10, 0), "a b");   // a zero tab width counts as 1
    EXPECT_EQ(LineDisplayWidth("a\tbc\n", 4), 6);
    EXPECT_EQ(LineDisplayWidth("\t\t", 8), 16);
    EXPECT_EQ(LineDisplayWidth("", 8), 0);
    // The second word is moved to column 15, so "mov" is followed by twelve blanks. A first word
    // of fifteen letters keeps its single blank.
    EXPECT_EQ(AlignSecondWord("mov a,b"), "mov" + std::string(12, ' ') + "a,b");
    EXPECT_EQ(AlignSecondWord("abcdefghijklmno x"), "abcdefghijklmno x");
    EXPECT_EQ(AlignSecondWord("single"), "single");
    EXPECT_EQ(InsertAccelerator("load File"), "load &File");
    EXPECT_EQ(InsertAccelerator("lower"), "lower");
}

TEST(TextHelpers, SearchingAndCopying)
{
    EXPECT_EQ(ReplaceSubstrings("a%Pb%P", "%P", "XY"), "aXYbXY");
    // The search goes on behind the inserted text: "aaaa" holds two matches and gives "aa", where
    // scanning the result again would shrink it to "a".
    EXPECT_EQ(ReplaceSubstrings("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceSubstrings("abc", "", "x"), "abc");
    EXPECT_EQ(IndexOfChar("abc=d", '='), 3);
    // A missing character answers 1 here, whereas FindString answers -1 for a missing text.
    EXPECT_EQ(IndexOfChar("abc", '='), 1);
    EXPECT_EQ(CopyToChar("key=value", 64, '='), "key=");
    // A limit of 3 yields two characters, one fewer than the limit.
    EXPECT_EQ(CopyToChar("key=value", 3, '='), "ke");
    EXPECT_EQ(CopyToChar("abc", 64, '='), "ab");
    EXPECT_EQ(CopyToChar("", 64, '='), "");  // never past the end of the source
    EXPECT_EQ(CopyToChar("abc", 0, '='), "");
    // The null entry must be stepped over to reach "three" at index 3; with a count of 3 that
    // index is no longer searched.
    const char* table[] = {"zero", "one", nullptr, "three"};
    EXPECT_EQ(FindString(table, "three", 4), 3);
    EXPECT_EQ(FindString(table, "two", 4), -1);
    EXPECT_EQ(FindString(table, "three", 3), -1);
    char s[] = "end";
    EXPECT_EQ(StrEnd(s), s + 3);
    EXPECT_EQ(ConcatStr("head", "tail"), "headtail");
}

TEST(TextHelpers, CompareWildcardNamesPutsWildcardsLast)
{
    auto cmp = [](const char* a, const char* b) {
        // The comparison takes names with their length in the first byte, so "AB" is passed as the
        // bytes 2, 'A', 'B'.
        std::string na(1, char(std::strlen(a))), nb(1, char(std::strlen(b)));
        return CompareWildcardNames((na + a).c_str(), (nb + b).c_str());
    };
    // Ordinary characters come first, then '_', then '?'. Plain ASCII order would put '?' before
    // 'z'. An earlier difference still decides, which is why "B" follows "A?".
    EXPECT_LT(cmp("AB", "A_"), 0);
    EXPECT_LT(cmp("A_", "A?"), 0);
    EXPECT_LT(cmp("Az", "A?"), 0);
    EXPECT_EQ(cmp("A?", "A?"), 0);
    EXPECT_LT(cmp("A", "AB"), 0);
    EXPECT_GT(cmp("B", "A?"), 0);
}

TEST(TextHelpers, WideAndNarrowCyrillicRoundTrip)
{
    // "Ёж Яр №1" in code page 1251.
    const char narrow[] = "\xA8\xE6 \xDF\xF0 \xB9" "1";
    std::u16string wide = NarrowToWide(narrow);
    EXPECT_EQ(wide, u"Ёж Яр №1");
    EXPECT_EQ(WideToNarrow(wide.c_str()), narrow);
    // 0xC0 and 0xFF are the two ends of the unbroken run of Russian letters in this code page.
    EXPECT_EQ(NarrowToWide("\xC0\xFF"), u"Ая");
    // A code with no place in code page 1251 keeps its low byte; codes up to 255 are copied.
    const char16_t other[] = {0x4E2D, 0x00E9, 0};
    EXPECT_EQ(WideToNarrow(other), "\x2D\xE9");
}
