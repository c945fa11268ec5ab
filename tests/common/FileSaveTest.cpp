#include "common/FileHelpers.h"
#include "common/FileSave.h"
#include "common/Message.h"
#include "tests/common/SamePid.h"
#include "tests/common/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

class FileSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zenta-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/data.ini";
        ASSERT_TRUE(unprivileged::GiveTo(dir_, 0755));
        char journal[] = "/tmp/zenta-journal-XXXXXX";
        ASSERT_NE(mkdtemp(journal), nullptr);
        journal_ = journal;
        ASSERT_TRUE(unprivileged::GiveTo(journal_, 0700));
        SetSaveJournalDir(journal_);
    }
    void TearDown() override
    {
        SetSaveWriteFault(nullptr);
        SetSaveJournalDir({});
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
        fs::remove_all(journal_);
    }
    void Write(const std::string& text, const std::string& name = {})
    {
        std::ofstream(name.empty() ? path_ : name, std::ios::binary) << text;
    }
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Names(const std::string& dir = {}) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.empty() ? dir_ : dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static struct stat Stat(const std::string& name)
    {
        struct stat st {};
        ::stat(name.c_str(), &st);
        return st;
    }

    std::string dir_;
    std::string path_;
    std::string journal_;
};

// Fails the second write of new contents: the first has already changed the file when it is
// written in place.
int FailSecondWrite(const std::string&, uint64_t offset, size_t)
{
    return offset > 0 ? ENOSPC : 0;
}

// Writes the new contents in two pieces; 0 when the save succeeded, else the errno.
int SaveInTwoPieces(const std::string& path, const std::string& first, const std::string& second)
{
    FileSave save(path);
    if (!save.IsOpen())
        return save.Error();
    save.Write(first);
    save.Write(second);
    return save.Commit() ? 0 : save.Error();
}

} // namespace

TEST_F(FileSaveTest, ReplacesTheFileKeepingItsModeAndOwner)
{
    Write("old contents");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0640));
    ASSERT_EQ(SaveInTwoPieces(path_, "new ", "contents"), 0);
    EXPECT_EQ(Read(path_), "new contents");
    struct stat st = Stat(path_);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, unprivileged::User());
    EXPECT_EQ(st.st_gid, unprivileged::Group());
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

// Both ways of saving keep the old contents whole, and the last-write time, when a write fails
// part way; in place also without a journal, where the old contents wait in memory.
TEST_F(FileSaveTest, AFailedWriteKeepsTheOldContents)
{
    enum Way { Temporary, InPlace, InPlaceInMemory };
    for (Way way : {Temporary, InPlace, InPlaceInMemory}) {
        SCOPED_TRACE(way == Temporary ? "temporary file" : way == InPlace ? "in place" : "in place, no journal");
        Write("old contents that are longer than the first piece");
        ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
        const timespec then[2] = {{1000000000, 0}, {1000000000, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), then, 0), 0);
        ::chmod(dir_.c_str(), way == Temporary ? 0755 : 0555);
        SetSaveWriteFault(&FailSecondWrite);
        int result = unprivileged::Run([&] {
            if (way == InPlaceInMemory) {
                // Nowhere this user may make a journal.
                setenv("HOME", dir_.c_str(), 1);
                setenv("TMPDIR", dir_.c_str(), 1);
                unsetenv("XDG_STATE_HOME");
                unsetenv("XDG_RUNTIME_DIR");
                SetSaveJournalDir({});
                SetMessageHandler([](const char*, FmtArgs) { return 1; });
            }
            return SaveInTwoPieces(path_, "NEW", "REST");
        });
        SetSaveWriteFault(nullptr);
        ::chmod(dir_.c_str(), 0755);
        EXPECT_EQ(result, ENOSPC);
        EXPECT_EQ(Read(path_), "old contents that are longer than the first piece");
        EXPECT_EQ(Stat(path_).st_mtim.tv_sec, then[1].tv_sec);
        EXPECT_EQ(Stat(path_).st_mtim.tv_nsec, then[1].tv_nsec);
        EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
        EXPECT_TRUE(Names(journal_).empty());
    }
}

