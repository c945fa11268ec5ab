// The directory, handle and system built-ins from compiled scripts, over a small tree of files
// with code page 1251 names in the scripts and UTF-8 names on disk: the find block, path parts,
// the one drive, handles and the script's file mode, permissions refused to an ordinary user,
// and delay with the windows served.
#include "BuiltinCaseSupport.h"

#include "../common/Unprivileged.h"
#include "common/MessagePump.h"
#include "common/Paths.h"
#include "script/CompilePath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace scripttest;
namespace fs = std::filesystem;

namespace {

// Scripts work on real files in a scratch directory, and the results are checked both by what the
// scripts print and by looking at the disk from C++. The table cases share a prepared tree and run
// with that directory as the current one, because they name files relatively. The later tests need
// more than a printed line: exact bytes, permission bits, a change of user, or an event loop that
// runs during a delay. For these a pump hook is installed around each test. This helper returns a
// file's bytes unchanged, or an empty string if it cannot be opened.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every case starts in the fixture's directory holding: a.txt (empty), b.txt ("abc"), ф.txt
// (read-only), the directory sub, and stamped.dat dated 15 March 2020 10:20:30 local time.
class SystemCases : public BuiltinCases {
protected:
    void SetUp() override
    {
        // The base class goes first; the tree below is built in the directory the fixture then
        // names.
        BuiltinCases::SetUp();
        const fs::path dir = fixture.Dir();
        // The unnamed stream creates the file and closes it at the end of the statement, so the
        // scripts find it complete.
        std::ofstream(dir / "a.txt");
        std::ofstream(dir / "b.txt") << "abc";
        std::ofstream(dir / "ф.txt");
        // Without write permission the file is listed with attribute 21 instead of 20: the
        // read-only bit 0x01 is added to the archive bit 0x20.
        fs::permissions(dir / "ф.txt", fs::perms(0444));
        fs::create_directory(dir / "sub");
        std::ofstream(dir / "stamped.dat");
        std::tm t{};
        // Years count from 1900 and months from 0, so 120 and 2 mean March 2020.
        t.tm_year = 120;
        t.tm_mon = 2;
        t.tm_mday = 15;
        t.tm_hour = 10;
        t.tm_min = 20;
        t.tm_sec = 30;
        // A negative value lets mktime find out whether summer time applied, so that the local
        // time stays 10:20:30 in the time zone of the machine.
        t.tm_isdst = -1;
        // Sets the access and modification times alike. The packed date the find case expects is
        // (2020 - 1980) << 9 | 3 << 5 | 15 = 0x506F, and the packed time 10 << 11 | 20 << 5 | 30 /
        // 2 = 0x528F. The seconds are stored halved, so an odd number of them would not come back
        // exactly.
        const timespec stamp[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
        ::utimensat(AT_FDCWD, (dir / "stamped.dat").c_str(), stamp, 0);
    }
};

TEST_P(SystemCases, PrintOrReport)
{
    // The current directory belongs to the whole process, so it is set for each case rather than
    // relied on from the one before.
    fs::current_path(fixture.Dir());
    Check(GetParam());
}

// The names come in name order of the file system's spelling, in the scripts' code page.
INSTANTIATE_TEST_SUITE_P(Find, SystemCases,
    ::testing::Values(
        BuiltinCase{"files of a pattern with their sizes and attributes, then errno ENOENT",
                    "void main() { char blk[272]; char n[260]; int r; r = findfirst(\"*.txt\", blk, 0);\n"
                    " while (r == 0) { _ff_name(blk, n); printf(\"%s:%ld:%X \", n, _ff_size(blk), _ff_attrib(blk));\n"
                    "  r = findnext(blk); }\n"
                    " printf(\"%d %d\", r == -1, errno); }",
                    "a.txt:0:20 b.txt:3:20 \xF4.txt:0:21 1 2"},
        BuiltinCase{"directories come with their attribute only",
                    "void main() { char blk[272]; char n[260]; int r; r = findfirst(\"s*\", blk, 0);\n"
                    " _ff_name(blk, n); printf(\"%d %s|\", r, n); r = findfirst(\"s*\", blk, 0x10); _ff_name(blk, n);\n"
                    " printf(\"%d %s %X|\", r, n, _ff_attrib(blk)); r = findnext(blk); _ff_name(blk, n);\n"
                    " printf(\"%d %s %X\", r, n, _ff_attrib(blk)); }",
                    "0 stamped.dat|0 stamped.dat 20|0 sub 10"},
        BuiltinCase{"a UTF-8 name found by its code page 1251 spelling, and the packed date and time",
                    "void main() { char blk[272]; char n[260];\n"
                    " printf(\"%d \", findfirst(\"\xD4.TXT\", blk, 0)); _ff_name(blk, n); printf(\"%s \", n);\n"
                    " findfirst(\"stamped.dat\", blk, 0); printf(\"%X %X\", _ff_date(blk), _ff_time(blk)); }",
                    "0 \xF4.txt 506F 528F"},
        BuiltinCase{"nothing found, and findnext on a block no search filled",
                    "void main() { char blk[272]; errno = 0; printf(\"%d %d \", findfirst(\"*.none\", blk, 0x10), errno);\n"
                    " memset(blk, 0, 272); errno = 0; printf(\"%d %d\", findnext(blk), errno); }",
                    "-1 2 -1 2"},
        BuiltinCase{"a search runs on after other searches and its end",
                    "void main() { char x[272]; char y[272]; char n[260]; findfirst(\"*.txt\", x, 0);\n"
                    " findfirst(\"b*\", y, 0); printf(\"%d \", findnext(y)); findnext(x); _ff_name(x, n);\n"
                    " printf(\"%s %d\", n, findnext(y)); }",
                    "-1 b.txt -1"},
        BuiltinCase{"a find block too short for its field",
                    "void main() { char blk[10]; printf(\"%d\", _ff_date(blk)); }", "",
                    "_ff_date():  Too short array (10), at least 16 elements required"}));

// The flags add up: 1 for wildcards, 2 extension, 4 name, 8 directory, 10 hexadecimal for the
// drive, so 1E is a full path without wildcards. In the cut merge, C: and 250 letters and a
// separator take indexes 0 to 252, the name starts at 253, and the last kept character, index 258,
// is its 2; the zero fills byte 260. In the cut split the directory has 281 characters, of which
// 255 are kept, while the 9 of the name come through whole.
INSTANTIATE_TEST_SUITE_P(PathParts, SystemCases,
    ::testing::Values(
        BuiltinCase{"fnsplit: drive, directory, name and extension with their flags",
                    "void main() { char dr[3]; char di[256]; char n[256]; char e[256]; int f;\n"
                    " f = fnsplit(\"C:\\\\dir\\\\sub\\\\name.ext\", dr, di, n, e); printf(\"%X [%s][%s][%s][%s] \", f, dr, di, n, e);\n"
                    " f = fnsplit(\"/\xE4/\xF4\xE0\xE9\xEB.*\", dr, di, n, e); printf(\"%X [%s][%s][%s][%s] \", f, dr, di, n, e);\n"
                    " f = fnsplit(\"noext\", dr, di, n, e); printf(\"%X [%s][%s][%s][%s]\", f, dr, di, n, e); }",
                    "1E [C:][\\dir\\sub\\][name][.ext] F [][/\xE4/][\xF4\xE0\xE9\xEB][.*] 4 [][][noext][]"},
        BuiltinCase{"fnmerge adds the separator and the dot a part lacks",
                    "void main() { char p[260]; fnmerge(p, \"C\", \"\\\\dir\", \"name\", \"ext\"); printf(\"%s \", p);\n"
                    " fnmerge(p, \"\", \"/tmp\", \"\xF4\", \".b\"); printf(\"%s \", p); fnmerge(p, \"\", \"\", \"n\", \"\");\n"
                    " printf(\"%s\", p); }",
                    "C:\\dir\\name.ext /tmp/\xF4.b n"},
        BuiltinCase{"fnmerge cuts a result longer than its 260 bytes",
                    "void main() { char d[256]; char p[260]; memset(d, 'x', 250); d[250] = 0;\n"
                    " fnmerge(p, \"C\", d, \"name12345\", \"ext\"); printf(\"%d %c\", strlen(p), p[258]); }",
                    "259 2"},
        BuiltinCase{"fnsplit cuts a directory longer than its array",
                    "void main() { char d[300]; char dr[3]; char di[256]; char n[256]; char e[256]; memset(d, 'x', 290);\n"
                    " d[0] = '/'; d[280] = '/'; d[290] = 0; printf(\"%X %d %d\", fnsplit(d, dr, di, n, e), strlen(di), strlen(n)); }",
                    "C 255 9"}));

// The Cyrillic directory name is three bytes in the scripts' code page, so with its separator the
// path grows by 4, although the name is longer in UTF-8 on disk. Drives are counted in two ways:
// getdisk and setdisk take C: as 2, while getcurdir and getdfree take it as 3 and use 0 for the
// current drive. getdfree treats 0x103 like 3. Removing a name that is already gone gives -1 with
// errno 2, ENOENT.
INSTANTIATE_TEST_SUITE_P(Directories, SystemCases,
    ::testing::Values(
        BuiltinCase{"mkdir, chdir, getcwd and rmdir with a Cyrillic name",
                    "void main() { char b[300]; char c[300]; getcwd(b); printf(\"%d \", mkdir(\"\xE4\xE8\xF0\"));\n"
                    " printf(\"%d \", chdir(\"\xE4\xE8\xF0\")); getcwd(c); printf(\"%d %d \", strlen(c) - strlen(b), strcmp(c, \"\xE4\xE8\xF0\", strlen(b) + 1));\n"
                    " chdir(\"..\"); printf(\"%d \", rmdir(\"\xE4\xE8\xF0\")); printf(\"%d %d\", rmdir(\"\xE4\xE8\xF0\"), errno); }",
                    "0 0 4 0 0 -1 2"},
        BuiltinCase{"getcurdir gives getcwd without its leading separator, on drive C: only",
                    "void main() { char b[300]; char d[256]; getcwd(b); printf(\"%d %d \", getcurdir(0, d), strcmp(d, b, 0, 1));\n"
                    " printf(\"%d %d \", getcurdir(3, d), strcmp(d, b, 0, 1)); printf(\"%d\", getcurdir(1, d)); }",
                    "0 0 0 0 -1"},
        BuiltinCase{"the one drive",
                    "void main() { printf(\"%d %d %d %d\", getdisk(), setdisk(2), setdisk(0), setdisk(25)); }", "2 1 0 0"},
        BuiltinCase{"getdfree of drive C: (and of the current drive) but of no other",
                    "void main() { printf(\"%d %d %d %d\", getdfree(0) != 0xFFFFFFFF, getdfree(3) != 0xFFFFFFFF,\n"
                    " getdfree(0x103) != 0xFFFFFFFF, getdfree(1) == 0xFFFFFFFF); }",
                    "1 1 1 1"},
        BuiltinCase{"searchpath: not here, not along PATH, and a directory is no file",
                    "void main() { char r[260]; printf(\"%d %d\", searchpath(\"zz-none\", r), searchpath(\"sub\", r)); }",
                    "0 0"},
        BuiltinCase{"unlink, then again",
                    "void main() { printf(\"%d \", unlink(\"b.txt\")); printf(\"%d %d\", unlink(\"b.txt\"), errno); }",
                    "0 -1 2"}));

// A new handle must be above 2, as 0 to 2 are the standard streams. The size is changed through
// the duplicate, which has to be closed on its own. errno 9 is EBADF for a handle that is not
// open, and 17 is EEXIST for creatnew on a file already there. creattemp extends the text it is
// given: sub/TMP is 7 characters and 6 more make the 13 expected, so the array needs room for
// them.
INSTANTIATE_TEST_SUITE_P(Handles, SystemCases,
    ::testing::Values(
        BuiltinCase{"creat, write, dup, chsize and close; closing twice and creatnew of an existing file fail",
                    "void main() { int h; int d; h = creat(\"new.txt\", S_IREAD | S_IWRITE); printf(\"%d \", h > 2);\n"
                    " printf(\"%d \", write(h, \"a\\nb\", 3)); d = dup(h); printf(\"%d %d \", d > h, chsize(d, 5));\n"
                    " printf(\"%d %d \", close(h), close(d)); printf(\"%d %d \", close(h), errno);\n"
                    " printf(\"%d %d \", creatnew(\"new.txt\", 0), errno); printf(\"%d\", close(creatnew(\"other.txt\", 0))); }",
                    "1 3 1 0 0 0 -1 9 -1 17 0"},
        BuiltinCase{"chsize and dup of a handle that is not open",
                    "void main() { printf(\"%d %d %d\", chsize(999, 1), dup(999), errno); }", "-1 -1 9"},
        BuiltinCase{"creattemp names a new file in the directory it is given",
                    "void main() { char p[260]; int h; strcpy(p, \"sub/\"); h = creattemp(p, 0);\n"
                    " printf(\"%d %d %d \", h > 2, strncmp(p, \"sub/TMP\", 7), strlen(p)); close(h);\n"
                    " printf(\"%d \", unlink(p)); strcpy(p, \"missing\"); printf(\"%d %d\", creattemp(p, 0), errno); }",
                    "1 0 13 0 -1 2"}));

// ApplName has five letters, so index 5 reads its zero, index 0 gives 90 for Z, and index 6 is the
// first one refused. The 4000 shown for _fmode is the value of O_TEXT in hexadecimal.
INSTANTIATE_TEST_SUITE_P(Variables, SystemCases,
    ::testing::Values(
        BuiltinCase{"ApplName and its terminator",
                    "void main() { printf(\"%s %d %d\", ApplName, ApplName[5], ApplName[0]); }", "ZENTA 0 90"},
        BuiltinCase{"ApplName beyond its terminator is refused",
                    "void main() { printf(\"%d\", ApplName[6]); }", "",
                    "Array index (6) for 'ApplName' out of range (5)"},
        BuiltinCase{"errno is stored and read, _fmode starts as text",
                    "void main() { errno = 5; printf(\"%d %X\", errno, _fmode); }", "5 4000"},
        BuiltinCase{"no main window: an empty work field",
                    "void main() { printf(\"%u %u\", WorkFieldWidth, WorkFieldHeight); }", "0 0"}));

// With the frame's pump, as start-up installs it.
class SystemBuiltins : public CompiledScriptTest {
protected:
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        // Without this hook a built-in that waits would not run the timers that the delay tests
        // set.
        SetPumpHook([] { QCoreApplication::processEvents(); });
    }
    void TearDown() override
    {
        // The hook is global to the program, so it is taken out before the next test.
        SetPumpHook(nullptr);
        CompiledScriptTest::TearDown();
    }
};

// Files made in either file mode hold exactly the bytes written: text and binary are alike.
TEST_F(SystemBuiltins, TheScriptFileModeLeavesTheBytesAlone)
{
    // The first text is five bytes, a, CR, LF, b, LF, and the second three. A translation of line
    // ends in either mode would change the bytes read back below. The script leaves _fmode at
    // O_TEXT, hence the 4000.
    EXPECT_EQ(Run("void main() { int h; _fmode = O_BINARY; h = creat(\"bin.dat\", S_IWRITE);\n"
                  " write(h, \"a\\r\\nb\\n\", 5); close(h); _fmode = O_TEXT; h = creat(\"text.dat\", S_IWRITE);\n"
                  " write(h, \"a\\nb\", 3); close(h); printf(\"%X\", _fmode); }"),
              "4000");
    EXPECT_EQ(FileBytes(fixture.Dir() / "bin.dat"), "a\r\nb\n");
    EXPECT_EQ(FileBytes(fixture.Dir() / "text.dat"), "a\nb");
}

TEST_F(SystemBuiltins, CreatWithoutWritePermissionMakesAReadOnlyFile)
{
    // The second argument differs between the calls: creat takes permission flags, creatnew a file
    // attribute, where 1 means read-only.
    Run("void main() { close(creat(\"ro.txt\", S_IREAD)); close(creatnew(\"ro2.txt\", 1)); close(creat(\"rw.txt\", S_IWRITE)); }");
    struct stat st;
    ASSERT_EQ(::stat((fixture.Dir() / "ro.txt").c_str(), &st), 0);
    // No write bit may be set for owner, group or others.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat((fixture.Dir() / "ro2.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat((fixture.Dir() / "rw.txt").c_str(), &st), 0);
    // Only the owner's bit is asked for, since the process's umask may clear the other two.
    EXPECT_NE(st.st_mode & 0200, 0u);
}

TEST_F(SystemBuiltins, SearchpathGivesTheFullPath)
{
    // The name is UTF-8 on disk, while the script below spells it in code page 1251, one byte a
    // letter.
    std::ofstream(fixture.Dir() / "инструмент.bin") << "x";
    // The path comes back in the scripts' code page, so the expected one is converted before the
    // comparison. The second search finds sh, which is not in the fixture's directory, along PATH.
    EXPECT_EQ(Run("void main() { char r[260]; printf(\"%d \", searchpath(\"\xE8\xED\xF1\xF2\xF0\xF3\xEC\xE5\xED\xF2.bin\", r));\n"
                  " printf(\"%s|\", r); printf(\"%d\", searchpath(\"sh\", r)); }"),
              "1 " + NativeToSystem((fixture.Dir() / "инструмент.bin").string()) + "|1");
}

// The directory is deeper than the array holds: the error names both sizes, and the array stays.
TEST_F(SystemBuiltins, GetcwdIntoAShortArrayIsReported)
{
    // Two levels of 200 letters make a path longer than the array's 300 elements, while each name
    // alone stays below the usual limit of 255 bytes.
    const std::string level(200, 'd');
    const fs::path deep = fixture.Dir() / level / level;
    fs::create_directories(deep);
    EXPECT_EQ(Run("void main() { char b[300]; b[0] = 'k'; b[1] = 0; chdir(\"" + level + "/" + level +
                  "\"); getcwd(b); printf(\"not reached\"); }"),
              "");
    // The size required is the length of the whole path plus one for its zero, so it depends on
    // where the fixture's directory lies.
    EXPECT_EQ(FirstErrorLine(),
              "getcwd():  Too short array (300), at least " + std::to_string(deep.string().size() + 1) +
                  " elements required");
}

// As an ordinary user: a directory of someone else's refuses new entries and deletions.
TEST_F(SystemBuiltins, PermissionsRefusedToAnOrdinaryUserGiveEacces)
{
    // The directory is made before the change of user and so belongs to the user who runs the
    // tests. With mode 0755 others can enter and read it but not add or remove entries.
    const fs::path locked = fixture.Dir() / "locked";
    fs::create_directory(locked);
    std::ofstream(locked / "keep") << "k";
    fs::permissions(locked, fs::perms(0755));
    // The user may write the fixture's directory, where the script is compiled. The compiler
    // library is loaded before the rights are dropped: the program directory may lie where that
    // user cannot enter (a checkout under a private home).
    ASSERT_TRUE(unprivileged::GiveTo(fixture.Dir().string(), 0777));
    ASSERT_TRUE(LoadScriptCompiler());
    // The script's text is compared inside the call and comes out as a number: 1 for a match, 2
    // for a difference.
    const int result = unprivileged::Run([&] {
        // errno 13 is EACCES. Deleting a file needs write permission on its directory, not on the
        // file, which is why unlink is refused as well.
        const std::string out = Run("void main() { printf(\"%d %d \", mkdir(\"locked/sub\"), errno);\n"
                                    " printf(\"%d %d \", creat(\"locked/f\", S_IWRITE), errno);\n"
                                    " printf(\"%d %d\", unlink(\"locked/keep\"), errno); }");
        return out == "-1 13 -1 13 -1 13" ? 1 : 2;
    });
    EXPECT_EQ(result, 1);
    // The disk is checked too: the file is still there and the directory was not made.
    EXPECT_TRUE(fs::exists(locked / "keep"));
    EXPECT_FALSE(fs::exists(locked / "sub"));
}

// delay waits inside the call with the event loop served; 0 returns without serving it.
TEST_F(SystemBuiltins, DelayServesTheWindowsWhileItWaits)
{
    int served = 0;
    // A timer of 0 ms fires as soon as the event loop runs, so the counter shows whether a delay
    // served the loop at all.
    QTimer::singleShot(0, [&] { ++served; });
    EXPECT_EQ(Run("void main() { delay(0); printf(\"zero \"); }"), "zero ");
    // Still 0: delay(0) came back without running the loop, and the timer is left pending for the
    // next script.
    EXPECT_EQ(served, 0);

    QElapsedTimer clock;
    clock.start();
    // The output collects over both scripts, so the text of the first stands before that of the
    // second.
    EXPECT_EQ(Run("void main() { delay(300); printf(\"after\"); }"), "zero after");
    // The pending timer fired during the second delay, and being a single shot it counts once.
    EXPECT_EQ(served, 1);
    // The bound is a little under the 300 ms asked for, to allow for timer tolerance.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(SystemBuiltins, AScriptTerminatedDuringDelayGoesNoFurther)
{
    // The timer is set before the script starts and fires from the event loop that the delay
    // serves, so termination arrives in the middle of the call.
    QTimer::singleShot(50, [] { TerminateAllCommandFiles(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Run("void main() { delay(30000); printf(\"after\"); }"), "");
    // Far below the 30000 ms asked for: the delay must break off when the script is terminated
    // instead of running to its end.
    EXPECT_LT(clock.elapsed(), 5000);
    // The terminated script has left the list, and one entry remains.
    EXPECT_EQ(ScriptList().size(), 1u);
}

} // namespace
