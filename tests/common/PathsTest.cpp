/*
 * Tests how names written in the DOS manner, with backslashes, drive letters, any letter case and
 * code page 1251 bytes, reach files on a case-sensitive UTF-8 file system. The fixture builds a
 * small mixed-case tree, makes it the current directory and points the program directory inside
 * it, so most tests use relative names. Resolving, opening, wildcard search, copying, splitting,
 * walking and comparing are each checked against that tree. CaptureReport gathers messages in
 * g_reports, which shows which calls report a failure and which just return it.
 */
#include "common/CodePage.h"
#include "common/FileFinder.h"
#include "common/FileHelpers.h"
#include "common/FileSave.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "platform/Directories.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Report {
    std::string flags;
    uint64_t id;
    std::vector<std::string> texts;
};
std::vector<Report> g_reports;

// The id is the sum of the signed and unsigned members, so either kind works while the unused one
// is zero. The arguments after it are all taken as text, which suits messages that carry file
// names.
int CaptureReport(const char* flags, FmtArgs args)
{
    Report r{flags, args.empty() ? 0 : args[0].u + static_cast<uint64_t>(args[0].i), {}};
    for (size_t i = 1; i < args.size(); ++i)
        r.texts.emplace_back(args[i].s);
    g_reports.push_back(r);
    return 1;
}

// Missing parent directories are made first, so a test can name a nested file in one step. An
// existing file is overwritten.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tree of mixed-case names in a fresh directory that is also the current one.
class PathsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zenta-paths-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        // The current directory and the program directory belong to the whole process, so both are
        // saved before they are changed and restored in TearDown.
        oldCwd_ = fs::current_path();
        oldProgramDir_ = ProgramDir();
        fs::current_path(root_);
        WriteFile(root_ / "DEV/X.DEV", "x");
        WriteFile(root_ / "DEV/Alpha.dev", "alpha");
        WriteFile(root_ / "Data/Sub/file.Txt", "data");
        WriteFile(root_ / "README", "readme");
        WriteFile(root_ / "a.b.c", "abc");
        WriteFile(root_ / ".hidden", "h");
        WriteFile(root_ / "\xD0\x9A\xD0\xB8\xD1\x80.txt", "cyrillic"); // "Кир.txt" in UTF-8
        WriteFile(root_ / "prog/VERSION.INI", "[v]");
        SetProgramDir((root_ / "prog").string());
        g_reports.clear();
        SetMessageHandler(CaptureReport);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        SetProgramDir(oldProgramDir_);
        // Leave the tree before deleting it, or later tests would run in a directory that no
        // longer exists.
        fs::current_path(oldCwd_);
        fs::remove_all(root_);
    }

    // The finder stands on its first match once constructed, so Found is tested before the first
    // Next. Names are collected as the program holds them, in code page 1251.
    std::vector<std::string> Found(const std::string& pattern, bool dirs)
    {
        std::vector<std::string> names;
        for (FileFinder f(pattern, dirs); f.Found(); f.Next())
            names.push_back(f.Name());
        return names;
    }

    fs::path root_;
    fs::path oldCwd_;
    std::string oldProgramDir_;
};

} // namespace

