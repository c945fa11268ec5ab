// Paged memory at its largest size (4,094 pages) against memset and memcpy on the same bytes.
#include "common/GlobalMemBlock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Every whole-block benchmark below moves this same byte count, so their bytes-per-second figures
// compare directly.
constexpr uint32_t kSize = GlobalMemBlock::kMaxPages * GlobalMemBlock::kPageSize;

// Built on the first call, which each benchmark makes before its timed loop, and then shared: what
// one benchmark writes is still in the block when the next one starts.
GlobalMemBlock& Block()
{
    static GlobalMemBlock block(kSize);
    return block;
}

// Touched once, so that no run pays for first faults.
uint8_t* Plain(int which)
{
    // The index is not checked; only 0 (source, and the memset target) and 1 (destination) are
    // valid.
    static std::unique_ptr<uint8_t[]> buffers[2];
    if (!buffers[which]) {
        buffers[which].reset(new uint8_t[kSize]);
        // new[] leaves the bytes uninitialised, so this also gives the copies defined input: slot
        // 0 starts as all 1, slot 1 as all 2.
        std::memset(buffers[which].get(), which + 1, kSize);
    }
    return buffers[which].get();
}

void BM_BlockFill(benchmark::State& state)
{
    GlobalMemBlock& block = Block();
    auto unit = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        block.Fill(unit, 0x12345678);
        // Makes the compiler assume the memory is observed, so it cannot drop stores that nothing
        // reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_BlockFill)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Memset(benchmark::State& state)
{
    uint8_t* dst = Plain(0);
    for (auto _ : state) {
        // 0x78 is the low byte of the 0x12345678 passed to Fill above.
        std::memset(dst, 0x78, kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

void BM_BlockWrite(benchmark::State& state)
{
    GlobalMemBlock& block = Block();
    const uint8_t* src = Plain(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(block.Write(src, kSize, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_BlockWrite)->Unit(benchmark::kMillisecond);

void BM_BlockRead(benchmark::State& state)
{
    GlobalMemBlock& block = Block();
    uint8_t* dst = Plain(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(block.Read(dst, kSize, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_BlockRead)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state)
{
    const uint8_t* src = Plain(0);
    uint8_t* dst = Plain(1);
    for (auto _ : state) {
        std::memcpy(dst, src, kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Unit-sized accesses one after another through the block, as the file readers make them.
void BM_BlockRead4Sequential(benchmark::State& state)
{
    GlobalMemBlock& block = Block();
    // The loop covers 64 pages rather than the whole block, so the rate below is computed from
    // kSpan, not kSize.
    constexpr uint32_t kSpan = 64 * GlobalMemBlock::kPageSize;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t at = 0; at < kSpan; at += 4) {
            uint32_t v;
            block.Read(&v, 4, at);
            sum += v;
        }
        // Using the sum keeps the reads alive; it may wrap, which is well defined for unsigned
        // values.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSpan);
}
BENCHMARK(BM_BlockRead4Sequential)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
