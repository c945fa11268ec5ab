/*
 * Pins down the byte classes and the word functions that go with them. The class values are bit
 * sets: a caller's mask picks which classes count as word characters, and the keyword and
 * identifier checks depend on where a word ends.
 */
#include "common/CharClass.h"

#include <gtest/gtest.h>

#include <string>

TEST(CharClass, TableValuesByRange)
{
    // Values are sums of bits: 3 is 1 + 2, and 24 is 8 + 16. Bytes outside these ranges, such as
    // '!', are not checked.
    struct Range {
        int first, last;
        uint8_t value;
    } ranges[] = {
        {'0', '9', 3}, {'A', 'Z', 3}, {'a', 'z', 3}, {'_', '_', 3}, {'%', '%', 2}, {'?', '?', 2}, {'$', '$', 4},
        {0x80, 0xAF, 16}, {0xB0, 0xBF, 0}, {0xC0, 0xDF, 8}, {0xE0, 0xEF, 24}, {0xF0, 0xFF, 8},
        {0, 0x1F, 0}, {' ', ' ', 0}, {'-', '-', 0}, {'@', '@', 0}, {0x7F, 0x7F, 0},
    };
    for (const Range& r : ranges)
        for (int c = r.first; c <= r.last; ++c)
            EXPECT_EQ(CharClassTable[c], r.value) << "byte " << c;
}

TEST(CharClass, IsWordCharAlwaysCountsCodePage1251Letters)
{
    EXPECT_TRUE(IsWordChar('a', 1));
    EXPECT_FALSE(IsWordChar('%', 1));
    EXPECT_TRUE(IsWordChar('%', 2));
    EXPECT_TRUE(IsWordChar('$', 4));
    // '$' has only bit 4, which mask 3 (1 + 2) does not contain.
    EXPECT_FALSE(IsWordChar('$', 3));
    EXPECT_TRUE(IsWordChar(0xC0, 0));
    EXPECT_TRUE(IsWordChar(0xE5, 0));
    EXPECT_FALSE(IsWordChar(0x85, 1)); // a code-page-866 letter counts only with mask 16
    EXPECT_TRUE(IsWordChar(0x85, 16));
}

TEST(CharClass, CharToUpper)
{
    struct Case {
        // Lower-case letters from 0xE0 up move down by 0x20. 0xB8 is expected back unchanged, as
        // its code page 1251 capital is not 0x20 below it.
        uint8_t in, out;
    } cases[] = {{0xE0, 0xC0}, {0xFF, 0xDF}, {0xB8, 0xB8}, {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {0xC5, 0xC5}};
    for (const Case& c : cases)
        EXPECT_EQ(CharToUpper(c.in), c.out) << int(c.in);
}

TEST(CharClass, MatchKeyword)
{
    EXPECT_EQ(MatchKeyword("while", "while (x)"), 0);
    EXPECT_EQ(MatchKeyword("while", "while"), 0);
    // A longer word that merely begins with the keyword gives 1, and '%' continues a word here
    // too.
    EXPECT_EQ(MatchKeyword("while", "whilex"), 1);
    EXPECT_EQ(MatchKeyword("while", "while_1"), 1);
    EXPECT_EQ(MatchKeyword("while", "while%"), 1);
    EXPECT_LT(MatchKeyword("do", "for"), 0);
    EXPECT_GT(MatchKeyword("if", "for"), 0);
}

TEST(CharClass, ParseIdentifier)
{
    std::string id;
    const char* text = "_name1%x = 5";
    EXPECT_EQ(ParseIdentifier(id, text), text + 8);
    EXPECT_EQ(id, "_name1%x");
    EXPECT_EQ(ParseIdentifier(id, "9abc"), nullptr);
    EXPECT_EQ(ParseIdentifier(id, " abc"), nullptr);
    EXPECT_EQ(ParseIdentifier(id, ""), nullptr);

    std::string longest(127, 'a');
    EXPECT_EQ(ParseIdentifier(id, longest.c_str()), longest.c_str() + 127);
    EXPECT_EQ(id, longest);
    // One character over the limit of 127: the name is refused, not cut.
    std::string tooLong(128, 'a');
    EXPECT_EQ(ParseIdentifier(id, tooLong.c_str()), nullptr);
}
