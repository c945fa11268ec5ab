// Load and save of a 64 MB image as Intel HEX, Motorola S and binary, beside srec_cat
// converting the same files; every rate is MB/s of file text (of file bytes for binary).
#include "buffers/formats/Binary.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/MemoryStore.h"
#include "buffers/formats/MotorolaS.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Measures how fast a large image is written and read in three file formats, with an external
// converter and plain file reads for comparison. The first call of Bench() builds one random image
// and writes it in each format; the load benchmarks read those files, while the save benchmarks
// write separate output files from the same image. Each benchmark calls Bench() before its timed
// loop, which keeps the set-up out of the result. After the loop, Rate turns the size of the file
// concerned into MB/s, and our load benchmarks also compare the store with the image.
extern char** environ;

namespace {

// 67,108,864 bytes. The writers take an inclusive last address, hence kImageBytes - 1 in the
// calls.
constexpr size_t kImageBytes = 64u << 20;

// The image, and a directory of files written once and shared by all the benchmarks.
struct Workbench {
    std::string dir;
    MemoryStore image{kImageBytes};

    Workbench()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string; on
        // success it holds the name of the new directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "zenta-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        // The fixed seed gives the same image in every run, so rates of different runs compare the
        // same data.
        std::mt19937_64 engine(42);
        auto* words = reinterpret_cast<uint64_t*>(image.Memory().data());
        // Fills eight bytes at a time: 8,388,608 words cover the image with no remainder.
        for (size_t i = 0; i < kImageBytes / 8; ++i)
            words[i] = engine();
        FormatReport report;
        // The image goes far beyond the 64 KB that the 16-bit address of an Intel HEX data record
        // can reach. SaveIntelHex passes the same option, so both files have the same form.
        WriteIntelHexFile(File("image.hex"), image, 0, kImageBytes - 1, {.extended = true}, report);
        WriteMotorolaSFile(File("image.s"), image, 0, kImageBytes - 1, report);
        WriteBinaryFile(File("image.bin"), image, 0, kImageBytes - 1, report);
    }
    ~Workbench()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }
};

Workbench& Bench()
{
    static Workbench bench;
    return bench;
}

double FileBytes(const std::string& path)
{
    struct stat info {};
    // A file that cannot be examined counts as 0 bytes, which shows as a rate of 0.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0;
}

