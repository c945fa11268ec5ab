// The edges of the editor's text: which files are UTF-8, and exact round trips through the code page.
#include "editor/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, FilesAreTakenAsUtf8OnlyWhenTheyAre)
{
    struct Row {
        std::string bytes;
        TextEncoding encoding;
        std::string text;
        // Set when a character has no place in the code page and was replaced by a question mark.
        bool lossy;
    };
    // Plain ASCII and the empty file count as UTF-8. One bad sequence makes the whole file Bytes,
    // and its text is then the file byte for byte, so a file taken as Bytes loses nothing.
    const Row rows[] = {
        {"plain\r\n", TextEncoding::Utf8, "plain\r\n", false},
        {"", TextEncoding::Utf8, "", false},
        {"\xD0\x9F\xD1\x80\xD0\xB8\n", TextEncoding::Utf8, "\xCF\xF0\xE8\n", false},   // "При"
        {"\xE2\x84\x96 \xE2\x82\xAC", TextEncoding::Utf8, "\xB9 \x88", false},         // numero sign, euro
        {"\xE4\xB8\xAD x \xF0\x9F\x98\x80", TextEncoding::Utf8, "? x ?", true},         // CJK, emoji
        {"\xC2\x98", TextEncoding::Utf8, "?", true},                                    // the unassigned byte's character
        {"\xCF\xF0\xE8\n", TextEncoding::Bytes, "\xCF\xF0\xE8\n", false},               // code page 1251
        {"a\xC0\xAF", TextEncoding::Bytes, "a\xC0\xAF", false},                         // overlong '/'
        {"\xED\xA0\x80", TextEncoding::Bytes, "\xED\xA0\x80", false},                   // a surrogate
        {"\xD0", TextEncoding::Bytes, "\xD0", false},                                   // cut short
    };
    for (const Row& row : rows) {
        const LoadedText loaded = DecodeFileBytes(row.bytes);
        EXPECT_EQ(loaded.encoding, row.encoding) << row.bytes;
        EXPECT_EQ(loaded.text, row.text) << row.bytes;
        EXPECT_EQ(loaded.lossy, row.lossy) << row.bytes;
        // Once a character has become a question mark the text no longer tells which one it was,
        // so only the other rows can give back their exact bytes.
        if (!row.lossy) {
            EXPECT_EQ(EncodeFileBytes(loaded.text, loaded.encoding, loaded.byteOrderMark), row.bytes);
        }
    }
}

TEST(TextEncoding, EveryCharacterOfTheCodePageRoundTrips)
{
    std::string all;
    // Leaves out zero and 0x98, the byte with no character assigned, which makes 254 characters.
    for (int c = 1; c < 256; ++c)
        if (c != 0x98)
            all += static_cast<char>(c);
    // The text must equal all in both passes, so a byte order mark is reported in its own field
    // and never appears as a character of the text.
    for (const bool mark : {false, true}) {
        const std::string file = EncodeFileBytes(all, TextEncoding::Utf8, mark);
        const LoadedText loaded = DecodeFileBytes(file);
        EXPECT_EQ(loaded.encoding, TextEncoding::Utf8);
        EXPECT_EQ(loaded.byteOrderMark, mark);
        EXPECT_FALSE(loaded.lossy);
        EXPECT_EQ(loaded.text, all);
        EXPECT_EQ(EncodeFileBytes(loaded.text, TextEncoding::Utf8, mark), file);
    }
    EXPECT_FALSE(HoldsForeignCharacters(all));
    // Here 0x98, the byte kept out of all, stands before the UTF-8 bytes of a character that the
    // code page lacks.
    EXPECT_TRUE(HoldsForeignCharacters("a\x98\xE4\xB8\xAD"));
}