// A save given up before it wrote anything leaves the file as it found it: not even rewritten
// with its own contents.
TEST_F(FileSaveTest, ASaveAbandonedBeforeWritingLeavesTheFileUntouched)
{
    Write("old");
    ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
    const timespec then[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), then, 0), 0);
    const struct stat before = Stat(path_);
    {
        FileSave save(path_);
        ASSERT_TRUE(save.IsOpen());
        ASSERT_TRUE(save.InPlace());
        save.Abandon();
    }
    const struct stat after = Stat(path_);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(Read(path_), "old");
    EXPECT_TRUE(Names(journal_).empty());
}

// A file the user may not write is refused, as creating it would be, even where the directory
// would let a temporary file replace it.
TEST_F(FileSaveTest, AWriteProtectedFileIsRefused)
{
    Write("protected");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0444));
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "new", ""); });
    EXPECT_EQ(result, EACCES);
    EXPECT_EQ(Read(path_), "protected");
    EXPECT_EQ(Stat(path_).st_mode & 07777, 0444u);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

TEST_F(FileSaveTest, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace)
{
    Write("a long old text");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0600));
    const ino_t inode = Stat(path_).st_ino;
    ::chmod(dir_.c_str(), 0555);
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "short", ""); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(path_), "short");
    EXPECT_EQ(Stat(path_).st_ino, inode);
    // A new file cannot be made there.
    result = unprivileged::Run([&] { return SaveFileContents(dir_ + "/new.ini", "x") ? 0 : errno; });
    EXPECT_EQ(result, EACCES);
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

