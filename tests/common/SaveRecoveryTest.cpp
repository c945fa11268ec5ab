// Putting a recovery copy back is a write of its own: one that a kill or a full disk cuts short,
// at a start or after a failed save, is finished at the next start, and the operator is told
// what was put back and what could not be.
#include "common/FileSave.h"
#include "common/Message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMsgPutBack = 6960;
constexpr uint32_t kMsgNotPutBackAtStart = 6961;
constexpr uint32_t kMsgNotPutBackAfterFailure = 6962;

// Each message said, as "<id>|<text argument>|...".
std::vector<std::string> g_said;

int NoteMessage(const char*, FmtArgs args)
{
    std::string line;
    for (const FmtArg& a : args) {
        if (!line.empty())
            line += '|';
        line += a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u);
    }
    g_said.push_back(line);
    return 1;
}

// Old contents that a piece put back in the wrong place would not match.
std::string Pattern(size_t size)
{
    std::string text(size, 'o');
    for (size_t i = 0; i < size; i += 1000)
        text[i] = static_cast<char>('0' + (i / 1000) % 10);
    return text;
}

std::string Read(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct stat Stat(const std::string& name)
{
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st;
}

// Where the kernel keeps coarse file times, a change within the tick of the file's last one
// cannot be told from it: waits until the clock has moved past the file's change time.
void PassTheFileTick(const std::string& path)
{
    for (timespec now {}; clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                          std::make_pair(now.tv_sec, now.tv_nsec) <=
                              std::make_pair(Stat(path).st_ctim.tv_sec, Stat(path).st_ctim.tv_nsec);)
        usleep(1000);
}

// Runs body in a child; its exit status, or -1 when it was killed.
int InChild(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SaveRecoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zenta-putback-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/данные.hex";
        char journal[] = "/tmp/zenta-putback-journal-XXXXXX";
        ASSERT_NE(mkdtemp(journal), nullptr);
        journal_ = journal;
        SetSaveJournalDir(journal_);
        SetMessageHandler(&NoteMessage);
    }
    void TearDown() override
    {
        SetSaveFault(nullptr);
        SetSaveJournalDir({});
        SetMessageHandler(nullptr);
        fs::remove_all(dir_);
        fs::remove_all(journal_);
    }
    // The old contents, with a second name so that a save writes them in place; nothing in the
    // journal.
    void WriteOld()
    {
        for (const auto& e : fs::directory_iterator(journal_))
            fs::remove(e.path());
        fs::remove(path_);
        fs::remove(dir_ + "/link.hex");
        std::ofstream(path_, std::ios::binary) << old_;
        ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), kThen, 0), 0);
        ASSERT_EQ(::link(path_.c_str(), (dir_ + "/link.hex").c_str()), 0);
    }
    std::vector<std::string> Journal() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(journal_))
            names.push_back(e.path().filename().string());
        return names;
    }
    // The next start: the old contents are back, last-write time and all, the copy is gone, and
    // one message names the file.
    void ExpectMendedAtTheNextStart()
    {
        SetSaveFault(nullptr);
        g_said.clear();
        EXPECT_EQ(RecoverInterruptedSaves(), 1);
        EXPECT_TRUE(Read(path_) == old_) << "torn: " << Read(path_).size() << " bytes";
        EXPECT_EQ(Stat(path_).st_mtim.tv_sec, kThen[1].tv_sec);
        EXPECT_EQ(Stat(path_).st_mtim.tv_nsec, kThen[1].tv_nsec);
        EXPECT_TRUE(Journal().empty());
        EXPECT_EQ(g_said, std::vector<std::string>{std::to_string(kMsgPutBack) + "|" + path_});
    }

    static constexpr timespec kThen[2] = {{1000000000, 0}, {1000000000, 250}};
    const std::string old_ = Pattern(200000);
    std::string dir_;
    std::string path_;
    std::string journal_;
};

// A piece of the put-back is 64 KiB: "part way" is after the first.
constexpr uint64_t kPartWay = 65536;

} // namespace

