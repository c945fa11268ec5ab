// Large saves killed at random points, with a temporary file and in place: after the next start
// the file is the old one or the new one, whole, and nothing else is left beside it.
#include "common/FileSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    SetSaveJournalDir(journal.string());
    const std::string path = (files / "big.hex").string();
    const std::string oldText = Pattern('o', 3 << 19);
    const std::string newText = Pattern('n', 1 << 20);
    std::mt19937 random(12345);
    enum { Unnamed, Named, InPlace };
    int oldSeen = 0, newSeen = 0;
    for (int way : {Unnamed, Named, InPlace}) {
        SCOPED_TRACE(way);
        SetSaveFault([way](SaveStep step, const std::string&, uint64_t, size_t) {
            return way == Named && step == SaveStep::Create ? EOPNOTSUPP : 0;
        });
        std::ofstream(path, std::ios::binary | std::ios::trunc) << oldText;
        if (way == InPlace)
            fs::create_hard_link(path, path + ".link");
        // How long a whole save takes here: the kills fall within it, and a little after.
        auto start = std::chrono::steady_clock::now();
        Save(path, newText);
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        for (int trial = 0; trial < 8; ++trial) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << oldText;
            std::uniform_int_distribution<long> delay(0, whole.count() * 5 / 4);
            pid_t pid = fork();
            if (pid == 0) {
                Save(path, newText);
                _exit(0);
            }
            ASSERT_GT(pid, 0);
            usleep(static_cast<useconds_t>(delay(random)));
            kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            RecoverInterruptedSaves();
            const std::string now = Read(path);
            EXPECT_TRUE(now == oldText || now == newText) << "torn: " << now.size() << " bytes";
            (now == oldText ? oldSeen : newSeen) += 1;
            size_t names = std::distance(fs::directory_iterator(files), fs::directory_iterator());
            EXPECT_EQ(names, way == InPlace ? 2u : 1u);
            EXPECT_TRUE(fs::is_empty(journal));
        }
        fs::remove(path + ".link");
    }
    SetSaveFault(nullptr);
    SetSaveJournalDir({});
    fs::remove_all(dir);
    // Some kills fall in the middle of a save; the outcome of each is one whole file.
    EXPECT_GT(oldSeen, 0);
}