// A user who may write another's file may not give it away: it is written in place and stays
// the other's.
TEST_F(FileSaveTest, AnotherUsersFileKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    Write("root's");
    ASSERT_EQ(::chown(path_.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "nobody's", ""); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(path_), "nobody's");
    EXPECT_EQ(Stat(path_).st_uid, 0u);
    EXPECT_EQ(Stat(path_).st_gid, 0u);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

TEST_F(FileSaveTest, LinksStayLinks)
{
    Write("one");
    const std::string hard = dir_ + "/hard.ini";
    const std::string soft = dir_ + "/soft.ini";
    ASSERT_EQ(::link(path_.c_str(), hard.c_str()), 0);
    ASSERT_EQ(::symlink(path_.c_str(), soft.c_str()), 0);
    ASSERT_TRUE(SaveFileContents(soft, "two"));
    EXPECT_TRUE(fs::is_symlink(soft));
    EXPECT_EQ(Read(hard), "two");
    EXPECT_EQ(Read(path_), "two");
}

TEST_F(FileSaveTest, ADirectoryIsNoFileToSave)
{
    fs::create_directory(path_);
    FileSave save(path_);
    EXPECT_FALSE(save.IsOpen());
    EXPECT_EQ(save.Error(), EISDIR);
    EXPECT_TRUE(fs::is_directory(path_));
}

// Copies are saves too: a write-protected destination is refused, a writable one in a
// read-only directory is written in place and takes the source's last-write time.
TEST_F(FileSaveTest, CopiesFollowTheSameRules)
{
    const std::string source = dir_ + "/source.bin";
    const std::string locked = dir_ + "/locked.bin";
    Write("source", source);
    Write("locked", locked);
    Write("open", path_);
    ASSERT_TRUE(unprivileged::GiveTo(source, 0644));
    ASSERT_TRUE(unprivileged::GiveTo(locked, 0444));
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
    timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ::chmod(dir_.c_str(), 0555);
    int copied = unprivileged::Run([&] {
        return (CopyFileChecked(source, locked, false) ? 1 : 0) | (CopyFileChecked(source, path_, false) ? 2 : 0);
    });
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(Read(locked), "locked");
    EXPECT_EQ(Read(path_), "source");
    EXPECT_EQ(Stat(path_).st_mtim.tv_sec, 2000);
}

namespace {

// Starts a save of path in a child, writes part of the new contents and kills the child there.
void KillDuringSave(const std::string& path, const std::string& piece)
{
    pid_t pid = fork();
    if (pid == 0) {
        FileSave save(path);
        save.Write(piece);
        ::raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::vector<SaveStep> g_steps;

int RecordStep(SaveStep step, const std::string&, uint64_t, size_t)
{
    g_steps.push_back(step);
    return 0;
}

} // namespace

// The new contents reach the disk before they replace the old ones, and the old ones are on the
// disk before an in-place write changes them.
TEST_F(FileSaveTest, FlushesBeforeTheOldContentsAreGiven)
{
    using S = SaveStep;
    Write("old");
    SetSaveFault(&RecordStep);
    g_steps.clear();
    ASSERT_EQ(SaveInTwoPieces(path_, "a", "b"), 0);
    EXPECT_EQ(g_steps, (std::vector<S>{S::Create, S::Write, S::Write, S::Flush, S::Sync, S::Rename, S::Sync}));

    ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
    g_steps.clear();
    ASSERT_EQ(SaveInTwoPieces(path_, "c", "d"), 0);
    SetSaveFault(nullptr);
    EXPECT_EQ(g_steps, (std::vector<S>{S::Sync, S::Sync, S::Write, S::Write, S::Flush, S::Sync}));
    EXPECT_EQ(Read(dir_ + "/hard.ini"), "cd");
    EXPECT_TRUE(Names(journal_).empty());
}

// A kill in the middle of an in-place save leaves a torn file and its recovery copy; the next
// start puts the old contents back. Run for each reason of writing in place.
TEST_F(FileSaveTest, AKilledInPlaceSaveIsMendedAtTheNextStart)
{
    const std::string old(200000, 'o');
    for (int reason : {0, 1}) {
        SCOPED_TRACE(reason == 0 ? "hard link" : "read-only directory");
        Write(old);
        ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
        if (reason == 0)
            ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
        else
            ::chmod(dir_.c_str(), 0555);
        int killed = unprivileged::Run([&] {
            KillDuringSave(path_, "NEW");
            return 0;
        });
        EXPECT_EQ(killed, 0);
        EXPECT_EQ(Read(path_).substr(0, 3), "NEW");
        EXPECT_EQ(Names(journal_).size(), 1u);
        EXPECT_EQ(RecoverInterruptedSaves(), 1);
        EXPECT_EQ(Read(path_), old);
        EXPECT_TRUE(Names(journal_).empty());
        ::chmod(dir_.c_str(), 0755);
        fs::remove(dir_ + "/hard.ini");
    }
}

// Every run of the program may have one process id (process 1 of a container): the journal
// entries of two such runs never take each other's place, and the start after them, with that
// id too, mends the file that the first left torn.
TEST_F(FileSaveTest, RunsWithOneProcessIdKeepTheirEntriesApart)
{
    const std::string other = dir_ + "/other.ini";
    const std::string old(100000, 'o');
    Write(old);
    Write("other", other);
    ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
    ASSERT_EQ(::link(other.c_str(), (dir_ + "/other-hard.ini").c_str()), 0);
    samepid::Runner samePid;
    // The first run is cut short in the middle of its save; the second saves another file.
    samepid::Child first = samePid.Start([&] {
        FileSave save(path_);
        save.Write("NEW");
        _exit(0);
        return 0;
    });
    if (first.pid <= 0)
        GTEST_SKIP() << "no way here to run two processes with one process id";
    samepid::Runner::Wait(first);
    ASSERT_EQ(Read(path_).substr(0, 3), "NEW");
    EXPECT_EQ(samePid.Run([&] { return SaveFileContents(other, "other, saved", FileSave::Name::Native) ? 0 : 1; }), 0);
    EXPECT_EQ(Names(journal_).size(), 1u);
    EXPECT_EQ(samePid.Run([] { return RecoverInterruptedSaves(); }), 1);
    EXPECT_EQ(Read(path_), old);
    EXPECT_EQ(Read(other), "other, saved");
    EXPECT_TRUE(Names(journal_).empty());
}

namespace {

std::vector<std::string> g_said;

int NoteMessage(const char*, FmtArgs args)
{
    std::string line;
    for (const FmtArg& a : args)
        line += (line.empty() ? "" : "|") + (a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u));
    g_said.push_back(line);
    return 1;
}

} // namespace

// A copy goes back only into the file that its save left, in a state that save can have left,
// and a message names the file; a file made again, changed or removed since keeps what it has,
// and the old contents are kept in a file of their own, which a message names.
TEST_F(FileSaveTest, ACopyGoesBackOnlyIntoTheFileItsSaveLeft)
{
    const std::string old(200000, 'o');
    struct Case {
        const char* what;
        std::function<void(const std::string&)> after; // what happens to the file before the start
        bool mended;
        std::optional<std::string> now; // the file's contents after the start; none: no file
    };
    const Case cases[] = {
        {"left as the kill left it", [](const std::string&) {}, true, old},
        {"made again under its name",
         [&](const std::string& path) {
             std::ofstream(path + ".new") << "rebuilt";
             fs::rename(path + ".new", path);
         },
         false, std::string("rebuilt")},
        {"rewritten in place, shorter", [&](const std::string& path) { std::ofstream(path, std::ios::trunc) << "short"; },
         false, std::string("short")},
        {"rewritten in place, same length",
         [&](const std::string& path) { std::ofstream(path, std::ios::trunc) << std::string(old.size(), 'n'); }, false,
         std::string(old.size(), 'n')},
        {"rewritten in place to the length the save reached",
         [&](const std::string& path) { std::ofstream(path, std::ios::trunc) << "abc"; }, false, std::string("abc")},
        {"written over its start in place",
         [&](const std::string& path) { std::ofstream(path, std::ios::in | std::ios::out) << "xyz"; }, false,
         "xyz" + old.substr(3)},
        {"removed", [](const std::string& path) { fs::remove(path); }, false, std::nullopt},
    };
    SetMessageHandler(&NoteMessage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_said.clear();
        Write(old);
        const timespec then[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), then, 0), 0);
        ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
        KillDuringSave(path_, "NEW");
        // Where the kernel keeps coarse file times, a change within the tick of the save's last
        // write cannot be told from it: the change comes after the clock has moved on.
        for (timespec now {}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                              std::make_pair(now.tv_sec, now.tv_nsec) <=
                                  std::make_pair(Stat(path_).st_ctim.tv_sec, Stat(path_).st_ctim.tv_nsec);)
            usleep(1000);
        c.after(path_);
        EXPECT_EQ(RecoverInterruptedSaves(), c.mended ? 1 : 0);
        fs::remove(dir_ + "/hard.ini");
        if (c.now) {
            EXPECT_EQ(Read(path_), *c.now);
        } else {
            EXPECT_FALSE(fs::exists(path_));
        }
        const std::vector<std::string> left = Names(journal_);
        if (c.mended) {
            EXPECT_EQ(Stat(path_).st_mtim.tv_sec, then[1].tv_sec);
            EXPECT_TRUE(left.empty());
            // Said once, naming the file: the save that was cut did not land.
            EXPECT_EQ(g_said, std::vector<std::string>{"6960|" + path_});
        } else {
            ASSERT_EQ(left.size(), 1u);
            const std::string kept = journal_ + "/" + left[0];
            EXPECT_EQ(left[0].substr(0, 9), "data.ini.");
            EXPECT_EQ(Read(kept), old);
            ASSERT_EQ(g_said.size(), 1u);
            EXPECT_TRUE(g_said[0].ends_with("|" + path_ + "|" + kept)) << g_said[0];
            fs::remove(kept);
        }
        fs::remove(path_);
    }
    SetMessageHandler(nullptr);
}

