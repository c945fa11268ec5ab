// Stop given at every progress step of every function of the demonstration programmer's devices:
// the run ends there, the engine is idle, no driver request is left, and the window runs again.
#include "ProgramWindowFixture.h"

#include "frame/main/CommandIds.h"
#include "programmer/KernelData.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/FunctionTree.h"
#include "programmer/program/MessageWindow.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Every leaf function of the tree, depth first.
void Leaves(FunItem* item, std::vector<FunItem*>& out)
{
    for (; item; item = KernelDataPtr<FunItem>::UGetValue(&item->next)) {
        if (FunItem* child = KernelDataPtr<FunItem>::UGetValue(&item->child))
            Leaves(child, out);
        else
            out.push_back(item);
    }
}

class StopEveryStep : public ProgramWindowFixture {};

// The pane's last row that holds text.
std::string LastRow(const MessageWindow& pane)
{
    const std::vector<std::string>& rows = pane.RowTexts();
    auto last = std::find_if(rows.rbegin(), rows.rend(), [](const std::string& row) { return !row.empty(); });
    return last == rows.rend() ? std::string() : *last;
}

} // namespace

TEST_F(StopEveryStep, TheRunEndsIdleAndTheWindowRunsAgain)
{
    int stops = 0;
    for (const char* device : {"AMD^AM27C256", "Atmel^AT89C51", "Lattice^GAL16V8", "Holtek^HT48R05A-1"}) {
        SCOPED_TRACE(device);
        ProgramWindow& w = Open(device);
        ActingPane pane(*w.Pane(), [] { TheProgramWindow()->CmStop(); });
        TheChipDriverHost().pane = [&pane]() -> DriverPane* { return &pane; };
        std::vector<FunItem*> functions;
        Leaves(FirstFunItem(), functions);
        ASSERT_FALSE(functions.empty());
        for (FunItem* function : functions) {
            SCOPED_TRACE(FunctionDescription(function));
            auto run = [&](int stopAt) {
                pane.at = stopAt;
                pane.asked = 0;
                ASSERT_TRUE(w.ProgramTab()->SelectFunction(function));
                w.ProgramTab()->Repetitions()->setEditText("1");
                w.ProgramTab()->CmRun();
            };
            run(-1);
            const int steps = pane.asked;
            // Every step of a short run; of a long one the first, the last and some between.
            std::set<int> at;
            for (int n = 1; n <= steps; n += steps <= 24 ? 1 : steps / 12)
                at.insert(n);
            at.insert(steps);
            for (int n : at) {
                if (n < 1)
                    continue;
                SCOPED_TRACE("stopped at step " + std::to_string(n) + " of " + std::to_string(steps));
                run(n);
                ++stops;
                EXPECT_FALSE(ProgramRunning());
                EXPECT_FALSE(ProgramBusy());
                EXPECT_FALSE(DriverWorkerRunning()) << "a driver request is left";
                EXPECT_FALSE(w.StopButton()->isVisible());
                bool enabled = false;
                ProgramCommandEnabler(CM_PROGRAM, enabled);
                EXPECT_TRUE(enabled) << "the commands come back";
                EXPECT_TRUE(MenuBarClickAllowed(5));
                EXPECT_TRUE(BufferEditAllowed());
            }
            // The window still runs the function whole.
            run(-1);
            EXPECT_EQ(pane.asked, steps);
        }
        TheChipDriverHost().pane = [this] { return &pane_; };
    }
    EXPECT_GT(stops, 0);
}

// The chip's own Stop ends the run it was given in, as the operator's Stop does, and stops
// nothing after it: the next run programs the chip whole, on the flash devices too.
TEST_F(StopEveryStep, TheChipsStopEndsItsRunAndTheNextRunProgramsTheChip)
{
    for (const char* device : {"AMD^AM27C256", "Atmel^AT89C51", "Lattice^GAL16V8", "Holtek^HT48R05A-1",
                               "Spansion^S29GL512P", "Generic^NOR32X1M"}) {
        SCOPED_TRACE(device);
        ProgramWindow& w = Open(device);
        // The chip's Stop, as a script's Stop() gives it: the driver meets it at its next step.
        ActingPane pane(*w.Pane(), [] { TheChip()->Stop(); });
        TheChipDriverHost().pane = [&pane]() -> DriverPane* { return &pane; };
        SubLevel& level = Level();
        // Bits, bytes, words and double words that programming must change, each inside the
        // narrowest cell (14-bit words); a large flash is programmed in its first 256 KB.
        const uint32_t bytes = std::min<uint32_t>(level.size, 0x40000);
        std::vector<uint8_t> image(bytes);
        for (uint32_t i = 0; i < bytes; ++i)
            image[i] = static_cast<uint8_t>((i * 7 + 3) & 0x3F);
        level.memory->Write(image.data(), bytes, 0);
        level.chipEnd = std::min(level.chipEnd, level.unit == UnitBit ? bytes * 8 - 1 : bytes / UnitBytes(level.unit) - 1);
        auto run = [&](FunType kind, int stopAt) {
            pane.at = stopAt;
            pane.asked = 0;
            ASSERT_TRUE(w.ProgramTab()->SelectFunction(First(kind)));
            w.ProgramTab()->Repetitions()->setEditText("3");
            w.ProgramTab()->CmRun();
        };
        run(FunProgram, 2);
        EXPECT_EQ(w.ProgramTab()->engine.stop, 1) << "the chip's Stop ends the run";
        EXPECT_EQ(pane.asked, 2) << "the driver meets the Stop at its next step, and no repetition follows";
        EXPECT_NE(LastRow(*w.Pane()).find("Terminated by user"), std::string::npos);
        EXPECT_FALSE(ProgramRunning());
        EXPECT_FALSE(DriverWorkerRunning());
        run(FunProgram, -1);
        EXPECT_EQ(w.ProgramTab()->engine.stop, 0) << "the next run is not stopped";
        run(FunVerify, -1);
        EXPECT_EQ(w.ProgramTab()->engine.stop, 0) << "the chip holds the buffer";
        TheChipDriverHost().pane = [this] { return &pane_; };
    }
}
