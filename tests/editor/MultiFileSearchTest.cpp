// The multi-file run over a temporary tree: the file list (patterns, subdirectories, a link
// that loops), the replace in UTF-8 and code page 1251 files written as the editor writes them,
// a file named twice, a file the user may not write, the results and their orders.
#include "editor/DlgMultiFileSearch.h"
#include "editor/EditorLines.h"
#include "editor/EditorOptions.h"
#include "editor/FileDocument.h"
#include "editor/MultiFileSearch.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/TextEncoding.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/messages/DoMessage.h"
#include "frame/messages/ProgressBox.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "tests/common/Unprivileged.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that line ends are compared exactly as they lie on disk. A file that can't be
// opened gives an empty string, not a failure.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the directories on the way and replaces what the file held before. The stream is a
// temporary, so the bytes are flushed and the file closed before the caller starts a run.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The editor's code-page form of a UTF-8 text.
std::string Cp(const std::string& utf8)
{
    return DecodeFileBytes(utf8).text;
}

TEST(MultiFilePatternsTest, PatternsJoinTheStartPathUnlessTheyNameTheirOwnDirectory)
{
    struct Row {
        const char* wildcards;
        const char* start;
        std::vector<std::string> patterns;
    } rows[] = {
        {"*.c;*.h", "SRC", {"SRC\\*.c", "SRC\\*.h"}},
        {"C:\\X\\*.ASM", "SRC", {"C:\\X\\*.ASM"}},
        {"/home/user/*.txt", "SRC", {"/home/user/*.txt"}},
        {"*.c, *.h,,", "", {"*.c", "*.h"}},
        {"*.c", "SRC/", {"SRC/*.c"}},
        {"*.c", "SRC\\", {"SRC\\*.c"}},
        {".\\lib\\*.c", "SRC", {"SRC\\.\\lib\\*.c"}},
        {"\\*.c", "SRC", {"\\*.c"}},
        {"Проект/*.txt", "", {"Проект/*.txt"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SearchPatterns(row.wildcards, row.start), row.patterns) << row.wildcards;
}

TEST(MultiFileResultsTest, SortOrdersAndTheLinesOfTheList)
{
    // Converts the path to the code page, the form in which the run keeps its paths. Date and time
    // are packed in the DOS way: 0x5A21 is year 45 after 1980, month 1, day 1, and 0x6000 is
    // 12:00.
    auto info = [](const char* path, uint16_t date, uint16_t time, uint32_t size) {
        FileInfo f;
        f.path = Cp(path);
        f.date = date;
        f.time = time;
        f.size = size;
        return f;
    };
    // The ties are deliberate: zeta.c and бета.txt share date and time, two files are named
    // alpha.c and have the same size, and Alpha.c differs from them only in case. Each order
    // therefore has to fall back on its second key.
    const std::vector<FileInfo> files = {
        info("/b/zeta.c", 0x5A21, 0x6000, 300),
        info("/d/Alpha.c", 0x5A21, 0x7000, 100),
        info("/c/alpha.c", 0x5A22, 0x0000, 200),
        info("/a/alpha.c", 0x5A20, 0x0000, 200),
        info("/a/бета.txt", 0x5A21, 0x6000, 50),
    };
    struct Row {
        uint8_t order;
        bool considerDir;
        std::vector<std::string> paths;
    } rows[] = {
        // names without case, then with case ("Alpha" before "alpha"), then the whole paths
        {SortByName, false, {"/d/Alpha.c", "/a/alpha.c", "/c/alpha.c", "/b/zeta.c", "/a/бета.txt"}},
        {SortByName, true, {"/a/alpha.c", "/a/бета.txt", "/b/zeta.c", "/c/alpha.c", "/d/Alpha.c"}},
        {SortByExtension, false, {"/d/Alpha.c", "/a/alpha.c", "/c/alpha.c", "/b/zeta.c", "/a/бета.txt"}},
        // newer first, ties by name
        {SortByTime, false, {"/c/alpha.c", "/d/Alpha.c", "/b/zeta.c", "/a/бета.txt", "/a/alpha.c"}},
        // larger first, ties by name
        {SortBySize, false, {"/b/zeta.c", "/a/alpha.c", "/c/alpha.c", "/d/Alpha.c", "/a/бета.txt"}},
    };
    for (const Row& row : rows) {
        // Every row sorts a fresh copy, so no result depends on the order the previous row left.
        std::vector<FileInfo> sorted = files;
        SortResults(sorted, row.order, row.considerDir);
        std::vector<std::string> paths;
        for (const FileInfo& f : sorted)
            paths.push_back(f.path);
        std::vector<std::string> expected;
        for (const std::string& p : row.paths)
            expected.push_back(Cp(p));
        EXPECT_EQ(paths, expected) << int(row.order) << " " << row.considerDir;
    }

    // Year 1980 + 44, month 3, day 7. The seconds are stored halved, so 21 is shown as 42.
    FileInfo shown = info("/src/main.c", static_cast<uint16_t>(44 << 9 | 3 << 5 | 7), 13 << 11 | 5 << 5 | 21,
                          1234567);
    // The visited mark is what puts the star in front of the name in the result line.
    shown.visited = true;
    EXPECT_EQ(ResultLine(shown), "* main.c                   /src/");
    EXPECT_EQ(ResultDetails(shown), "03-07-24 13:05:42   1,234,567 bytes");
    // Once marked, the entry shows a fixed text in place of the date and size set above.
    shown.MarkInMemory();
    EXPECT_TRUE(shown.InMemory());
    EXPECT_EQ(ResultDetails(shown), "File in memory");
}

// Records what the run reports, without windows: every file is read and written as a document.
class PlainHost : public MultiFileHost {
public:
    // No file is ever reported as open in a window, which sends the run down the path that reads
    // from and writes to disk.
    EditorDocument* WindowText(const std::string&, bool&) override { return nullptr; }
    EditorDocument* ShowFile(const std::string& path) override
    {
        shown.push_back(path);
        return nullptr;
    }
    uint32_t RunInWindow(EditorDocument& text, const SearchRun& run) override { return SearchReplace(text, run); }
    bool SaveWindow(EditorDocument&) override { return false; }
    void CloseWindow(EditorDocument&) override {}
    // SetUp turns prompting off. Should a prompt come all the same, it is answered with cancel, so
    // it can't pass for an agreed replacement.
    int AskReplace(EditorDocument&) override { return PromptReplaceCancel; }
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    bool Overwrite(const std::string&) override { return false; }
    std::vector<std::string> messages;
    std::vector<std::string> shown;
};

// The search options and the result list are global, so they are reset both before and after each
// test; otherwise a test that sets SrcRegExprs, for instance, would change how the next one
// searches.
class MultiFileRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        ClearMultiFileResults();
        // The process id keeps parallel test runs apart. The Cyrillic last part makes every path
        // in these tests go through the conversion between UTF-8 and the code page.
        dir = fs::temp_directory_path() / ("zenta-multi-" + std::to_string(getpid())) / "проект";
        fs::remove_all(dir.parent_path());
        fs::create_directories(dir);
        SearchWildcards = 1;
        SrcPromptReplace = 0;
        // The start path is a fixed buffer and holds code page text, so the UTF-8 path is
        // converted first.
        std::snprintf(SearchStartPath, sizeof SearchStartPath, "%s", Cp(dir.string()).c_str());
    }
    void TearDown() override
    {
        // Gives the owner full access again before the tree is removed, because deleting entries
        // needs write and search permission on their directory.
        fs::permissions(dir.parent_path(), fs::perms::owner_all);
        fs::remove_all(dir.parent_path());
        ResetEditorOptions();
        ClearMultiFileResults();
        SetMessageHandler(nullptr);
    }
    // The text goes in without conversion, unlike the start path. The patterns used with it are
    // plain ASCII, which is the same in both encodings.
    void Wildcards(const char* text) { std::snprintf(SearchWildcardsString, sizeof SearchWildcardsString, "%s", text); }

    fs::path dir;
};

