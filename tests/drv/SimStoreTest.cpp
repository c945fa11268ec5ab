// Simulated chips' files: saved through a new temporary file of their own, never through a link
// that someone put in a shared directory.
#include "drv/Internal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SimStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zenta-simstore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        sim_ = root_ / "SIM";
        fs::create_directory(sim_);
        const char* old = std::getenv("ZENTA_SIM_DIR");
        oldSimDir_ = old ? old : "";
        hadSimDir_ = old != nullptr;
        ::setenv("ZENTA_SIM_DIR", sim_.c_str(), 1);
        driver_.manufacturer = "Maker";
        driver_.device = "Chip";
        area_.tag = "code";
        area_.defaultUnit.SetValue(UnitByte);
        area_.defaultSize.SetValue(4);
        area_.blank.SetValue(0xFF);
    }
    void TearDown() override
    {
        if (hadSimDir_)
            ::setenv("ZENTA_SIM_DIR", oldSimDir_.c_str(), 1);
        else
            ::unsetenv("ZENTA_SIM_DIR");
        fs::remove_all(root_);
    }

    fs::path root_;
    fs::path sim_;
    std::string oldSimDir_;
    bool hadSimDir_ = false;
    DRIVER driver_;
    AREA area_;
};

TEST_F(SimStoreTest, AChipIsSavedWithoutWritingThroughPlantedLinks)
{
    const std::string chip = zml::SimFilePath(driver_, area_);
    ASSERT_EQ(fs::path(chip).parent_path(), sim_);
    const fs::path victim = root_ / "victim.txt";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"nothing planted", [] {}},
        {"a link under the temporary name of this process",
         [&] { fs::create_symlink(victim, chip + ".tmp" + std::to_string(::getpid())); }},
        {"the chip's file a link", [&] { fs::create_symlink(victim, chip); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(victim, std::ios::binary) << "keep me";
        c.plant();
        std::set<std::string> before;
        for (const auto& e : fs::directory_iterator(sim_))
            before.insert(e.path().filename().string());

        std::string error;
        ASSERT_TRUE(zml::SaveSimImage(driver_, area_, {1, 2, 3, 4}, error)) << error;
        EXPECT_EQ(Read(victim), "keep me");
        EXPECT_FALSE(fs::is_symlink(chip));
        EXPECT_EQ(zml::LoadSimImage(driver_, area_), (std::vector<uint8_t>{1, 2, 3, 4}));
        before.insert(fs::path(chip).filename().string());
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(sim_))
            after.insert(e.path().filename().string());
        EXPECT_EQ(after, before);
        for (const auto& e : fs::directory_iterator(sim_))
            fs::remove(e.path());
    }
}

// A temporary file as a writer makes it, its lock held by a child process until it is told to
// end, or given up at once when holdIt is false (a writer killed before its rename).
class ChildWriter {
public:
    ChildWriter(const std::string& path, bool holdIt)
    {
        int ready[2], quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            const bool ok = fd >= 0 && ::write(fd, "part", 4) == 4 && ::flock(fd, LOCK_EX) == 0;
            char c = ok ? '1' : '0';
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(1);
            if (holdIt && ::read(quit[0], &c, 1) < 0)
                ::_exit(1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        quit_ = quit[1];
        char c = '0';
        made_ = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
        if (!holdIt)
            End();
    }
    ~ChildWriter() { End(); }
    bool Made() const { return made_; }
    void End()
    {
        if (quit_ >= 0)
            ::close(quit_);
        quit_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int quit_ = -1;
    bool made_ = false;
};

// A save cut short leaves its temporary file; the next time the chip is opened, those of its
// files whose writer is gone go, and nothing else does: not a file a live writer holds (in
// another process or in this one), not another chip's, not a name that is no temporary name,
// not a link or a directory.
TEST_F(SimStoreTest, OpeningAChipRemovesOnlyItsTemporaryFilesWhoseWriterIsGone)
{
    const std::string chip = zml::SimFilePath(driver_, area_);
    std::string error;
    ASSERT_TRUE(zml::SaveSimImage(driver_, area_, {1, 2, 3, 4}, error)) << error;
    const std::string id = "0123456789abcdef0123456789abcdef";
    const auto temp = [&](char last) { return chip + ".~" + id.substr(0, 31) + last; };

    ChildWriter gone(temp('0'), false);
    ASSERT_TRUE(gone.Made());
    std::ofstream(temp('1'), std::ios::binary) << "left before writers held a lock";
    ChildWriter alive(temp('2'), true);
    ASSERT_TRUE(alive.Made());
    const int own = ::open(temp('3').c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(own, 0);
    ASSERT_EQ(::flock(own, LOCK_EX), 0);
    const std::string other = (sim_ / "Maker_Chip_data.bin.~").string() + id;
    const std::set<std::string> kept = {
        temp('2'),
        temp('3'),
        other,
        chip,
        chip + ".~" + id.substr(0, 30),              // too short for a temporary name
        chip + ".~0123456789ABCDEF0123456789ABCDEF", // capital digits: not one of ours
        temp('4'),                                   // a directory
        temp('5'),                                   // a link
        (sim_ / "notes.txt").string(),
    };
    std::ofstream(other, std::ios::binary) << "another chip's";
    std::ofstream(chip + ".~" + id.substr(0, 30), std::ios::binary) << "x";
    std::ofstream(chip + ".~0123456789ABCDEF0123456789ABCDEF", std::ios::binary) << "x";
    fs::create_directory(temp('4'));
    std::ofstream(root_ / "target.txt", std::ios::binary) << "keep me";
    fs::create_symlink(root_ / "target.txt", temp('5'));
    std::ofstream(sim_ / "notes.txt", std::ios::binary) << "notes";

    EXPECT_EQ(zml::LoadSimImage(driver_, area_), (std::vector<uint8_t>{1, 2, 3, 4}));
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(sim_))
        after.insert(e.path().string());
    EXPECT_EQ(after, kept);
    EXPECT_EQ(Read(root_ / "target.txt"), "keep me");

    // Once their writers are gone, the next opening takes them too; saves go on as before.
    alive.End();
    ::close(own);
    ASSERT_TRUE(zml::SaveSimImage(driver_, area_, {5, 6, 7, 8}, error)) << error;
    EXPECT_EQ(zml::LoadSimImage(driver_, area_), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_FALSE(fs::exists(temp('2')));
    EXPECT_FALSE(fs::exists(temp('3')));
    EXPECT_TRUE(fs::exists(other));
}

} // namespace
