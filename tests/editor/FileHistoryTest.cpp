// The file-position history: its file form, recording, and the exact lookup by path.
#include "editor/FileHistory.h"

#include <gtest/gtest.h>

// Parses history text, records positions and converts numbers, checking the stored records
// directly. A record needs a quoted path and four numbers, so the unquoted, three-number and empty
// lines leave nothing behind.
TEST(FileHistory, ReadsQuotedPathsAndSkipsOtherLines)
{
    FileHistory history;
    history.Parse("\"/home/op/my notes.txt\" 10 2 3 4\r\n"
                  "/home/op/my notes.txt 1 2 3 4\r\n"
                  "\"/a.c\" 0x10 010 x 1\n"
                  "\"/b.c\" 1 2 3\n"
                  "\n");
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(history.records[0].path, "/home/op/my notes.txt");
    // The line is the first number plus the last: 10 + 4 = 14.
    EXPECT_EQ(history.records[0].Line(), 14u);
    EXPECT_EQ(history.records[1].StartV, 16u);
    EXPECT_EQ(history.records[1].StartH, 8u);
    EXPECT_EQ(history.records[1].CaretX, 0u);
    // Writing normalises what was read: 0x10 and 010 come back as decimal 16 and 8, the unreadable
    // x as 0, and each line ends in CR LF.
    EXPECT_EQ(history.Text(), "\"/home/op/my notes.txt\" 10 2 3 4\r\n\"/a.c\" 16 8 0 1\r\n");
}

TEST(FileHistory, RecordsOnePositionPerPathAndDropsAllZeros)
{
    FileHistory history;
    history.Record("/x/file.c", 5, 0, 1, 2);
    history.Record("/x/file.c", 6, 0, 1, 2);
    ASSERT_EQ(history.records.size(), 1u);
    EXPECT_EQ(history.Find("/x/file.c")->StartV, 6u);
    // Names that differ in case are two files, each with its own position.
    history.Record("/x/File.C", 9, 0, 1, 2);
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(history.Find("/x/File.C")->StartV, 9u);
    EXPECT_EQ(history.Find("/X/FILE.C"), nullptr);
    // Four zeros remove the record of that exact path instead of storing a position.
    history.Record("/x/file.c", 0, 0, 0, 0);
    history.Record("/x/File.C", 0, 0, 0, 0);
    EXPECT_TRUE(history.records.empty());
    EXPECT_EQ(history.Find("/x/file.c"), nullptr);
}

TEST(FileHistory, FileNumberTakesCNotation)
{
    EXPECT_EQ(FileNumber("12"), 12u);
    EXPECT_EQ(FileNumber("0x1F"), 31u);
    // A leading 0 means octal: 1 * 8 + 7 = 15.
    EXPECT_EQ(FileNumber("017"), 15u);
    EXPECT_EQ(FileNumber("abc"), 0u);
}