TEST_F(MultiFileRunTest, ReplaceWritesEachFileOnceInItsOwnEncodingAndFollowsNoLinkTwice)
{
    // One replacement is made per line: the second кот of the first line stays, as the expected
    // bytes below show. The written file also ends with one more line end than it had.
    WriteBytes(dir / "utf8.txt", "кот и кот\nкот\n");
    WriteBytes(dir / "cp1251.txt", Cp("кот\r\n"));
    WriteBytes(dir / "none.txt", "пёс\n");
    WriteBytes(dir / "sub" / "глубже.txt", "\tкот   \n");
    // The link leads from sub back to its parent, so a walk that followed it again and again would
    // go through sub/loop/sub/loop without end.
    fs::create_directory_symlink("..", dir / "sub" / "loop");
    // utf8.txt is named by both patterns: it is replaced once, not in its own replacement.
    Wildcards("*.txt;utf8.txt");
    SearchSubDirs = 1;
    PlainHost host;
    MultiFileTotals totals;
    ASSERT_TRUE(RunMultiFile(host, Cp("кот"), Cp("котик"), true, totals));
    EXPECT_EQ(ReadBytes(dir / "utf8.txt"), "котик и кот\nкотик\n\n");
    // The file keeps its own encoding and its CR LF line ends, the added one included.
    EXPECT_EQ(ReadBytes(dir / "cp1251.txt"), Cp("котик\r\n\r\n"));
    EXPECT_EQ(ReadBytes(dir / "none.txt"), "пёс\n");
    // Tabs expanded and trailing blanks dropped, as the editor saves.
    EXPECT_EQ(ReadBytes(dir / "sub" / "глубже.txt"), "        котик\n\n");
    // Two hits in utf8.txt, one in cp1251.txt and one below sub; none.txt adds neither a hit nor a
    // file.
    EXPECT_EQ(totals.hits, 4u);
    EXPECT_EQ(totals.replaces, 4u);
    EXPECT_EQ(totals.files, 3u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "4 occurences were found,\n4 replaces were made\nin 3 files\n");
    // A replace reports its totals in a message and leaves no list of results.
    EXPECT_TRUE(MultiFileResults().empty());
}