TEST_F(PathsTest, ResolvePathFindsEachComponentWithoutCase)
{
    std::string abs = root_.string();
    // Expected paths are native: backslashes become slashes, the drive prefix is dropped, and a
    // trailing separator, "." and ".." stay. "C:DEV\alpha.DEV" gives "DEV/Alpha.dev", with each
    // part in its stored case. allFound is false as soon as one part is missing, and for an empty
    // name.
    struct Case {
        std::string name, path;
        bool allFound;
    } cases[] = {
        {"DEV\\X.DEV", "DEV/X.DEV", true},
        {"dev\\x.dev", "DEV/X.DEV", true},
        {"data\\SUB\\FILE.TXT", "Data/Sub/file.Txt", true},
        {"data/sub\\file.txt", "Data/Sub/file.Txt", true},
        {"C:DEV\\alpha.DEV", "DEV/Alpha.dev", true},
        {"C:" + abs + "\\dev\\X.dev", abs + "/DEV/X.DEV", true},
        {"dev\\", "DEV/", true},
        {".\\readme", "./README", true},
        {"Data\\..\\DEV\\X.DEV", "Data/../DEV/X.DEV", true},
        // Missing components stay as written, so that the name can be created.
        {"data\\missing\\New.txt", "Data/missing/New.txt", false},
        {"NEW.TXT", "NEW.TXT", false},
        // Wildcards are for FileFinder; the directory before them is still resolved.
        {"dev\\*.DEV", "DEV/*.DEV", false},
        // Code page 1251 names reach UTF-8 ones, Cyrillic case folded too.
        {"\xCA\xE8\xF0.txt", "\xD0\x9A\xD0\xB8\xD1\x80.txt", true},
        {"\xEA\xC8\xD0.TXT", "\xD0\x9A\xD0\xB8\xD1\x80.txt", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if ResolvePath leaves
        // the flag unset.
        bool all = !c.allFound;
        EXPECT_EQ(ResolvePath(c.name, all), c.path) << c.name;
        EXPECT_EQ(all, c.allFound) << c.name;
    }
}

TEST_F(PathsTest, OpenPathOpensWhateverCaseIsWritten)
{
    FILE* f = OpenPath("DATA\\sub\\FILE.TXT", "rb");
    ASSERT_NE(f, nullptr);
    // Eight zeroed bytes and a read of four leave the text terminated for the string comparison
    // below.
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(buf, "data");
    int fd = OpenPathFd("readme", O_RDONLY);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(OpenPathFd("nothing", O_RDONLY), -1);
}

// The program opens regular files only, and never waits in the open: a directory or a pipe is
// refused at once, before anything is truncated. A script's own file functions open them all.
TEST_F(PathsTest, OnlyRegularFilesOpenAndNothingWaits)
{
    fs::create_directory(root_ / "dir.hex");
    ASSERT_EQ(::mkfifo((root_ / "pipe.hex").c_str(), 0600), 0);
    // Both ends of the pipe stay open here, so that an open that would wait returns at once.
    const int ends = ::open((root_ / "pipe.hex").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ends, 0);
    WriteFile(root_ / "kept.txt", "kept");
    // Each row goes through both OpenPath, with the mode, and OpenPathFd, with the matching flags,
    // and both must give the same error: EISDIR for a directory, EINVAL for a pipe.
    struct Case {
        const char* name;
        const char* mode;
        int flags;
        int error; // 0: opens
    } cases[] = {
        {"README", "rb", O_RDONLY, 0},
        {"\xD0\x9A\xD0\xB8\xD1\x80.txt", "r+b", O_RDWR, 0},
        {"dir.hex", "rb", O_RDONLY, EISDIR},
        {"DIR.HEX", "r+b", O_RDWR, EISDIR},
        {"pipe.hex", "rb", O_RDONLY, EINVAL},
        {"pipe.hex", "wb", O_WRONLY | O_CREAT | O_TRUNC, EINVAL},
        {"pipe.hex", "ab", O_WRONLY | O_CREAT | O_APPEND, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        // Cleared so that an error left by an earlier row cannot satisfy the check.
        errno = 0;
        FILE* f = OpenPath(c.name, c.mode);
        EXPECT_EQ(f != nullptr, c.error == 0);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
        if (f)
            std::fclose(f);
        errno = 0;
        const int fd = OpenPathFd(c.name, c.flags);
        EXPECT_EQ(fd >= 0, c.error == 0);
        if (c.error) {
            EXPECT_EQ(errno, c.error);
        }
        if (fd >= 0) {
            // O_NONBLOCK stays with a descriptor after the open, and later reads and writes would
            // act on it, so it must not be left set for the caller.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as asked";
            ::close(fd);
        }
    }
    EXPECT_EQ(ReadFile(root_ / "kept.txt"), "kept");
    const int truncated = OpenPathFd("kept.txt", O_WRONLY | O_TRUNC);
    ASSERT_GE(truncated, 0);
    ::close(truncated);
    EXPECT_EQ(ReadFile(root_ / "kept.txt"), "") << "a regular file is still cut";

    // Opening a pipe for writing waits for a reader; the descriptor in ends is one, so this
    // returns at once.
    const int pipe = OpenPathFdAnyKind("pipe.hex", O_WRONLY);
    EXPECT_GE(pipe, 0);
    if (pipe >= 0)
        ::close(pipe);
    FILE* device = OpenPathAnyKind("/dev/null", "wb");
    EXPECT_NE(device, nullptr);
    if (device)
        std::fclose(device);
    ::close(ends);
}

// "*.*" also matches names with no dot, and "*." matches those without an extension, but "*.DEV"
// needs the dot. '?' takes one character, or none before a dot or at the end: "AB?.txt" matches
// "ab.txt", while "?.DEV" cannot cover the two letters of "XY.DEV". Case folding includes the
// Cyrillic letters of code page 1251, so 0xCA matches 0xEA.
TEST(Wildcards, WindowsRules)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},     {"*.*", "a.b.c", true},      {"*", "x.y", true},
        {"*.DEV", "alpha.dev", true}, {"*.DEV", "alpha.devx", false}, {"*.DEV", "DEV", false},
        {"X.DEV", "x.dev", true},    {"?.DEV", "X.DEV", true},     {"?.DEV", "XY.DEV", false},
        {"AB?.txt", "ab.txt", true}, {"AB?", "AB", true},          {"a*c", "abbbc", true},
        {"a*c", "abbbd", false},     {"*.", "README", true},       {"*.txt", "txt", false},
        {"\xCA*", "\xEA\xE8\xF0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// The expected order is by byte value, capitals first: "DEV" precedes "Data" because 'E' (0x45) is
// below 'a' (0x61), and the Cyrillic name, starting with 0xCA, comes last. ".hidden" appears in
// neither list.
TEST_F(PathsTest, FileFinderListsMatchesInOrderSkippingDotNames)
{
    EXPECT_EQ(Found("*.*", false), (std::vector<std::string>{"README", "a.b.c", "\xCA\xE8\xF0.txt"}));
    EXPECT_EQ(Found("*.*", true),
              (std::vector<std::string>{"DEV", "Data", "README", "a.b.c", "prog", "\xCA\xE8\xF0.txt"}));
    EXPECT_EQ(Found("dev\\*.dev", false), (std::vector<std::string>{"Alpha.dev", "X.DEV"}));
    EXPECT_TRUE(Found("*.none", false).empty());
    EXPECT_TRUE(Found("missing\\*.*", false).empty());
    // A directory is skipped without includeDirs even as the first match.
    EXPECT_TRUE(Found("DEV", false).empty());

    FileFinder f("Dev\\x.dev");
    ASSERT_TRUE(f.Found());
    // FullName keeps the directory as the caller wrote it and takes the name from the disk.
    // NativePath has both in their stored case, ready for system calls.
    EXPECT_EQ(f.FullName(), "Dev\\X.DEV");
    EXPECT_EQ(f.NativePath(), "DEV/X.DEV");
    EXPECT_EQ(f.Size(), 1u);
    EXPECT_FALSE(f.IsDirectory());
}

// The pattern may hold wildcards, and one match is enough. ".", ".." and ".hidden" give false
// although they are there, as does an empty pattern.
TEST_F(PathsTest, FileExistsCountsDirectoriesButNotDotNames)
{
    struct Case {
        const char* pattern;
        bool exists;
    } cases[] = {
        {"readme", true}, {"dev", true}, {"dev\\*.dev", true}, {"*.xyz", false},
        {".", false},     {"..", false}, {".hidden", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.pattern), c.exists) << c.pattern;
}

TEST_F(PathsTest, ProgramDirPathAndProgramFiles)
{
    std::string prog = ProgramDir();
    // The name follows ProgramDir() directly, so that text has to end in its own separator; SetUp
    // passes the directory without one.
    EXPECT_EQ(ProgramDirPath("version.ini"), prog + "version.ini");
    EXPECT_EQ(ProgramDirPath("VERSION", "INI"), prog + "VERSION.INI");
    // The dot of the extension may be given or left out. The third argument below is a
    // subdirectory, put in front of the name.
    EXPECT_EQ(ProgramDirPath("VERSION", ".INI"), prog + "VERSION.INI");
    EXPECT_EQ(ProgramDirPath("X", "DEV", "DEV"), prog + "DEV/X.DEV");

    // A bare name missing here is found in the program directory; a name with a directory is not retried.
    int fd = OpenProgramFile("version.ini", 1);
    ASSERT_GE(fd, 0);
    char buf[4] = {};
    EXPECT_EQ(read(fd, buf, 3), 3);
    close(fd);
    EXPECT_STREQ(buf, "[v]");
    // With 0 as the second argument the result is not a descriptor to read from: a file that is
    // found gives 0 and a missing one -1.
    EXPECT_EQ(OpenProgramFile("version.ini", 0), 0);
    EXPECT_EQ(OpenProgramFile("sub\\version.ini", 0), -1);
    EXPECT_EQ(OpenProgramFile("sub\\version.ini", 1), -1);
    EXPECT_EQ(OpenForRead("Data", 1), -1); // a directory is not a file to read
    // None of the failures above raises a message; the caller has to look at the result.
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(PathsTest, OpenAndCreateReportFailures)
{
    EXPECT_EQ(OpenFileOrReport("no\\such.file", O_RDONLY), -1);
    EXPECT_EQ(CreateFileOrReport("no\\such\\dir.txt"), -1);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].flags, "m");
    EXPECT_EQ(g_reports[0].id, 5229u);
    // The message carries the name as the caller wrote it, backslash included, not the resolved
    // path.
    EXPECT_EQ(g_reports[0].texts, std::vector<std::string>{"no\\such.file"});
    EXPECT_EQ(g_reports[1].flags, "em");
    EXPECT_EQ(g_reports[1].id, 5230u);

    int fd = CreateFileOrReport("new.bin");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "12", 2), 2);
    close(fd);
    // The file was created as "new.bin", exactly as asked, and is found again under another case.
    fd = OpenFileOrReport("NEW.BIN", O_RDONLY);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(ReadFile(root_ / "new.bin"), "12");
}

