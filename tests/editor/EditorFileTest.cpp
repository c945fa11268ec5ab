// Editor file bytes: byte-exact round trips over awkward files, and what the options change.
#include "editor/BlockBuffer.h"
#include "editor/EditorDocument.h"
#include "editor/EditorFile.h"

#include <gtest/gtest.h>

namespace {

std::string RoundTrip(std::string_view bytes, bool keepTrailing, bool crLfAtEof)
{
    DecodedText text = DecodeEditorText(bytes, 8);
    return EncodeEditorText(text.lines, {text.lfOnly, keepTrailing, crLfAtEof});
}

struct Awkward {
    const char* name;
    std::string bytes;
};

TEST(EditorFile, AwkwardFilesRoundTripByteForByte)
{
    const Awkward files[] = {
        {"crlf", "int a;\r\nint b;\r\n"},
        {"lf", "int a;\nint b;\n"},
        {"trailing blanks", "x   \r\n  \r\n"},
        {"lone CR", "a\rb\r\nc\r\n"},
        {"CR before CRLF", "a\r\r\n"},
        {"NUL", std::string("a\0b\r\n\0\r\n", 8)},
        {"empty lines", "\r\n\r\n\r\n"},
        {"empty file", ""},
        {"longest line", std::string(MaxLineLength, 'x') + "\r\n"},
        {"long line LF", std::string(20000, 'y') + "\nz\n"},
        {"high bytes", "\xC0\xFF\x7F\r\n"},
    };
    for (const Awkward& f : files)
        EXPECT_EQ(RoundTrip(f.bytes, true, false), f.bytes) << f.name;
}

TEST(EditorFile, TheOptionsChangeOnlyWhatTheySay)
{
    // Trailing blanks go without KeepTrailingBlanks; CrLfAtEOF ends a non-empty last line with an empty one.
    EXPECT_EQ(RoundTrip("x   \r\ny", false, false), "x\r\ny\r\n");
    EXPECT_EQ(RoundTrip("x\r\ny\r\n", true, true), "x\r\ny\r\n\r\n");
    EXPECT_EQ(RoundTrip("x\r\n\r\n", true, true), "x\r\n\r\n");
    EXPECT_EQ(RoundTrip("x\ny\n", true, true), "x\ny\n\n");
    // A mixed file is written with CR LF.
    EXPECT_EQ(RoundTrip("x\r\ny\n", true, false), "x\r\ny\r\n");
    // Tabs are expanded on loading.
    EXPECT_EQ(RoundTrip("\tx\r\n", true, false), "        x\r\n");
}

TEST(EditorFile, ALineLongerThanALineMayBeIsSplitWithNothingLost)
{
    const std::string line = std::string(MaxLineLength, 'a') + "bcd";
    DecodedText text = DecodeEditorText(line + "\r\n", 8);
    ASSERT_EQ(text.lines.Count(), 2u);
    EXPECT_EQ(text.splitLines, 1u);
    EXPECT_EQ(text.lines[0].text + text.lines[1].text, line);
}

TEST(EditorFile, AnEmptyFileHasNoLines)
{
    EXPECT_EQ(DecodeEditorText("", 8).lines.Count(), 0u);
    EXPECT_EQ(DecodeEditorText("a", 8).lines.Count(), 1u);
}

struct ClipCase {
    const char* text;
    std::vector<std::string> lines;
};

TEST(BlockBuffer, ClipboardTextSplitsIntoLines)
{
    const ClipCase cases[] = {
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"ab\r\n\r\n", {"ab", ""}},
        {"ab\ncd", {"ab", "cd"}},
        {"", {""}},
        {"ab\x01", {"ab", ""}},
        {"a\tb", {"a       b"}},
        {"ab\rcd", {"ab", "cd"}},
    };
    for (const ClipCase& c : cases)
        EXPECT_EQ(BlockBuffer::FromClipboard(c.text, "", 8).lines, c.lines) << c.text;
}

// Other programs get the block with LF line ends, whole lines ending in one; the editor reads
// its own block back as it was, a last empty line included.
TEST(BlockBuffer, TheClipboardTextHasThisSystemsLineEndsAndReadsBackWhole)
{
    struct Row {
        uint32_t kind;
        std::vector<std::string> lines;
        std::string text;
    } rows[] = {
        {BlockStream, {"ls -la"}, "ls -la"},
        {BlockStream, {"first", "second"}, "first\nsecond"},
        {BlockStream, {"to the line's end", ""}, "to the line's end\n"},
        {BlockStream, {"", ""}, "\n"},
        {BlockStream, {"a", "", ""}, "a\n\n"},
        {BlockColumn, {"cde", "   "}, "cde\n   "},
        {BlockLines, {"\xEF\xE5\xF0\xE2\xE0\xFF"}, "\xEF\xE5\xF0\xE2\xE0\xFF\n"},
        {BlockLines, {"a", ""}, "a\n\n"},
        {BlockLines, {""}, "\n"},
    };
    for (const Row& row : rows) {
        BlockBuffer block;
        block.kind = row.kind;
        block.lines = row.lines;
        EXPECT_EQ(block.PlainText(), row.text) << row.text;
        const BlockBuffer back = BlockBuffer::FromClipboard(block.PlainText(), block.Describe().Bytes(), 8);
        EXPECT_EQ(back.lines, row.lines) << row.text;
        EXPECT_EQ(back.kind, row.kind) << row.text;
        // Another program's text of the same bytes is a stream of the lines it shows.
        EXPECT_EQ(BlockBuffer::FromClipboard(block.PlainText(), "", 8).kind, BlockStream) << row.text;
    }
}

TEST(BlockBuffer, AColumnBlockComesBackAsAColumnBlock)
{
    EditorDocument doc;
    EditorLines lines;
    lines.Append("abcdef");
    lines.Append("x");
    doc.SetLines(std::move(lines));
    doc.View().SetBlock(BlockState{BlockColumn, 0, 1, 2, 4});
    BlockBuffer copy(doc);
    EXPECT_EQ(copy.lines, (std::vector<std::string>{"cde", "   "}));
    const ClipboardDescriptor d = copy.Describe();
    EXPECT_EQ(d.total, 1u + 5u + 5u);
    EXPECT_EQ(d.check, 'c' + ' ');
    EXPECT_EQ(d.Bytes().size(), 14u);
    EXPECT_EQ(BlockBuffer::FromClipboard(copy.PlainText(), d.Bytes(), 8).kind, BlockColumn);
    // Text another program changed no longer matches and pastes as a stream.
    EXPECT_EQ(BlockBuffer::FromClipboard("Xde\r\n   \r\n", d.Bytes(), 8).kind, BlockStream);

    doc.View().SetBlock(BlockState{BlockStream, 0, 0, 2, 5});
    EXPECT_EQ(BlockBuffer(doc).lines, std::vector<std::string>{"cde"});
}

} // namespace
