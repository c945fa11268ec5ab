// Feeds every file of a target's corpus to its entry, as libFuzzer would, in a normal build:
// a crash that was mended stays mended without clang. Usage: fuzz_replay <target> <file or dir>...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReplayTargets.inc"
#include "fuzz/FuzzSupport.h"
#include "platform/Directories.h"

namespace {

int Replay(int (*entry)(const uint8_t*, size_t), const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that a read past its end is seen by the sanitizer.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return entry(data.empty() ? nullptr : data.data(), data.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus file or directory>...\n", argv[0]);
        return 2;
    }
    int (*entry)(const uint8_t*, size_t) = nullptr;
    for (const ReplayTarget& t : kReplayTargets)
        if (std::strcmp(t.name, argv[1]) == 0)
            entry = t.entry;
    if (!entry) {
        std::fprintf(stderr, "no fuzz target '%s'\n", argv[1]);
        return 2;
    }
    // A script may switch the trace log on, which goes into the directory the program started in:
    // a replay's own, never the program directory it runs in.
    SetStartupDir(fuzz::ScratchDir());
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(path))
                if (e.is_regular_file()) {
                    Replay(entry, e.path());
                    ++count;
                }
        } else {
            Replay(entry, path);
            ++count;
        }
    }
    // An empty corpus replays the empty input, which every reader must take too.
    if (count == 0)
        Replay(entry, std::filesystem::path("/dev/null"));
    std::printf("%s: %zu inputs replayed\n", argv[1], count);
    return 0;
}