TEST_F(MultiFileRunTest, ReplaceWritesAFileReachedUnderSeveralNamesOnceUnderTheFirst)
{
    WriteBytes(dir / "a.c", "foo one\nfoo two\n");
    // The hard link and the symbolic link are further names for the contents of a.c. The
    // replacement contains the pattern, so a second pass over them would show: foofoo one would
    // become foofoofoo one.
    fs::create_hard_link(dir / "a.c", dir / "hard.c");
    fs::create_symlink("a.c", dir / "link.c");
    // A name differing only in case is a file of its own.
    WriteBytes(dir / "A.c", "foo\n");
    Wildcards("*.c");
    PlainHost host;
    MultiFileTotals totals;
    ASSERT_TRUE(RunMultiFile(host, "foo", "foofoo", true, totals));
    for (const char* name : {"a.c", "hard.c", "link.c"})
        EXPECT_EQ(ReadBytes(dir / name), "foofoo one\nfoofoo two\n\n") << name;
    // The write must go into the existing file. A new file moved over one of the names would turn
    // the link into a plain file or lower the link count.
    EXPECT_TRUE(fs::is_symlink(dir / "link.c"));
    EXPECT_EQ(fs::hard_link_count(dir / "a.c"), 2u);
    EXPECT_EQ(ReadBytes(dir / "A.c"), "foofoo\n\n");
    // Two hits in a.c, counted under one name only, and one in A.c, which makes two files.
    EXPECT_EQ(totals.hits, 3u);
    EXPECT_EQ(totals.replaces, 3u);
    EXPECT_EQ(totals.files, 2u);
    EXPECT_EQ(host.messages, std::vector<std::string>{"3 occurences were found,\n3 replaces were made\nin 2 files\n"});
}

TEST_F(MultiFileRunTest, ASearchListsAFileNamedTwiceOnceAndKeepsItsHitLine)
{
    WriteBytes(dir / "a.c", "int x;\nx = кот;\n");
    WriteBytes(dir / "b.h", "/* кот */\n");
    WriteBytes(dir / "c.c", "nothing\n");
    Wildcards("*.c;*.h;a.c");
    PlainHost host;
    MultiFileTotals totals;
    ASSERT_TRUE(RunMultiFile(host, Cp("кот"), "", false, totals));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(totals.hits, 3u); // a.c searched twice
    const std::vector<FileInfo>& results = MultiFileResults();
    // The files with hits are met as a.c, b.h, a.c. Dropping the first a.c leaves b.h, a.c, and
    // reversing that puts a.c in front.
    ASSERT_EQ(results.size(), 2u);
    // The later duplicate is kept and the list comes out reversed.
    EXPECT_EQ(results[0].path, FullPath(Cp((dir / "a.c").string())));
    EXPECT_EQ(results[0].hitLine, Cp("x = кот;"));
    EXPECT_EQ(results[1].path, FullPath(Cp((dir / "b.h").string())));
    // The size counts bytes on disk, not code page characters: 7 for the first line and 12 for the
    // second, where кот takes 6 in UTF-8.
    EXPECT_EQ(results[0].size, 19u);
    EXPECT_EQ(ReadBytes(dir / "a.c"), "int x;\nx = кот;\n");
}