// Where the user has no state directory, the journal goes beside the runtime directory, else into
// the temporary one, private to the user; where none can be made at all, an in-place save still
// saves, and the first one says so once.
TEST_F(FileSaveTest, TheJournalFallsBackToWhereTheUserCanWrite)
{
    const std::string home = dir_ + "/home";
    const std::string runtime = dir_ + "/run";
    const std::string temp = dir_ + "/tmp";
    const std::string locked = dir_ + "/locked";
    for (const std::string& d : {home, runtime, temp, locked}) {
        fs::create_directory(d);
        ASSERT_TRUE(unprivileged::GiveTo(d, d == locked ? 0555 : 0700));
    }
    const std::string user = std::to_string(unprivileged::User());
    struct Case {
        const char* what;
        const char* home;
        const char* stateHome;
        const char* runtime;
        const char* temp;
        std::string journal; // empty: none
    };
    const Case cases[] = {
        {"the state directory under home", home.c_str(), nullptr, runtime.c_str(), temp.c_str(),
         home + "/.local/state/zenta/saves"},
        {"the state directory named", locked.c_str(), home.c_str(), runtime.c_str(), temp.c_str(), home + "/zenta/saves"},
        {"home that does not exist", "/nonexistent", nullptr, runtime.c_str(), temp.c_str(), runtime + "/zenta-saves"},
        {"home not set, no runtime directory", nullptr, nullptr, nullptr, temp.c_str(), temp + "/zenta-saves-" + user},
        {"a home that cannot be written", locked.c_str(), nullptr, nullptr, temp.c_str(), temp + "/zenta-saves-" + user},
        {"nowhere", locked.c_str(), nullptr, locked.c_str(), locked.c_str(), ""},
    };
    Write("old");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
    ASSERT_EQ(::link(path_.c_str(), (dir_ + "/hard.ini").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1: the journal expected; 2: saved twice, said once.
        int result = unprivileged::Run([&] {
            auto put = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
            put("HOME", c.home);
            put("XDG_STATE_HOME", c.stateHome);
            put("XDG_RUNTIME_DIR", c.runtime);
            put("TMPDIR", c.temp);
            SetSaveJournalDir({});
            g_said.clear();
            SetMessageHandler(&NoteMessage);
            int said = 0;
            for (const char* text : {"one", "two"}) {
                if (!SaveFileContents(path_, text, FileSave::Name::Native))
                    return 10;
                said += static_cast<int>(g_said.size());
                g_said.clear();
            }
            return (SaveJournalDir() == c.journal ? 1 : 0) | (said == (c.journal.empty() ? 1 : 0) ? 2 : 0);
        });
        EXPECT_EQ(result, 3);
        EXPECT_EQ(Read(path_), "two");
        if (!c.journal.empty()) {
            EXPECT_EQ(Stat(c.journal).st_mode & 0777, 0700u);
            EXPECT_TRUE(Names(c.journal).empty());
        }
    }
}

// A killed save with a temporary file leaves nothing beside the file once the next start has
// run: an unnamed file vanishes with the process, a named one (where the file system has no
// unnamed files) is removed from its note.
TEST_F(FileSaveTest, AKilledTemporarySaveLeavesNothingBehind)
{
    Write("old");
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        if (named)
            SetSaveFault([](SaveStep step, const std::string&, uint64_t, size_t) {
                return step == SaveStep::Create ? EOPNOTSUPP : 0;
            });
        KillDuringSave(path_, std::string(100000, 'n'));
        SetSaveFault(nullptr);
        EXPECT_EQ(Names().size(), named ? 2u : 1u);
        EXPECT_EQ(RecoverInterruptedSaves(), named ? 1 : 0);
        EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
        EXPECT_EQ(Read(path_), "old");
        EXPECT_TRUE(Names(journal_).empty());
    }
    // A save of a process that still runs is left alone.
    FileSave running(path_);
    ASSERT_TRUE(running.Write("x"));
    EXPECT_EQ(RecoverInterruptedSaves(), 0);
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(Read(path_), "x");
}

