// JEDEC and POF files of a 1,000,000-fuse map, beside binary files of the same number of bytes
// written and read through the same store: the time per run is what to compare.
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/Jedec.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/Pof.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Times writing and reading one random fuse map in two formats, and binary files of equal length
// as a yardstick. The first call of Bench() fills the map and writes map.jed and map.pof; the read
// benchmarks load these and compare the result with the map. The binary benchmarks take their
// length from the same two files, so the set-up has to come before them, and each benchmark calls
// Bench() ahead of its loop.
constexpr uint32_t kFuses = 1000000;

struct Workbench {
    std::string dir;
    // One bit per fuse: 1,000,000 / 8 = 125,000 bytes, with no remainder.
    MemoryStore fuses{kFuses / 8, MemoryStore::Area::Bit, 0};

    Workbench()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zenta-fuse-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        // A fixed seed, so each run writes and reads the same fuses.
        std::mt19937 engine(7);
        for (auto& b : fuses.Memory())
            b = static_cast<uint8_t>(engine());
        // Addresses in this store count fuses, not bytes, so the last one is 999,999; the same
        // inclusive end is passed to the writers.
        fuses.description.chipEnd = kFuses - 1;
        FormatReport report;
        WriteJedecFile(File("map.jed"), fuses, 0, kFuses - 1, report);
        WritePofFile(File("map.pof"), fuses, 0, kFuses - 1, report);
    }
    ~Workbench()
    {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    size_t Size(const std::string& name) const
    {
        struct stat info {};
        // The size is 0 when the file cannot be examined.
        return ::stat(File(name).c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    }
};

Workbench& Bench()
{
    static Workbench bench;
    return bench;
}

void WriteJedec(benchmark::State& state)
{
    Workbench& b = Bench();
    FormatReport report;
    for (auto _ : state)
        WriteJedecFile(b.File("out.jed"), b.fuses, 0, kFuses - 1, report);
}

void ReadJedec(benchmark::State& state)
{
    Workbench& b = Bench();
    // Built with the same size, area and third argument as the map, so that the two memories can
    // be compared byte for byte below.
    MemoryStore store(kFuses / 8, MemoryStore::Area::Bit, 0);
    FormatReport report;
    for (auto _ : state)
        ReadJedecFile(::open(b.File("map.jed").c_str(), O_RDONLY), store, report);
    // Done after the loop and so not timed; it checks what the last read left.
    if (store.Memory() != b.fuses.Memory())
        state.SkipWithError("fuses read back differ");
}

void WritePof(benchmark::State& state)
{
    Workbench& b = Bench();
    FormatReport report;
    for (auto _ : state)
        WritePofFile(b.File("out.pof"), b.fuses, 0, kFuses - 1, report);
}

void ReadPof(benchmark::State& state)
{
    Workbench& b = Bench();
    MemoryStore store(kFuses / 8, MemoryStore::Area::Bit, 0);
    FormatReport report;
    for (auto _ : state)
        ReadPofFile(::open(b.File("map.pof").c_str(), O_RDONLY), store, report);
    if (store.Memory() != b.fuses.Memory())
        state.SkipWithError("fuses read back differ");
}

// A binary file as large as the fuse-map file named by the argument (0 JEDEC, 1 POF).
void WriteBinarySameBytes(benchmark::State& state)
{
    Workbench& b = Bench();
    const size_t bytes = b.Size(state.range(0) == 0 ? "map.jed" : "map.pof");
    // The store is not filled with the map, since only the number of bytes matters for this
    // comparison.
    MemoryStore store(bytes);
    FormatReport report;
    for (auto _ : state)
        WriteBinaryFile(b.File("out.bin"), store, 0, static_cast<uint32_t>(bytes - 1), report);
}

void ReadBinarySameBytes(benchmark::State& state)
{
    Workbench& b = Bench();
    const size_t bytes = b.Size(state.range(0) == 0 ? "map.jed" : "map.pof");
    MemoryStore store(bytes);
    FormatReport report;
    // The input is written before the loop, so only the reading is timed.
    WriteBinaryFile(b.File("in.bin"), store, 0, static_cast<uint32_t>(bytes - 1), report);
    for (auto _ : state)
        ReadBinaryFile(::open(b.File("in.bin").c_str(), O_RDONLY), store, report, 0);
}

BENCHMARK(WriteJedec)->Unit(benchmark::kMillisecond);
// The argument has to match the format registered just before it: 0 after JEDEC, 1 after POF. Each
// pair of rows then handles the same number of bytes, and their times can be compared directly.
BENCHMARK(WriteBinarySameBytes)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadJedec)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinarySameBytes)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePof)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinarySameBytes)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPof)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinarySameBytes)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