void Rate(benchmark::State& state, double bytesPerRun)
{
    // The library multiplies the value by the number of iterations and divides by the time, so
    // callers pass the bytes of one run. MB is 1,000,000 bytes: the binary image counts as about
    // 67.1 MB, and a run of 0.1 s gives about 671 MB/s.
    state.counters["MB/s"] = benchmark::Counter(bytesPerRun / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

int RunSrecCat(std::vector<std::string> args)
{
    // Inserted before the pointers are collected, because the insertion moves the strings. The
    // full path is needed, as posix_spawn does not search PATH.
    args.insert(args.begin(), "/usr/bin/srec_cat");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number, not -1, so anything but 0 means that no process was
    // started.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which SrecCat treats as a failure
    // like any other nonzero code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ours.

void SaveIntelHex(benchmark::State& state)
{
    Workbench& b = Bench();
    FormatReport report;
    for (auto _ : state)
        WriteIntelHexFile(b.File("out.hex"), b.image, 0, kImageBytes - 1, {.extended = true}, report);
    // Measured after the loop, when the output file has been written.
    Rate(state, FileBytes(b.File("out.hex")));
}

void LoadIntelHex(benchmark::State& state)
{
    Workbench& b = Bench();
    // One store serves all the iterations, so its allocation is not timed.
    MemoryStore store(kImageBytes);
    FormatReport report;
    for (auto _ : state)
        ReadIntelHexFile(::open(b.File("image.hex").c_str(), O_RDONLY), store, report);
    // Compared once, outside the timing, so the check covers what the last load left in the store.
    if (store.Memory() != b.image.Memory())
        state.SkipWithError("image read back differs");
    Rate(state, FileBytes(b.File("image.hex")));
}

void SaveMotorolaS(benchmark::State& state)
{
    Workbench& b = Bench();
    FormatReport report;
    for (auto _ : state)
        WriteMotorolaSFile(b.File("out.s"), b.image, 0, kImageBytes - 1, report);
    Rate(state, FileBytes(b.File("out.s")));
}

void LoadMotorolaS(benchmark::State& state)
{
    Workbench& b = Bench();
    MemoryStore store(kImageBytes);
    FormatReport report;
    for (auto _ : state)
        ReadMotorolaSFile(::open(b.File("image.s").c_str(), O_RDONLY), store, report);
    if (store.Memory() != b.image.Memory())
        state.SkipWithError("image read back differs");
    Rate(state, FileBytes(b.File("image.s")));
}

void SaveBinary(benchmark::State& state)
{
    Workbench& b = Bench();
    FormatReport report;
    for (auto _ : state)
        WriteBinaryFile(b.File("out.bin"), b.image, 0, kImageBytes - 1, report);
    Rate(state, FileBytes(b.File("out.bin")));
}

void LoadBinary(benchmark::State& state)
{
    Workbench& b = Bench();
    MemoryStore store(kImageBytes);
    FormatReport report;
    for (auto _ : state)
        ReadBinaryFile(::open(b.File("image.bin").c_str(), O_RDONLY), store, report, 0);
    if (store.Memory() != b.image.Memory())
        state.SkipWithError("image read back differs");
    Rate(state, FileBytes(b.File("image.bin")));
}

// The floor for a binary load: reading the file in the same chunks and doing nothing else.
void ReadFileOnly(benchmark::State& state)
{
    Workbench& b = Bench();
    std::vector<char> chunk(kBinaryChunkBytes);
    for (auto _ : state) {
        int fd = ::open(b.File("image.bin").c_str(), O_RDONLY);
        // read gives 0 at the end of the file and -1 on an error; both end the loop.
        while (::read(fd, chunk.data(), chunk.size()) > 0)
            benchmark::DoNotOptimize(chunk.data());
        ::close(fd);
    }
    Rate(state, FileBytes(b.File("image.bin")));
}

// Reading the file into memory as a whole, with one call, the way a loader without a store would.
void ReadFileWhole(benchmark::State& state)
{
    Workbench& b = Bench();
    // The vector zeroes its memory here, so the first touch of its pages is not part of the
    // timing.
    std::vector<char> whole(kImageBytes);
    for (auto _ : state) {
        int fd = ::open(b.File("image.bin").c_str(), O_RDONLY);
        size_t got = 0;
        // read may return fewer bytes than asked for, so the rest is requested until the buffer is
        // full, the file ends or an error occurs.
        while (got < whole.size()) {
            ssize_t n = ::read(fd, whole.data() + got, whole.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(whole.data());
        ::close(fd);
    }
    Rate(state, FileBytes(b.File("image.bin")));
}

// srec_cat on the same files: loading converts a text file to an image, saving the image to text.

void SrecCat(benchmark::State& state, std::vector<std::string> args, const std::string& textFile)
{
    Bench();
    for (auto _ : state) {
        if (RunSrecCat(args) != 0)
            state.SkipWithError("srec_cat failed");
    }
    // When saving, textFile is the converter's own output, so its size is known only after the
    // loop.
    Rate(state, FileBytes(textFile));
}

void SrecCatLoadIntelHex(benchmark::State& state)
{
    Workbench& b = Bench();
    SrecCat(state, {b.File("image.hex"), "-intel", "-o", b.File("peer.bin"), "-binary"}, b.File("image.hex"));
}

void SrecCatSaveIntelHex(benchmark::State& state)
{
    Workbench& b = Bench();
    SrecCat(state, {b.File("image.bin"), "-binary", "-o", b.File("peer.hex"), "-intel"}, b.File("peer.hex"));
}

void SrecCatLoadMotorolaS(benchmark::State& state)
{
    Workbench& b = Bench();
    SrecCat(state, {b.File("image.s"), "-motorola", "-o", b.File("peer.bin"), "-binary"}, b.File("image.s"));
}

void SrecCatSaveMotorolaS(benchmark::State& state)
{
    Workbench& b = Bench();
    SrecCat(state, {b.File("image.bin"), "-binary", "-o", b.File("peer.s"), "-motorola"}, b.File("peer.s"));
}

void SrecCatBinary(benchmark::State& state)
{
    Workbench& b = Bench();
    SrecCat(state, {b.File("image.bin"), "-binary", "-o", b.File("peer.bin"), "-binary"}, b.File("image.bin"));
}

} // namespace

// Wall-clock time counts waiting for the disk as well as processor time.
#define FORMAT_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()
// The converter works in a child process, whose processor time is not charged to this one, so
// wall-clock time is essential here. One iteration is a single conversion.
#define PEER_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

// Benchmarks run in the order of registration, which puts each peer's rows right after ours for
// the same format.
FORMAT_BENCH(SaveIntelHex);
FORMAT_BENCH(LoadIntelHex);
PEER_BENCH(SrecCatSaveIntelHex);
PEER_BENCH(SrecCatLoadIntelHex);
FORMAT_BENCH(SaveMotorolaS);
FORMAT_BENCH(LoadMotorolaS);
PEER_BENCH(SrecCatSaveMotorolaS);
PEER_BENCH(SrecCatLoadMotorolaS);
FORMAT_BENCH(SaveBinary);
FORMAT_BENCH(LoadBinary);
FORMAT_BENCH(ReadFileOnly);
FORMAT_BENCH(ReadFileWhole);
PEER_BENCH(SrecCatBinary);

BENCHMARK_MAIN();
