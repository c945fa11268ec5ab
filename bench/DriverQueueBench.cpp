// The driver request queue: requests served per second, an operation that posts nothing, 4 MB of
// pages through the queue against a direct copy, and program plus verify of a 4 MB area through
// the whole path against the same work done directly. Wall time: the work runs on two threads.
#include "drv/Drv.h"
#include "platform/Directories.h"
#include "programmer/driver/DriverBufferAccess.h"
#include "programmer/driver/DriverThread.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace {

constexpr uint32_t kImage = 4u << 20;

// The argument block handed to the worker. PostNothing reads only count, PostPages only id and
// chip, so each benchmark leaves the other fields zero or null.
struct Posts {
    uint32_t count;
    uint16_t id;
    std::vector<uint8_t>* chip;
};

int PostNothing(void* block)
{
    auto* p = static_cast<Posts*>(block);
    DrvRequest& r = DriverRequest();
    // Only one request is outstanding at a time: the next is written after the answer to the last
    // has been read, so the shared request block can be reused.
    for (uint32_t i = 0; i < p->count; ++i) {
        r.code = ReqNothing;
        DRIVER::WriteFifo()->Write();
        DRIVER::ReadFifo()->WaitRead();
    }
    return 0;
}

// What a driver does to program from a buffer: ask for each page and copy it into the chip.
int PostPages(void* block)
{
    auto* p = static_cast<Posts*>(block);
    DrvRequest& r = DriverRequest();
    // The chip vector's size sets how many pages are asked for. It must match the sub-level's
    // size, because pageBytes from the answer, not the room left in the vector, decides how much
    // is copied.
    for (uint32_t at = 0; at < p->chip->size(); at += kDrvPageSize) {
        r.code = ReqPageAddress;
        r.pageId = p->id;
        r.pageAddress = at;
        DRIVER::WriteFifo()->Write();
        DRIVER::ReadFifo()->WaitRead();
        // A null page ends the operation with a nonzero result before anything is copied from it.
        if (!r.page)
            return 1;
        std::memcpy(p->chip->data() + at, r.page, r.pageBytes);
    }
    return 0;
}