// A file is read into a text only when its bytes may hold a hit; what the reading makes of the
// bytes (tabs, encodings, folding) must never hide one.
TEST_F(MultiFileRunTest, TheQuickLookAtAFilesBytesNeverHidesAHit)
{
    // Each row defeats a plain comparison of file bytes with the pattern: a tab that widens to
    // seven blanks, four UTF-8 bytes that become one '?', \X3D standing for '=', a match through
    // the second alternative only. The last rows end the file without a line end, once inside the
    // word and once right after it.
    struct Row {
        std::string bytes;
        const char* pattern; // UTF-8
        bool regular, caseSensitive;
        uint32_t hits;
    } rows[] = {
        {"call NEEDLE();\n", "needle", false, false, 1},
        {"call NEEDLE();\n", "needle", false, true, 0},
        {"call needle();\n", "NEED|x", true, false, 1},
        {"A\tB\n", "A       B", false, true, 1},  // the tab becomes blanks
        {"a\xF0\x9F\x98\x80" "b\n", "a?b", false, true, 1}, // a character the code page lacks reads as '?'
        {Cp("Кот\r\n"), "кот", false, false, 1},
        {"кот\n", "КОТ", false, false, 1},
        {"x = 1;\n", "\\X3D", true, true, 1},
        {"abc\n", "b?d|c", true, true, 1},
        {"abc\n", "zzz", false, false, 0},
        // Either case of the first letter may come first, and near misses of both go before it.
        {"nail Nest nEEDLe\n", "needle", false, false, 1},
        {"N n nEEDL NEEDLe\n", "Needle", false, false, 1},
        {"needl", "needle", false, false, 0},
        {"x NeEdLe", "needle", false, false, 1},
    };
    Wildcards("*.txt");
    for (const Row& row : rows) {
        // All rows use the same file name; each write replaces the bytes of the row before.
        WriteBytes(dir / "one.txt", row.bytes);
        SrcRegExprs = row.regular;
        SrcCaseSensitive = row.caseSensitive;
        PlainHost host;
        MultiFileTotals totals;
        // The result isn't checked, as a run without a hit returns false and some rows expect just
        // that.
        RunMultiFile(host, Cp(row.pattern), "", false, totals);
        EXPECT_EQ(totals.hits, row.hits) << row.pattern;
    }
}

TEST_F(MultiFileRunTest, NothingFoundAndNothingMatchedAreReported)
{
    WriteBytes(dir / "a.c", "text\n");
    // With wildcards switched off the run finds no files even though *.c would fit a.c. The last
    // row does reach a.c, but the word isn't in it, which gives the other message.
    struct Row {
        uint8_t wildcards;
        const char* pattern;
        const char* message;
    } rows[] = {
        {0, "*.c", "No files found"},
        {1, "*.asm", "No files found"},
        {1, "*.c", "No matched files found"},
    };
    for (const Row& row : rows) {
        SearchWildcards = row.wildcards;
        Wildcards(row.pattern);
        PlainHost host;
        MultiFileTotals totals;
        EXPECT_FALSE(RunMultiFile(host, "absent", "", false, totals));
        EXPECT_EQ(host.messages, std::vector<std::string>{row.message}) << row.pattern;
    }
}

TEST_F(MultiFileRunTest, AnInvalidPatternIsReportedOnceForTheWholeRun)
{
    // Three files match, so a report for each file would give three messages. The exact comparison
    // below also rules out a closing "No matched files found".
    for (const char* name : {"a.c", "b.c", "c.c"})
        WriteBytes(dir / name, "text\n");
    Wildcards("*.c");
    SrcRegExprs = 1;
    for (const char* pattern : {"a||b", "t\\Q41"}) {
        PlainHost host;
        MultiFileTotals totals;
        EXPECT_FALSE(RunMultiFile(host, pattern, "", false, totals));
        EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid regular expression"}) << pattern;
    }
}