// A name as long as the file system allows is created and replaced with either kind of
// temporary file, including one of two-byte characters.
TEST_F(FileSaveTest, NamesUpToTheLimitCanBeSaved)
{
    const std::string cyrillic = "\xd0\x96";
    for (const std::string& name : {std::string(247, 'a'), std::string(255, 'b'), std::string(2, 'c') + [&] {
             std::string s;
             for (int i = 0; i < 126; ++i)
                 s += cyrillic;
             return s;
         }()}) {
        for (bool named : {false, true}) {
            SCOPED_TRACE(std::to_string(name.size()) + (named ? " named" : " unnamed"));
            SetSaveFault([named](SaveStep step, const std::string&, uint64_t, size_t) {
                return named && step == SaveStep::Create ? EOPNOTSUPP : 0;
            });
            const std::string path = dir_ + "/" + name;
            EXPECT_TRUE(SaveFileContents(path, "first", FileSave::Name::Native)) << strerror(errno);
            EXPECT_TRUE(SaveFileContents(path, "second", FileSave::Name::Native)) << strerror(errno);
            EXPECT_EQ(Read(path), "second");
            fs::remove(path);
        }
    }
    SetSaveFault(nullptr);
    EXPECT_TRUE(Names().empty());
}

// A link to nothing creates the file it names and stays a link; a loop of links is refused.
TEST_F(FileSaveTest, ADanglingLinkCreatesItsTarget)
{
    const std::string link = dir_ + "/link.ini";
    const std::string chain = dir_ + "/chain.ini";
    fs::create_directory(dir_ + "/sub");
    ASSERT_EQ(::symlink("sub/made.ini", link.c_str()), 0);
    ASSERT_EQ(::symlink("link.ini", chain.c_str()), 0);
    ASSERT_TRUE(SaveFileContents(chain, "made", FileSave::Name::Native));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(Read(dir_ + "/sub/made.ini"), "made");

    const std::string a = dir_ + "/a.ini";
    const std::string b = dir_ + "/b.ini";
    ASSERT_EQ(::symlink("b.ini", a.c_str()), 0);
    ASSERT_EQ(::symlink("a.ini", b.c_str()), 0);
    FileSave save(a, FileSave::Name::Native);
    EXPECT_FALSE(save.IsOpen());
    EXPECT_EQ(save.Error(), ELOOP);
    EXPECT_TRUE(fs::is_symlink(a));
    EXPECT_TRUE(fs::is_symlink(b));
}