// A save cut by a kill, with the file torn or with its new contents whole (shorter or longer
// than the old ones); the start after it is killed itself while it puts the old contents back,
// or finds the disk full part way. The start after that puts them back whole.
TEST_F(SaveRecoveryTest, APutBackCutShortIsFinishedAtTheNextStart)
{
    struct Cut {
        const char* what;
        std::string contents; // the new contents
        bool whole;           // killed after they were all written, before the save ended
    };
    const Cut cuts[] = {
        {"save killed part way", std::string(100000, 'N'), false},
        {"save killed with its new contents whole, shorter", std::string(1000, 'n'), true},
        {"save killed with its new contents whole, longer", std::string(300000, 'n'), true},
    };
    struct Start {
        const char* what;
        uint64_t at;  // the put-back's offset where it is stopped
        int error;    // 0: a kill
    };
    const Start starts[] = {
        {"start killed before its put-back wrote", 0, 0},
        {"start killed part way through its put-back", kPartWay, 0},
        {"start finds the disk full part way through its put-back", kPartWay, ENOSPC},
    };
    for (const Cut& cut : cuts) {
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(cut.what) + "; " + start.what);
            WriteOld();
            ASSERT_EQ(InChild([&] {
                          if (cut.whole)
                              SetSaveFault([](SaveStep step, const std::string&, uint64_t, size_t) {
                                  return step == SaveStep::Flush ? ::raise(SIGKILL) : 0;
                              });
                          FileSave save(path_);
                          save.Write(cut.contents);
                          if (cut.whole)
                              save.Commit();
                          ::raise(SIGKILL);
                          return 0;
                      }),
                      -1);
            ASSERT_EQ(Read(path_).substr(0, cut.contents.size()), cut.contents);
            ASSERT_EQ(Journal().size(), 1u);
            const std::string copy = journal_ + "/" + Journal()[0];
            PassTheFileTick(path_);
            g_said.clear();
            SetSaveFault([&](SaveStep step, const std::string& target, uint64_t offset, size_t) {
                if (step != SaveStep::PutBack || target != path_ || offset < start.at)
                    return 0;
                return start.error ? start.error : ::raise(SIGKILL);
            });
            if (start.error) {
                EXPECT_EQ(RecoverInterruptedSaves(), 0);
                EXPECT_NE(Read(path_), old_);
                EXPECT_EQ(Journal().size(), 1u);
                EXPECT_EQ(g_said, std::vector<std::string>{std::to_string(kMsgNotPutBackAtStart) + "|" + path_ + "|" + copy});
            } else {
                EXPECT_EQ(InChild([] { return RecoverInterruptedSaves(); }), -1);
            }
            ExpectMendedAtTheNextStart();
        }
    }
}

// A save that fails puts the old contents back at once; where that is killed or finds the disk
// full, the file is torn until the next start, which puts them back. A put-back that failed says
// so, naming the file and where its old contents are kept.
TEST_F(SaveRecoveryTest, AFailedSaveWhosePutBackIsCutIsMendedAtTheNextStart)
{
    for (int error : {0, ENOSPC}) {
        SCOPED_TRACE(error ? "disk full part way through the put-back" : "killed part way through the put-back");
        WriteOld();
        const int result = InChild([&] {
            SetSaveFault([&](SaveStep step, const std::string& target, uint64_t offset, size_t) {
                if (target != path_ || offset == 0)
                    return 0;
                if (step == SaveStep::Write) {
                    PassTheFileTick(path_);
                    return ENOSPC;
                }
                if (step == SaveStep::PutBack && offset >= kPartWay)
                    return error ? error : ::raise(SIGKILL);
                return 0;
            });
            g_said.clear();
            FileSave save(path_);
            save.Write(std::string(100000, 'N'));
            save.Write("MORE");
            if (save.Commit() || save.Error() != ENOSPC)
                return 1;
            // The journal holds the copy, under its own name, until this process ends.
            if (g_said.size() != 1)
                return 2;
            const std::string head = std::to_string(kMsgNotPutBackAfterFailure) + "|" + path_ + "|" + journal_ + "/";
            return g_said[0].starts_with(head) && g_said[0].ends_with(".rec") ? 0 : 3;
        });
        EXPECT_EQ(result, error ? 0 : -1);
        EXPECT_NE(Read(path_), old_);
        EXPECT_EQ(Journal().size(), 1u);
        ExpectMendedAtTheNextStart();
    }
}