TEST_F(PathsTest, CopyFileChecked)
{
    ASSERT_TRUE(CopyFileChecked("readme", "copy.txt", false));
    EXPECT_EQ(ReadFile(root_ / "copy.txt"), "readme");
    // The copy keeps the source's time, so skipSame then sees the same file and copies nothing.
    ASSERT_TRUE(CopyFileChecked("DEV\\X.DEV", "Data\\X.DEV", false));
    EXPECT_TRUE(FileFinder("DEV\\X.DEV").SameFile(FileFinder("Data\\x.dev")));
    struct stat st;
    ASSERT_EQ(stat("DEV/X.DEV", &st), 0);
    // Same length as the source and, after the next step, the same modification time, but other
    // contents. The "z" that survives proves that the copy was skipped and that contents are not
    // compared. UTIME_OMIT leaves the access time alone.
    WriteFile(root_ / "Data/X.DEV", "z");
    struct timespec same[2] = {{0, UTIME_OMIT}, st.st_mtim};
    utimensat(AT_FDCWD, "Data/X.DEV", same, 0);
    ASSERT_TRUE(CopyFileChecked("DEV\\X.DEV", "Data\\X.DEV", true));
    EXPECT_EQ(ReadFile(root_ / "Data/X.DEV"), "z");
    // One second after the epoch: the size still agrees, but the differing time is enough to make
    // the copy happen.
    struct timespec old[2] = {{0, UTIME_OMIT}, {1, 0}};
    utimensat(AT_FDCWD, "Data/X.DEV", old, 0);
    ASSERT_TRUE(CopyFileChecked("DEV\\X.DEV", "Data\\X.DEV", true));
    EXPECT_EQ(ReadFile(root_ / "Data/X.DEV"), "x");

    // A failed copy reports both names and leaves the destination whole.
    EXPECT_FALSE(CopyFileChecked("missing.txt", "copy.txt", false));
    // The source exists here and the destination directory does not, so both ends of a copy are
    // seen to fail with a report.
    EXPECT_FALSE(CopyFileChecked("readme", "nodir\\copy.txt", true));
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].flags, "me");
    EXPECT_EQ(g_reports[0].id, 6676u);
    EXPECT_EQ(g_reports[0].texts, (std::vector<std::string>{"missing.txt", "copy.txt"}));
    EXPECT_EQ(ReadFile(root_ / "copy.txt"), "readme");
    // The search is for the destination name followed by a dot and something more, the form a
    // temporary file beside it would have.
    for (const auto& entry : fs::directory_iterator(root_))
        EXPECT_EQ(entry.path().filename().string().find("copy.txt."), std::string::npos) << "temporary left behind";
}

