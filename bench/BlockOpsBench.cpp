// The memory-block operations over a 256 MB sub-level against memset, memcpy, memcmp, a summing
// loop, memmem and memchr over the same number of bytes, and the paint of a dump window over
// such a sub-level.
#include "buffers/blockops/BlockOps.h"
#include "buffers/dump/DumpWindow.h"
#include "common/GlobalMemBlock.h"
#include "frame/window/WindowKinds.h"
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"
#include "programmer/KernelData.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSize = GlobalMemBlock::kMaxPages * GlobalMemBlock::kPageSize;

struct Setup {
    std::vector<std::unique_ptr<AREA>> areas;
    std::unique_ptr<ChipZENTA> chip;
    std::unique_ptr<uint8_t[]> plain[2];

    Setup()
    {
        for (int i = 0; i < 2; ++i) {
            auto a = std::make_unique<AREA>();
            a->size.value = kSize;
            a->defaultSize.value = kSize;
            a->unit.value = UnitByte;
            a->defaultUnit.value = UnitByte;
            AreaList().push_back(a.get());
            areas.push_back(std::move(a));
        }
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
        chip = std::make_unique<ChipZENTA>();
        SetTheChip(chip.get());
        for (int i = 0; i < 2; ++i) {
            plain[i].reset(new uint8_t[kSize]);
            std::memset(plain[i].get(), i + 1, kSize);
        }
        // Source and destination hold the same bytes, so that compares run to the end.
        BufferList()[0]->subLevels[0]->memory->Fill(1, 0x11);
        BufferList()[0]->subLevels[1]->memory->Fill(1, 0x11);
    }
    BlockSpace Space(int level) { return SpaceOfSubLevel(*BufferList()[0]->subLevels[static_cast<size_t>(level)]); }
};

Setup& S()
{
    static Setup setup;
    return setup;
}

void Bytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

const uint32_t kLast = kSize - 1;

void BM_Memset(benchmark::State& state)
{
    uint8_t* dst = S().plain[0].get();
    for (auto _ : state) {
        std::memset(dst, 0x55, kSize);
        benchmark::ClobberMemory();
    }
    Bytes(state);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

void BM_BlockFill(benchmark::State& state)
{
    BlockSpace s = S().Space(1);
    const std::vector<uint32_t> values = {0x55, 0xAA, 0x12};
    for (auto _ : state) {
        BlockFill(s, 0, kLast, values);
        benchmark::ClobberMemory();
    }
    Bytes(state);
    BlockFill(s, 0, kLast, std::vector<uint32_t>{0x11});
}
BENCHMARK(BM_BlockFill)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state)
{
    for (auto _ : state) {
        std::memcpy(S().plain[1].get(), S().plain[0].get(), kSize);
        benchmark::ClobberMemory();
    }
    Bytes(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BlockTransform(benchmark::State& state)
{
    const auto op = static_cast<BlockOp>(state.range(0));
    BlockSpace a = S().Space(0), b = S().Space(1);
    for (auto _ : state) {
        BlockTransform(op, 0x0F, a, 0, kLast, b, 0);
        benchmark::ClobberMemory();
    }
    Bytes(state);
    BlockTransform(BlockOp::Copy, 0, a, 0, kLast, b, 0);
}
// Copy, Invert, AND, OR, XOR.
BENCHMARK(BM_BlockTransform)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Memcmp(benchmark::State& state)
{
    std::memcpy(S().plain[1].get(), S().plain[0].get(), kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(S().plain[0].get(), S().plain[1].get(), kSize));
    Bytes(state);
}
BENCHMARK(BM_Memcmp)->Unit(benchmark::kMillisecond);

void BM_BlockCompare(benchmark::State& state)
{
    BlockSpace a = S().Space(0), b = S().Space(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockCompare(a, 0, kLast, b, 0));
    Bytes(state);
}
BENCHMARK(BM_BlockCompare)->Unit(benchmark::kMillisecond);

// A plain summing loop over as many bytes as the sub-level holds, of the same value.
void BM_SumLoop(benchmark::State& state)
{
    uint8_t* bytes = S().plain[0].get();
    std::memset(bytes, 0x11, kSize);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kSize; ++i)
            sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
    Bytes(state);
}
BENCHMARK(BM_SumLoop)->Unit(benchmark::kMillisecond);

void BM_BlockChecksum(benchmark::State& state)
{
    BlockSpace a = S().Space(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockChecksum(a, 0, kLast));
    Bytes(state);
}
BENCHMARK(BM_BlockChecksum)->Unit(benchmark::kMillisecond);

// The absent pattern of BM_BlockSearch in as many bytes of the same value.
void BM_Memmem(benchmark::State& state)
{
    uint8_t* bytes = S().plain[0].get();
    std::memset(bytes, 0x11, kSize);
    const uint8_t pattern[] = {0x12, 0x34, 0x56, 0x78};
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(bytes, kSize, pattern, sizeof pattern));
    Bytes(state);
}
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);