void BM_QueueRoundTrip(benchmark::State& state)
{
    MemoryBufferAccess buffers;
    // With 10,000 requests per run, the cost of starting the worker is spread thinly, and the item
    // count is iterations times 10,000.
    Posts posts{10000, 0, nullptr};
    for (auto _ : state)
        RunDriverThread(&buffers, PostNothing, &posts);
    state.SetItemsProcessed(state.iterations() * posts.count);
}
BENCHMARK(BM_QueueRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// An operation that posts nothing: what starting the worker and seeing it end costs.
void BM_EmptyOperation(benchmark::State& state)
{
    MemoryBufferAccess buffers;
    Posts posts{0, 0, nullptr};
    for (auto _ : state)
        RunDriverThread(&buffers, PostNothing, &posts);
}
BENCHMARK(BM_EmptyOperation)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PagesThroughQueue(benchmark::State& state)
{
    MemoryBufferAccess buffers;
    buffers.SubLevel(0).assign(kImage, 0x5A);
    std::vector<uint8_t> chip(kImage);
    // id 0 selects sub-level 0, the one filled above.
    Posts posts{0, 0, &chip};
    for (auto _ : state) {
        RunDriverThread(&buffers, PostPages, &posts);
        benchmark::DoNotOptimize(chip.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kImage));
}
BENCHMARK(BM_PagesThroughQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PagesDirect(benchmark::State& state)
{
    MemoryBufferAccess buffers;
    buffers.SubLevel(0).assign(kImage, 0x5A);
    std::vector<uint8_t> chip(kImage);
    for (auto _ : state) {
        // Takes the same page steps as PostPages but calls LockPage on this thread, so the
        // difference between the two results is the cost of the queue and the worker.
        for (uint32_t at = 0; at < kImage; at += kDrvPageSize) {
            std::span<uint8_t> page = buffers.LockPage(0, at);
            std::memcpy(chip.data() + at, page.data(), page.size());
        }
        benchmark::DoNotOptimize(chip.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kImage));
}
BENCHMARK(BM_PagesDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4 MB double-word device of the sample modules, with its chip kept in a temporary directory.
class Flash {
public:
    Flash()
    {
        // The process id keeps simultaneous runs from sharing a chip file.
        dir_ = std::filesystem::temp_directory_path() / ("zenta-bench-" + std::to_string(::getpid()));
        setenv("ZENTA_SIM_DIR", dir_.c_str(), 1);
        Error e;
        ZML::DRIVER__SelectHardware(&e, 0, 0, "ZP48");
        module_ = ZML::LoadDriverModule((ProgramDir() + "DRIVERS/FLASH.DRV").c_str());
        // If the module did not load, the walk is skipped and driver_ stays null, which Ready()
        // reports. The walk has no early exit, so the last matching device would win.
        for (DevDescr* d = module_ ? ZML::CORE() : nullptr; d; d = d->next.GetValue())
            if (d->driver.GetValue()->device == "NOR32X1M")
                driver_ = d->driver.GetValue();
        buffers_.SubLevel(0).resize(kImage);
        // The byte counter wraps after 255, so each byte equals the low eight bits of its address:
        // the one at 0x123 is 0x23.
        std::iota(buffers_.SubLevel(0).begin(), buffers_.SubLevel(0).end(), uint8_t(0));
    }
    ~Flash()
    {
        // driver_ was taken from the loaded module's device list, so nothing may use it once the
        // module is freed.
        if (module_)
            ZML::FreeDriverModule(module_);
        std::filesystem::remove_all(dir_);
    }
    bool Ready() const { return driver_ != nullptr; }

    // Returns the first function of that kind, or null if the driver has none. It follows driver_
    // without a check, so call it only after Ready() has returned true.
    FunItem* Function(FunType kind)
    {
        for (FunItem* f = driver_->functions.GetValue()->first.GetValue(); f; f = f->next.GetValue())
            if (f->type.GetValue() == kind)
                return f;
        return nullptr;
    }
    bool Run(FunType kind)
    {
        FunDATA data;
        // The length counts double words, not bytes: 4,194,304 / 4 = 1,048,576.
        data.length = kImage / 4;
        Error e;
        RunFunItem(&buffers_, Function(kind), &e, &data);
        return e.status == 1;
    }
    std::string SimFile() const { return (dir_ / "Generic_NOR32X1M_Code.bin").string(); }
    std::vector<uint8_t>& Buffer() { return buffers_.SubLevel(0); }

private:
    std::filesystem::path dir_;
    ZML::ModuleHandle module_ = 0;
    DRIVER* driver_ = nullptr;
    MemoryBufferAccess buffers_;
};

void BM_ProgramVerifyThroughQueue(benchmark::State& state)
{
    Flash flash;
    if (!flash.Ready()) {
        state.SkipWithError("FLASH.DRV did not load");
        return;
    }
    // Verify runs only if programming succeeded. The same Flash serves all iterations, so the chip
    // is not created anew for each one.
    for (auto _ : state)
        if (!flash.Run(FunProgram) || !flash.Run(FunVerify))
            state.SkipWithError("program or verify failed");
    state.SetBytesProcessed(state.iterations() * int64_t(kImage));
}
BENCHMARK(BM_ProgramVerifyThroughQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same chip work without the queue: read the chip's file, program, write it back atomically,
// read it again and compare.
void BM_ProgramVerifyDirect(benchmark::State& state)
{
    // Used here for its buffer, its file path and the removal of the directory at the end; the
    // driver itself is never run.
    Flash flash;
    std::string path = flash.SimFile();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::vector<uint8_t>& buffer = flash.Buffer();
    auto load = [&] {
        // A missing file, as on the first pass, reads as a chip full of 0xFF, and a short one
        // leaves its tail at 0xFF.
        std::vector<uint8_t> chip(kImage, 0xFF);
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            size_t got = std::fread(chip.data(), 1, chip.size(), f);
            benchmark::DoNotOptimize(got);
            std::fclose(f);
        }
        return chip;
    };
    for (auto _ : state) {
        std::vector<uint8_t> chip = load();
        // Programming can only clear bits, hence the AND. An erased byte gives 0xFF & 0x23 = 0x23,
        // and a later pass gives 0x23 & 0x23 = 0x23, so repeated passes still verify without an
        // erase.
        for (size_t i = 0; i < chip.size(); ++i)
            chip[i] &= buffer[i];
        // The temporary file sits beside the target, on the same file system, so the rename can
        // replace the old file in one step.
        std::string temp = path + ".tmp";
        FILE* f = std::fopen(temp.c_str(), "wb");
        std::fwrite(chip.data(), 1, chip.size(), f);
        std::fclose(f);
        std::rename(temp.c_str(), path.c_str());
        std::vector<uint8_t> again = load();
        if (std::memcmp(again.data(), buffer.data(), kImage) != 0)
            state.SkipWithError("verify failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kImage));
}
BENCHMARK(BM_ProgramVerifyDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