// Without a journal named by the test, the user's state directory holds it, private to the user.
TEST_F(FileSaveTest, TheJournalIsPrivateToTheUser)
{
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
    SetSaveJournalDir({});
    const std::string journal = SaveJournalDir();
    if (old)
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    SetSaveJournalDir(journal_);
    EXPECT_EQ(journal, dir_ + "/zenta/saves");
    EXPECT_EQ(Stat(journal).st_mode & 0777, 0700u);
}

// Temporary files of this file whose writers are gone (with no journal to note them) go with the
// next save of it; one that its writer still holds, those of other files and names of another
// form stay.
TEST_F(FileSaveTest, ASaveRemovesTheStaleTemporariesOfItsFile)
{
    const std::string stale = "data.ini.~" + NewSaveId();
    const std::string held = "data.ini.~" + NewSaveId();
    const std::string other = "other.ini.~" + NewSaveId();
    const std::string notOurs = "data.ini.~1234_5";
    for (const std::string& name : {stale, held, other, notOurs})
        Write("left", dir_ + "/" + name);
    int holder = ::open((dir_ + "/" + held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    Write("old");
    ASSERT_TRUE(SaveFileContents(path_, "new", FileSave::Name::Native));
    ::close(holder);
    std::vector<std::string> expected{"data.ini", held, other, notOurs};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}
