// Large saves killed at random points, with a temporary file and in place: after the next start
// the file is the old one or the new one, whole, and nothing else is left beside it. In place
// also where no journal directory is set up for the user, and where every run has the same
// process id (as process 1 of a container), with a second run saving another file between the
// kill and the next start.
#include "common/FileSave.h"
#include "tests/common/SamePid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Pattern(char mark, size_t size)
{
    std::string text(size, mark);
    for (size_t i = 0; i < size; i += 4096)
        text[i] = static_cast<char>('0' + (i / 4096) % 10);
    return text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(fs::file_size(path), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

void Save(const std::string& path, const std::string& text)
{
    FileSave save(path);
    for (size_t at = 0; at < text.size(); at += 65536)
        save.Write(text.data() + at, std::min<size_t>(65536, text.size() - at));
    save.Commit();
}

// Sets environment variables for the life of the object (null removes one), then puts them back.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

enum class Way { Unnamed, Named, InPlace };
enum class Journal { Set, NoneSetUp, SamePid };

struct Row {
    const char* name;
    Way way;
    Journal journal;
};

} // namespace

TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    const fs::path dir = fs::temp_directory_path() / ("zenta-save-kill-" + std::to_string(getpid()));
    const fs::path journal = dir / "journal";
    const fs::path files = dir / "files";
    fs::remove_all(dir);
    fs::create_directories(journal);
    fs::create_directories(files);
    fs::permissions(journal, fs::perms::owner_all);
    const std::string path = (files / "big.hex").string();
    const std::string other = (files / "other.hex").string();
    const std::string oldText = Pattern('o', 3 << 19);
    const std::string newText = Pattern('n', 1 << 20);
    std::mt19937 random(12345);
    const Row rows[] = {
        {"unnamed temporary", Way::Unnamed, Journal::Set},
        {"named temporary", Way::Named, Journal::Set},
        {"in place", Way::InPlace, Journal::Set},
        // No state directory and no runtime directory: the journal goes to the temporary one.
        {"in place, no journal directory set up", Way::InPlace, Journal::NoneSetUp},
        {"in place, every run with one process id", Way::InPlace, Journal::SamePid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Environment environment;
        fs::path journalSeen = journal;
        if (row.journal == Journal::NoneSetUp) {
            environment.Set("HOME", nullptr);
            environment.Set("XDG_STATE_HOME", nullptr);
            environment.Set("XDG_RUNTIME_DIR", nullptr);
            environment.Set("TMPDIR", dir.c_str());
            SetSaveJournalDir({});
            journalSeen = dir / ("zenta-saves-" + std::to_string(geteuid()));
        } else {
            SetSaveJournalDir(journal.string());
        }
        SetSaveFault([way = row.way](SaveStep step, const std::string&, uint64_t, size_t) {
            return way == Way::Named && step == SaveStep::Create ? EOPNOTSUPP : 0;
        });
        std::ofstream(path, std::ios::binary | std::ios::trunc) << oldText;
        if (row.way == Way::InPlace)
            fs::create_hard_link(path, path + ".link");
        // How long a whole save takes here: the kills fall within it, and a little after.
        auto start = std::chrono::steady_clock::now();
        Save(path, newText);
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        samepid::Runner samePid;
        int oldSeen = 0;
        for (int trial = 0; trial < 8; ++trial) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << oldText;
            // Odd trials end the writer at a random time, even ones at a random write, where the
            // file written in place is torn.
            std::uniform_int_distribution<long> delay(0, whole.count() * 5 / 4);
            const uint64_t cut = std::uniform_int_distribution<uint64_t>(1, newText.size() - 1)(random);
            const bool timed = trial % 2 == 1;
            auto writer = [&] {
                if (!timed)
                    SetSaveFault([way = row.way, cut](SaveStep step, const std::string&, uint64_t offset, size_t) {
                        if (step == SaveStep::Write && offset >= cut)
                            _exit(9);
                        return way == Way::Named && step == SaveStep::Create ? EOPNOTSUPP : 0;
                    });
                Save(path, newText);
                return 0;
            };
            samepid::Child child;
            if (row.journal == Journal::SamePid) {
                child = samePid.Start(writer);
                if (child.pid <= 0)
                    GTEST_SKIP() << "no way here to run two processes with one process id";
            } else {
                pid_t pid = fork();
                if (pid == 0)
                    _exit(writer());
                child = {pid, pid};
            }
            ASSERT_GT(child.pid, 0);
            if (timed) {
                usleep(static_cast<useconds_t>(delay(random)));
                samepid::Runner::Kill(child);
            }
            samepid::Runner::Wait(child);
            if (row.journal == Journal::SamePid) {
                // Another run with the same id saves another file in place, and the next start
                // has that id too.
                EXPECT_EQ(samePid.Run([&] {
                    std::ofstream(other, std::ios::binary | std::ios::trunc) << "other";
                    fs::create_hard_link(other, other + ".link");
                    Save(other, "other, saved");
                    fs::remove(other + ".link");
                    return 0;
                }),
                          0);
                EXPECT_EQ(Read(other), "other, saved");
                fs::remove(other);
                EXPECT_EQ(samePid.Run([] { return RecoverInterruptedSaves() >= 0 ? 0 : 1; }), 0);
            } else {
                RecoverInterruptedSaves();
            }
            const std::string now = Read(path);
            EXPECT_TRUE(now == oldText || now == newText) << "torn: " << now.size() << " bytes";
            oldSeen += now == oldText ? 1 : 0;
            size_t names = std::distance(fs::directory_iterator(files), fs::directory_iterator());
            EXPECT_EQ(names, row.way == Way::InPlace ? 2u : 1u);
            EXPECT_TRUE(!fs::exists(journalSeen) || fs::is_empty(journalSeen));
        }
        // Some kills fall in the middle of a save; the outcome of each is one whole file.
        EXPECT_GT(oldSeen, 0);
        fs::remove(path + ".link");
    }
    SetSaveFault(nullptr);
    SetSaveJournalDir({});
    fs::remove_all(dir);
}