// Kept at file level because CaptureIds is installed as a plain function and can't carry state of
// its own.
std::vector<uint32_t> g_ids;

// Numbered messages by their ids.
int CaptureIds(const char* flags, FmtArgs args)
{
    // Only messages whose flags contain 'm' carry an id as first argument. The sum of the unsigned
    // and the signed field gives the id as long as the other one is zero.
    if (flags && std::strchr(flags, 'm') && !args.empty())
        g_ids.push_back(static_cast<uint32_t>(args[0].u + static_cast<uint64_t>(args[0].i)));
    return 1;
}

// CI runs as root, who may write any file: the run drops to an unprivileged user first.
TEST_F(MultiFileRunTest, AFileTheUserMayNotWriteStaysWholeAndItsReplacementsAreNotCounted)
{
    WriteBytes(dir / "open.txt", "кот\n");
    WriteBytes(dir / "locked.txt", "кот\n");
    // Both directories are opened to everyone, so the unprivileged user can reach the files and
    // only the mode of locked.txt stands in the way of a write.
    fs::permissions(dir.parent_path(), fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "open.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    // Everyone may read the file, so its hit is found and counted; only the write is refused.
    fs::permissions(dir / "locked.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Wildcards("*.txt");
    // The checks inside return a number of their own instead of using test assertions: 11 to 14
    // tell which one failed, and 0 means that all held.
    const int result = unprivileged::Run([&] {
        SetMessageHandler(&CaptureIds);
        PlainHost host;
        MultiFileTotals totals;
        if (!RunMultiFile(host, Cp("кот"), Cp("пёс"), true, totals))
            return 11;
        // Both files count as searched with a hit, but only the replacement in open.txt reached
        // the disk and is counted.
        if (totals.replaces != 1 || totals.hits != 2 || totals.files != 2)
            return 12;
        if (host.messages.size() != 1 || host.messages[0].find("1 replaces were made") == std::string::npos)
            return 13;
        // Message 5230 must be among the captured ids; other messages may come with it.
        return std::find(g_ids.begin(), g_ids.end(), 5230u) != g_ids.end() ? 0 : 14;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(dir / "locked.txt"), "кот\n");
    EXPECT_EQ(ReadBytes(dir / "open.txt"), "пёс\n\n");
}

// A replace never writes a file whose long lines the text had to split.
TEST_F(MultiFileRunTest, AFileWithLinesTooLongForTheTextIsNotReplaced)
{
    // The first line has 40004 characters and gets split. The short second line would be an
    // ordinary hit, yet the whole file is left alone, since writing it back would make the splits
    // permanent.
    const std::string bytes = "cat " + std::string(40000, 'x') + "\ncat\n";
    WriteBytes(dir / "long.txt", bytes);
    Wildcards("*.txt");
    PlainHost host;
    MultiFileTotals totals;
    EXPECT_FALSE(RunMultiFile(host, "cat", "dog", true, totals));
    EXPECT_EQ(ReadBytes(dir / "long.txt"), bytes);
    ASSERT_EQ(host.messages.size(), 2u);
    // The limit is taken from MaxLineLength, so the check still holds if the constant changes.
    EXPECT_NE(host.messages[0].find("longer than " + std::to_string(MaxLineLength)), std::string::npos) << host.messages[0];
}

// A file whose characters the editor's code page lacks is never written by a replace.
TEST_F(MultiFileRunTest, AFileTheTextCannotHoldIsNotReplaced)
{
    // The two ideographs have no place in code page 1251; written back from the text they would be
    // lost, although the word to replace could be converted.
    WriteBytes(dir / "wide.txt", "кот 漢字\n");
    Wildcards("*.txt");
    PlainHost host;
    MultiFileTotals totals;
    EXPECT_FALSE(RunMultiFile(host, Cp("кот"), "x", true, totals));
    // The file counts as not matched even though it contains кот, and unlike the file with long
    // lines it gets no message of its own.
    EXPECT_EQ(host.messages, std::vector<std::string>{"No matched files found"});
    EXPECT_EQ(ReadBytes(dir / "wide.txt"), "кот 漢字\n");
}

} // namespace
