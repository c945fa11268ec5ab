// A full-screen pane drawn through its off-screen picture, and the scroll arithmetic of a long list.
#include "frame/window/CellGrid.h"
#include "frame/window/PWindow.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class TextPane : public PWindow {
public:
    explicit TextPane(const WindowKindDescr* d) : PWindow(d)
    {
        for (int i = 0; i < 5000; ++i)
            lines.push_back("0x" + std::to_string(i * 16) + ":  00 11 22 33 44 55 66 77  88 99 AA BB CC DD EE FF");
    }
    // Rows count from the top of the window and last is inclusive. Adding StartItem turns a row
    // into a line index: with StartItem 3, row 0 draws lines[3]. Rows past the end of the list
    // draw nothing.
    void DrawContents(QPainter& dc, uint32_t first, uint32_t last) override
    {
        for (uint32_t row = first; row <= last && row < grid.visibleRows; ++row)
            if (grid.StartItem + row < lines.size())
                PutLine(dc, 0, row, lines[grid.StartItem + row].c_str(), row);
    }
    std::vector<std::string> lines;
};

void BM_PaintWholePane(benchmark::State& state)
{
    // Declared before the pane, so it is destroyed after it and the pointer handed over stays
    // valid throughout.
    WindowKindDescr d;
    d.kind = 901;
    d.width = 100;
    d.height = 50;
    d.toolbarLocation = ToolbarNone;
    TextPane pane(&d);
    pane.resize(1000, 800);
    pane.show();
    pane.UpdateScrollBars(static_cast<uint32_t>(pane.lines.size()), 80, true);
    const QRect all = pane.viewport()->rect();
    for (auto _ : state) {
        // The scroll step is timed together with the paint.
        pane.VScroll(ScrollLineDown, 0);
        benchmark::DoNotOptimize(pane.PaintOffscreen(all));
    }
}
BENCHMARK(BM_PaintWholePane);

void BM_ScrollLongList(benchmark::State& state)
{
    CellGrid g;
    g.client = {0, 0, 800, 800};
    g.ComputeVisible();
    g.UpdateScrollBars(10000000, 200, true);
    uint32_t position = 0;
    for (auto _ : state) {
        g.VScroll(ScrollThumbTrack, position, false);
        // Wraps within 0 to vRange inclusive: with a vRange of 100, positions run 0, 97, 93.
        position = (position + 97) % (g.vRange + 1);
        benchmark::DoNotOptimize(g.StartItem);
    }
}
BENCHMARK(BM_ScrollLongList);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment; this must precede QApplication,
    // which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Widgets need a live QApplication, hence a main of its own here.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