// A path that names an existing directory goes whole into dir: "data\sub" leaves name empty.
// Otherwise the last separator divides the two and is dropped, except in a root such as "C:\",
// which keeps it. Quotes turn into spaces, hence " dev" and "a b.hex ".
TEST_F(PathsTest, SplitPathDirName)
{
    struct Case {
        std::string path, dir, name;
    } cases[] = {
        {"C:\\", "C:\\", ""},
        {"/", "/", ""},
        {"data\\sub", "data\\sub", ""},
        {"Data\\Sub\\", "Data\\Sub", ""},
        {"data\\sub\\*.txt", "data\\sub", "*.txt"},
        {"dev\\X.DEV", "dev", "X.DEV"},
        {"C:\\x.hex", "C:\\", "x.hex"},
        {"x.hex", "", "x.hex"},
        {"\"dev\\a b.hex\"", " dev", "a b.hex "},
    };
    for (const Case& c : cases) {
        // Both start with text so that the rows expecting an empty string prove that the old value
        // is overwritten.
        std::string dir = "junk", name = "junk";
        SplitPathDirName(dir, name, c.path);
        EXPECT_EQ(dir, c.dir) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST_F(PathsTest, GetTruePathNameGivesStoredCase)
{
    // The temporary directory may itself be reached through a symbolic link, so the expected
    // prefix is made canonical as well.
    std::string abs = fs::canonical(root_).string();
    EXPECT_EQ(GetTruePathName("data\\sub\\FILE.TXT"), abs + "/Data/Sub/file.Txt");
    EXPECT_EQ(GetTruePathName("dev\\"), abs + "/DEV");
    // The stored name is UTF-8, but the result comes back in code page 1251, the form the rest of
    // the program holds.
    EXPECT_EQ(GetTruePathName("\xEA\xE8\xF0.TXT"), abs + "/\xCA\xE8\xF0.txt");
    // A name that does not resolve is returned unchanged, neither made absolute nor given forward
    // slashes.
    EXPECT_EQ(GetTruePathName("data\\nothing.txt"), "data\\nothing.txt");
}

TEST_F(PathsTest, WalkFilesVisitsMatchesThenEachSubdirectory)
{
    WriteFile(root_ / "Data/top.TXT", "t");
    // The link points back to Data, above itself. Following it would go round without end, so the
    // walk must not enter it; the expected list has no entry for it.
    fs::create_directory_symlink(root_ / "Data", root_ / "Data/Sub/loop");
    std::vector<std::string> seen;
    // The callback also gets directories, and those need not match the pattern: Sub is reported
    // before its files although it is no "*.txt". The slash added here marks them in the list.
    WalkFiles("data\\*.txt", [&](const FileFinder& f) { seen.push_back(f.FullName() + (f.IsDirectory() ? "/" : "")); });
    EXPECT_EQ(seen, (std::vector<std::string>{"data\\top.TXT", "data\\Sub/", "data\\Sub/file.Txt"}));
}

TEST_F(PathsTest, ComparingPaths)
{
    EXPECT_EQ(ComparePaths("dev\\x.dev", "DEV/X.DEV"), 0);
    // The two sides are compared as full paths, so "..", a relative start and the kind of
    // separator make no difference.
    EXPECT_EQ(ComparePaths("data\\..\\readme", root_.string() + "/README"), 0);
    EXPECT_LT(ComparePaths("a.b.c", "readme"), 0);
    EXPECT_GT(ComparePaths("readme", "a.b.c"), 0);

    // Directories and drive are left out and just the last part counts, without case. That is why
    // "z\a.txt" sorts before "a\B.txt".
    EXPECT_EQ(CompareBareFileNames("C:\\x\\Name.Ext", "other/NAME.ext"), 0);
    EXPECT_LT(CompareBareFileNames("z\\a.txt", "a\\B.txt"), 0);
}

TEST_F(PathsTest, FileTimes)
{
    // Sets the modification time to 1000 seconds after the epoch, well before that of "readme",
    // which SetUp has just written.
    struct timespec earlier[2] = {{0, UTIME_OMIT}, {1000, 0}};
    utimensat(AT_FDCWD, "a.b.c", earlier, 0);
    FileTime old("A.B.C"), now("readme"), none("missing");
    EXPECT_TRUE(old.Found());
    EXPECT_FALSE(none.Found());
    EXPECT_LT(old, now);
    EXPECT_GT(now, old);
    EXPECT_LE(old, old);
    EXPECT_NE(old, now);
    EXPECT_EQ(FileTime("a.b.c"), old);
}

// Names the code page lacks (Chinese, emoji, Latin letters outside it) are listed as the
// program holds them, open again, show as they are, and are walked into like any other.
TEST_F(PathsTest, NamesOutsideTheCodePageKeepTheirBytes)
{
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87.hex";   // 中文.hex
    const std::string emojiDir = "\xF0\x9F\x98\x80";               // 😀
    const std::string latinA = "\xC4\xA8.hex";                       // Ĩ.hex
    const std::string latinB = "\xC4\xB8.hex";                       // ĸ.hex: its bytes fold onto Ĩ's
    WriteFile(root_ / "names" / chinese, "chinese");
    WriteFile(root_ / "names" / emojiDir / "inner.hex", "inner");
    WriteFile(root_ / "names" / latinA, "A");
    WriteFile(root_ / "names" / latinB, "B");

    // Three files and one directory: the second argument asks for directories too.
    std::vector<std::string> names = Found("names\\*.*", true);
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) {
        // A question mark would mean that a character was lost in conversion, and the name could
        // not be opened again.
        EXPECT_EQ(name.find('?'), std::string::npos) << name;
        // The directory is found too: it is refused as no file, not as a missing name.
        errno = 0;
        FILE* f = OpenPath("names\\" + name, "rb");
        if (name == NativeToSystem(emojiDir)) {
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(errno, EISDIR);
        } else {
            EXPECT_NE(f, nullptr) << name;
        }
        if (f)
            std::fclose(f);
    }
    const std::string held = NativeToSystem(chinese);
    // The held form turns back into the real characters, not into the code page letters its bytes
    // might suggest, so the name can be shown properly. Utf16ToName below is the way back.
    EXPECT_EQ(Cp1251ToUtf16(held), u"\u4E2D\u6587.hex");
    EXPECT_EQ(Cp1251ToUtf16(NativeToSystem(emojiDir)), u"\U0001F600");
    EXPECT_EQ(Utf16ToName(u"\u4E2D\u6587.hex"), held);
    EXPECT_EQ(SystemToNative(held), chinese);
    EXPECT_EQ(ReadFile(ResolvePath("NAMES\\" + held)), "chinese");
    // In code page 1251 the bytes 0xA8 and 0xB8 are the capital and small forms of one Cyrillic
    // letter. Folding these names byte by byte would make them equal, and a lookup for one could
    // open the other.
    EXPECT_NE(CompareNoCase(NativeToSystem(latinA), NativeToSystem(latinB)), 0);
    EXPECT_EQ(ReadFile(ResolvePath("names\\" + NativeToSystem(latinB))), "B");
    // One character for '?' however many bytes hold it.
    EXPECT_TRUE(MatchWildcard("??.HEX", held));
    EXPECT_FALSE(MatchWildcard("?.hex", held));

    std::vector<std::string> seen;
    WalkFiles("names\\*.hex", [&](const FileFinder& f) {
        if (!f.IsDirectory())
            seen.push_back(ReadFile(f.NativePath()));
    });
    // Files of a directory come first, in byte order of their names (0xC4 0xA8, 0xC4 0xB8, then
    // 0xE4), and the subdirectory's file last. The directory is entered although its own name does
    // not match "*.hex".
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "chinese", "inner"}));

    // A new file under such a name is made with the name's own bytes.
    ASSERT_TRUE(SaveFileContents("names\\" + NativeToSystem(emojiDir) + "\\" + held, "new"));
    EXPECT_EQ(ReadFile(root_ / "names" / emojiDir / chinese), "new");
}
