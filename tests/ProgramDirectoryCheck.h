// The tests run in the program directory, where the program writes its session, desktop, options,
// histories, colour schemes, logs and per-device options by design. A test leaves it as it found
// it: whatever a test adds, changes or removes there fails that test, so that no later test starts
// from what an earlier one left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace program_directory_check {

namespace fs = std::filesystem;

// Every entry below the directory, each with its kind and, for a file, its size and modification
// time. A directory's own time is left out: a file made and removed again leaves it as it was.
using Listing = std::map<std::string, std::string>;

inline void ListInto(const fs::path& dir, const std::string& prefix, Listing& listing)
{
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = prefix + it->path().filename().string();
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        if (statError)
            continue; // gone while it was read
        if (fs::is_directory(status)) {
            listing[name + "/"] = "directory";
            ListInto(it->path(), name + "/", listing);
        } else if (fs::is_regular_file(status)) {
            const auto size = it->file_size(statError);
            const auto time = it->last_write_time(statError);
            if (statError)
                continue;
            listing[name] = std::to_string(size) + " bytes, time " + std::to_string(time.time_since_epoch().count());
        } else {
            listing[name] = "other";
        }
    }
}

inline Listing List(const fs::path& dir)
{
    Listing listing;
    ListInto(dir, "", listing);
    return listing;
}

// What differs between two listings, one entry a line; empty when nothing does.
inline std::string Differences(const Listing& before, const Listing& after)
{
    std::string text;
    for (const auto& [name, what] : after) {
        auto was = before.find(name);
        if (was == before.end())
            text += "  left behind: " + name + "\n";
        else if (was->second != what)
            text += "  changed: " + name + " (" + was->second + " -> " + what + ")\n";
    }
    for (const auto& [name, what] : before)
        if (!after.count(name))
            text += "  removed: " + name + "\n";
    return text;
}

inline fs::path TheProgramDirectory()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : exe.parent_path();
}

inline std::string Advice(const fs::path& dir)
{
    return "The program directory " + dir.string() +
           " is not as the test found it:\n%s"
           "A test that starts the program or writes its files runs in a scratch directory of its own "
           "(tests/app/ScratchDirectory.h) and points the program directory there where it writes into it.";
}

// Compares the program directory after each test with what it held when the test started; a
// difference fails that test.
class Listener : public testing::EmptyTestEventListener {
public:
    explicit Listener(fs::path dir) : dir_(std::move(dir)) {}

    void OnTestStart(const testing::TestInfo&) override { before_ = List(dir_); }

    void OnTestEnd(const testing::TestInfo&) override
    {
        const std::string differences = Differences(before_, List(dir_));
        if (differences.empty())
            return;
        std::string message = Advice(dir_);
        message.replace(message.find("%s"), 2, differences);
        ADD_FAILURE() << message;
    }

private:
    fs::path dir_;
    Listing before_;
};

} // namespace program_directory_check
