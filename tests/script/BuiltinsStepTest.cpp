// Waiting, stepping and breakpoints from compiled scripts: what reaches the chip, the address
// checks before it, and a Wait that rests on the wall clock while the windows stay served.
#include "BuiltinChipFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// The chip's inert target operations, recorded.
class RecordingChip : public TestChip {
public:
    void Step() override { calls += "S"; }
    void HStep() override { calls += "H"; }
    void SetBreak(uint32_t a) override { calls += Format("B%X", a); }
    void ClearBreak(uint32_t a) override { calls += Format("C%X", a); }
    void SetBreaksRange(uint32_t a, uint32_t b) override { calls += Format("R%X-%X", a, b); }
    void ClearBreaksRange(uint32_t a, uint32_t b) override { calls += Format("X%X-%X", a, b); }
    void RemoveAllBreaks() override { calls += "A"; }
    // The log of the operations in the order they came: a letter for each, followed by its
    // addresses in hexadecimal, with no separator between entries.
    std::string calls;

private:
    static std::string Format(const char* format, uint32_t a, uint32_t b = 0)
    {
        // The longest entry, two addresses of eight digits with a letter and a dash, takes 19
        // bytes with its zero. Formats with one address ignore the second value.
        char text[40];
        std::snprintf(text, sizeof text, format, a, b);
        return text;
    }
};

class StepBuiltins : public BuiltinChipTest {
protected:
    void SetUp() override
    {
        BuiltinChipTest::SetUp();
        auto chip = std::make_unique<RecordingChip>();
        // The plain pointer is taken before the move below empties the local one; the tests read
        // the log through it.
        recorder = chip.get();
        // The new chip is made current before chip_ takes it over, since that assignment drops
        // whatever chip_ held before.
        SetTheChip(chip.get());
        chip_ = std::move(chip);
    }
    RecordingChip* recorder = nullptr;
};

// One row of the table: a label for failure messages, the script with its expected output and
// error, and the log the chip must show afterwards.
struct StepCase {
    const char* what;
    ScriptCase script;
    const char* calls;
};

TEST_F(StepBuiltins, ReachTheChipAfterTheirChecks)
{
    // The logs are run together: B10CFFFFA reads as B10, CFFFF and A. An empty log beside an error
    // shows that the address was checked before the chip was touched, and for a range that both
    // ends were checked before anything was set.
    const StepCase cases[] = {
        {"steps", {"void main() { Step(); HStep(); Step(); printf(\"on\"); }", "on", ""}, "SHS"},
        {"breakpoints", {"void main() { SetBreak(0x10); ClearBreak(0xFFFF); ClearAllBreaks(); }", "", ""}, "B10CFFFFA"},
        {"ranges", {"void main() { SetBreaksRange(0, 0x20); ClearBreaksRange(0x8, 0x9); }", "", ""}, "R0-20X8-9"},
        {"an address beyond space 0 stops the script",
         {"void main() { SetBreak(0x10000); printf(\"on\"); }", "", "Address    10000H is out of range (0H...FFFFH)"},
         ""},
        {"a valid first and an invalid last address set nothing",
         {"void main() { SetBreaksRange(0x10, 0x12345); }", "", "Address    12345H is out of range"}, ""},
        {"clearing a range checks its first address too",
         {"void main() { ClearBreaksRange(0x1FFFF, 0x10); }", "", "Address    1FFFFH is out of range"}, ""},
        {"redraw", {"void main() { RedrawScreen(); printf(\"drawn\"); }", "drawn", ""}, ""},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one recorder, so the log of the row before must go first.
        recorder->calls.clear();
        ExpectCase(c.script, Outcome(c.script.source));
        EXPECT_EQ(recorder->calls, c.calls);
    }
}

TEST_F(StepBuiltins, NoStepWhileTheChipRuns)
{
    // With the chip marked as running, both steps are passed over without stopping the script.
    recorder->running = true;
    EXPECT_EQ(Outcome("void main() { Step(); HStep(); printf(\"went on\"); }"), "went on");
    EXPECT_EQ(recorder->calls, "");
}

// The script rests in Waiting after the call and resumes on a poll once the time has passed; the
// event loop runs all the while.
TEST_F(StepBuiltins, WaitResumesAfterHalfASecondWithTheWindowsServed)
{
    QWidget window;
    window.show();
    int served = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        window.update();
        ++served;
    });
    ticker.start(20);

    QElapsedTimer clock;
    clock.start();
    // Run comes back while the script is still waiting, so only the text before the Wait is there.
    // The argument counts microseconds: 500000 is half a second.
    EXPECT_EQ(Run("void main() { printf(\"before \"); Wait(500000); printf(\"after\"); }"), "before ");
    ASSERT_EQ(ScriptList().size(), 2u);
    EXPECT_EQ(ScriptList()[1]->state, ScriptState::Waiting);

    // The test never polls the script itself; the event loop has to resume it. The limit of 5000
    // ms keeps a script that never resumes from hanging the test.
    while (ScriptFixture::Output() != "before after" && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(ScriptFixture::Output(), "before after");
    // The bound lies below the nominal 500 ms to leave room for timer tolerance.
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 5000);
    // A 20 ms ticker could fire about 25 times in half a second; five are enough to show that the
    // loop ran, even on a slow machine.
    EXPECT_GE(served, 5) << "the event loop ran during the wait";
}

TEST_F(StepBuiltins, WaitOfZeroGoesOnAtTheNextPoll)
{
    EXPECT_EQ(Outcome("void main() { Wait(0); printf(\"on\"); Wait(1000); printf(\" again\"); }"), "on again");
}

TEST_F(StepBuiltins, AWaitingScriptCanBeTerminated)
{
    // 4000000000 microseconds are over an hour, so the wait cannot end by itself here. The value
    // is above the signed 32-bit range and fits only as unsigned.
    Run("void main() { Wait(4000000000); printf(\"never\"); }");
    TerminateAllCommandFiles();
    Settle();
    EXPECT_EQ(ScriptFixture::Output(), "");
    // The list is back to one entry; a waiting script makes it two, as the test of the half-second
    // wait shows.
    EXPECT_EQ(ScriptList().size(), 1u);
}

} // namespace