// The first byte of that pattern, which the search looks for first.
void BM_Memchr(benchmark::State& state)
{
    uint8_t* bytes = S().plain[0].get();
    std::memset(bytes, 0x11, kSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(bytes, 0x12, kSize));
    Bytes(state);
}
BENCHMARK(BM_Memchr)->Unit(benchmark::kMillisecond);

void BM_BlockSearch(benchmark::State& state)
{
    BlockSpace a = S().Space(0);
    // Absent: the whole sub-level is searched.
    const std::vector<uint32_t> pattern = {0x12, 0x34, 0x56, 0x78};
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockSearch(a, 0, kLast, pattern));
    Bytes(state);
}
BENCHMARK(BM_BlockSearch)->Unit(benchmark::kMillisecond);

// The kind's default window (argument 0) and one 1000 pixels tall.
void BM_DumpWindowPaint(benchmark::State& state)
{
    S();
    if (!GetWindowKindDescr(DumpWindowKind))
        RegisterDumpWindow();
    DumpWindow window(GetWindowKindDescr(DumpWindowKind));
    if (state.range(0))
        window.resize(800, 1000);
    window.show();
    window.model.StartAddrVal = kSize / 2;
    window.PaintOffscreen(window.viewport()->rect()); // the checksum is summed once
    for (auto _ : state)
        benchmark::DoNotOptimize(window.PaintOffscreen(window.viewport()->rect()));
    state.counters["rows"] = window.model.rows;
}
BENCHMARK(BM_DumpWindowPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rows' texts alone, without the drawing.
void BM_DumpRowTexts(benchmark::State& state)
{
    S();
    DumpModel model;
    model.rows = 69;
    model.Layout(97);
    model.StartAddrVal = kSize / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.RowTexts());
}
BENCHMARK(BM_DumpRowTexts)->Unit(benchmark::kMicrosecond);

// The peer of the tall paint: the same rows drawn as text a row at a time with Qt's text drawing
// (fill the row, draw its text), the way the window painted before it drew from its cells.
void BM_DumpRowsAsText(benchmark::State& state)
{
    S();
    if (!GetWindowKindDescr(DumpWindowKind))
        RegisterDumpWindow();
    DumpWindow window(GetWindowKindDescr(DumpWindowKind));
    window.resize(800, 1000);
    window.show();
    window.model.StartAddrVal = kSize / 2;
    window.PaintOffscreen(window.viewport()->rect());
    QPixmap picture(window.viewport()->size());
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter dc(&picture);
        dc.setFont(window.font);
        dc.setBackground(Qt::white);
        dc.setBackgroundMode(Qt::OpaqueMode);
        const QFontMetrics fm(dc.font());
        const std::vector<std::string> rows = window.model.RowTexts();
        for (uint32_t r = 0; r < rows.size(); ++r) {
            const QString text = QString::fromLatin1(rows[r].c_str());
            const int y = window.grid.CellY(r);
            dc.fillRect(QRect(window.grid.CellX(0), y, picture.width(), fm.height()), Qt::white);
            dc.drawText(QPoint(window.grid.CellX(0), y + fm.ascent()), text);
        }
    }
    state.counters["rows"] = window.model.rows;
}
BENCHMARK(BM_DumpRowsAsText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
