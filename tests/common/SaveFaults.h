// Makes each step of a save fail in turn, in each way a file is saved, and checks that the old
// file stays whole and the failure was reported, or that the new file is whole and nothing was.
#pragma once

#include "common/FileSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace savefaults {

// What a save path answered: whether it says the file was saved, and how many messages it showed.
struct Outcome {
    bool saved = false;
    int messages = 0;
};
using SaveAction = std::function<Outcome(const std::string& path)>;

enum class Way { Unnamed, Named, InPlace };

struct Injection {
    Way way = Way::Unnamed;
    SaveStep step = SaveStep::Write;
    int n = 0; // 0: none
    int error = 0;
    std::array<int, 6> seen{}; // by step
};

inline Injection& Current()
{
    static Injection injection;
    return injection;
}

inline int Inject(SaveStep step, const std::string&, uint64_t, size_t)
{
    Injection& i = Current();
    if (step == SaveStep::Create && i.way == Way::Named)
        return EOPNOTSUPP;
    int count = ++i.seen[static_cast<size_t>(step)];
    return step == i.step && count == i.n ? i.error : 0;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The directory of the file holds what the test put there; the journal is its own. The file
// holds old when a trial starts; save writes the file's new contents (the same every time).
inline void CheckEveryFault(const std::string& file, const std::string& old, const SaveAction& save)
{
    namespace fs = std::filesystem;
    const std::string dir = fs::path(file).parent_path().string();
    const std::string link = file + ".link";
    const fs::path journal = fs::temp_directory_path() / ("zenta-fault-journal-" + std::to_string(getpid()));
    fs::remove_all(journal);
    fs::create_directories(journal);
    fs::permissions(journal, fs::perms::owner_all);
    SetSaveJournalDir(journal.string());
    auto fresh = [&] {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << old;
    };
    int trials = 0;
    for (Way way : {Way::Unnamed, Way::Named, Way::InPlace}) {
        SCOPED_TRACE(way == Way::Unnamed ? "unnamed temporary" : way == Way::Named ? "named temporary" : "in place");
        fresh();
        if (way == Way::InPlace) {
            ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
        }
        const std::vector<std::string> names = Listing(dir);
        // A clean save: its contents, and how many of each step it takes.
        Current() = Injection{way};
        SetSaveFault(&Inject);
        Outcome clean = save(file);
        const std::array<int, 6> steps = Current().seen;
        ASSERT_TRUE(clean.saved);
        ASSERT_EQ(clean.messages, 0);
        const std::string saved = ReadFile(file);
        ASSERT_NE(saved, old);
        for (SaveStep step : {SaveStep::Write, SaveStep::Flush, SaveStep::Sync, SaveStep::Rename}) {
            for (int n = 1; n <= steps[static_cast<size_t>(step)]; ++n) {
                for (int error : {ENOSPC, EIO}) {
                    SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + " #" + std::to_string(n) +
                                 " errno " + std::to_string(error));
                    fresh();
                    Current() = Injection{way, step, n, error};
                    Outcome outcome = save(file);
                    ++trials;
                    const std::string now = ReadFile(file);
                    if (outcome.saved) {
                        EXPECT_EQ(now, saved);
                        EXPECT_EQ(outcome.messages, 0);
                    } else {
                        EXPECT_EQ(now, old);
                        EXPECT_GE(outcome.messages, 1);
                    }
                    EXPECT_EQ(Listing(dir), names);
                    EXPECT_TRUE(fs::is_empty(journal));
                }
            }
        }
        SetSaveFault(nullptr);
        if (way == Way::InPlace)
            fs::remove(link);
    }
    EXPECT_GT(trials, 0);
    SetSaveJournalDir({});
    fs::remove_all(journal);
}

} // namespace savefaults
