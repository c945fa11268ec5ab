// The programming engine's sequences through the driver library, the worker thread and the
// simulated chips, without a window.
#include "ProgramFixture.h"

#include "programmer/Device.h"
#include "programmer/program/AddressRange.h"
#include "programmer/program/BufferSetup.h"
#include "programmer/KernelData.h"
#include "platform/Directories.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Runs the programming engine against simulated chips and checks which steps ran, in what order,
// and how the run ended. TestView stands in for the page: it supplies the repetition text and the
// buffer line and records what the engine asks of it, while the fixture's pane records progress
// and log lines and Boxes collects the messages. A test selects a device, sets image, ranges and
// options, runs, and compares these records. Chip contents outlast a run in the SIM folder, so
// tests that need a blank chip empty it between cases.
class TestView : public ProgramTabView {
public:
    std::string RepetitionText() override { return text; }
    // Keeps the history for the tests and also replaces the text, so the engine reads back what it
    // wrote, as it would from the real field.
    void SetRepetitionText(const std::string& t) override
    {
        written.push_back(t);
        text = t;
    }
    int SelectedBufferLine() override { return line; }
    void ShowPage(int index) override { shownPage = index; }
    void BeginRun() override { ++begun; }
    void EndRun() override { ++ended; }
    void RefreshPages() override { ++refreshed; }
    // The driver test's steps: the device selected at each.
    bool DriverTestStep(uint32_t) override
    {
        // The name is taken at the time of the call, so the list shows which device was selected
        // at each step and not which one came last.
        tested.push_back(TheChip()->name);
        return true;
    }

    std::string text = "1";
    std::vector<std::string> written;
    // Index of the chosen buffer. A negative or too large value means that no buffer is selected.
    int line = 0;
    // -1 means that no page has been asked for.
    int shownPage = -1;
    int begun = 0;
    int ended = 0;
    int refreshed = 0;
    std::vector<std::string> tested;
};

class Engine : public ProgramFixture {
protected:
    // A buffer image that is not blank, so that a blank check after programming fails.
    void FillImage()
    {
        std::vector<uint8_t> image(Level().size);
        // Gives 3, 10, 17 and so on, modulo 256. The first byte already differs from the blank
        // 0xFF, so a blank check fails at address 0.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 7 + 3);
        Level().memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
    }

    // The engine works on this view, so the view is declared first: it is built before the engine
    // and destroyed after it.
    TestView view_;
    ProgramEngine engine_{view_};
};

// Cuts each caption at its first space, so "Programming Code" becomes "Programming". A caption
// without a space is kept whole, since find then returns npos.
std::vector<std::string> Kinds(const std::vector<std::string>& captions)
{
    std::vector<std::string> v;
    for (auto& c : captions)
        v.push_back(c.substr(0, c.find(' ')));
    return v;
}

TEST_F(Engine, AddedBlankCheckAndVerifyFollowTheOptions)
{
    struct Case {
        const char* name;
        FunType kind;
        uint8_t blank, verifyProgram, verifyRead;
        std::vector<std::string> ran;
    } cases[] = {
        {"program alone", FunProgram, 0, 0, 0, {"Programming"}},
        {"blank check before", FunProgram, 1, 0, 0, {"Blank", "Programming"}},
        {"verify after program", FunProgram, 0, 1, 0, {"Programming", "Verifying"}},
        {"both", FunProgram, 1, 1, 1, {"Blank", "Programming", "Verifying"}},
        {"read with verify after read", FunRead, 0, 0, 1, {"Reading", "Verifying"}},
        {"read with verify after program only", FunRead, 0, 1, 0, {"Reading"}},
    };
    // The buffer image is left blank here, so the added checks pass and the list of steps depends
    // on the options alone. The last two rows keep the two verify options apart: a read is
    // followed by a verify under VerifyAfterRead, not under VerifyAfterProgram.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select("AMD^AM27C256");
        BlankCheck = c.blank;
        VerifyAfterProgram = c.verifyProgram;
        VerifyAfterRead = c.verifyRead;
        engine_.RunFunction(First(c.kind));
        EXPECT_EQ(Kinds(pane_.Started()), c.ran);
        EXPECT_EQ(engine_.stop, 0);
        EXPECT_EQ(Boxes(), "");
        // Start the next case on a blank chip.
        std::filesystem::remove_all(temp_ / "SIM");
        std::filesystem::create_directories(temp_ / "SIM");
    }
}

TEST_F(Engine, AFailedBlankCheckKeepsTheProgramFromRunning)
{
    Select("AMD^AM27C256");
    FillImage();
    // This first run puts the image on the chip, so that the blank check of the second run has
    // something to find.
    engine_.RunFunction(First(FunProgram));
    ASSERT_EQ(engine_.stop, 0);
    // Drops the lines of the preparing run; the checks below concern the second run alone.
    pane_.events.clear();
    BlankCheck = 1;
    VerifyAfterProgram = 1;
    engine_.RunFunction(First(FunProgram));
    EXPECT_EQ(Kinds(pane_.Started()), std::vector<std::string>{"Blank"});
    EXPECT_EQ(engine_.stop, 1);
    // Guards the access to the last but one event, which would be out of range on a shorter list.
    ASSERT_GE(pane_.events.size(), 2u);
    EXPECT_EQ(pane_.events[pane_.events.size() - 2], "fail:  Failed!") << testing::PrintToString(pane_.events);
    // The log line comes last: after the failed check neither the programming nor the verify
    // leaves a trace.
    EXPECT_EQ(pane_.events.back(), "log:\nDevice is not blank at address 0x00000000.");
}

// The captions of the progress lines up to their colon: the step and the area it worked on.
std::vector<std::string> Steps(const std::vector<std::string>& captions)
{
    std::vector<std::string> v;
    // Keeps the area name that Kinds cuts off, as in "Programming Data". Without a colon the whole
    // caption is kept.
    for (auto& c : captions)
        v.push_back(c.substr(0, c.find(':')));
    return v;
}

// On a device with two areas, the blank check and the verify that an option adds are those of
// the area the program or read worked on; an area without such a function goes without.
TEST_F(Engine, AddedChecksWorkOnTheAreaTheRunWorkedOn)
{
    // The data area shows no blank check even with the option on. The rows with the code area
    // programmed prove that the code's check is not used in its place, since that check would fail
    // and set stop. The one row that must fail programs the code area over its own image.
    struct Case {
        const char* name;
        const char* function;
        bool codeProgrammed; // the code area holds its image before the run
        uint8_t blank, verifyProgram, verifyRead;
        std::vector<std::string> ran;
        uint8_t stop;
    } cases[] = {
        {"data, both on, code blank", "Data EEPROM^Program", false, 1, 1, 0,
         {"Programming Data", "Verifying Data"}, 0},
        {"data, both on, code programmed", "Data EEPROM^Program", true, 1, 1, 0,
         {"Programming Data", "Verifying Data"}, 0},
        {"data, both off", "Data EEPROM^Program", true, 0, 0, 0, {"Programming Data"}, 0},
        {"data read, verify after read", "Data EEPROM^Read", true, 0, 0, 1,
         {"Reading Data", "Verifying Data"}, 0},
        {"code, both on", "Program", false, 1, 1, 1,
         {"Blank checking Code", "Programming Code", "Verifying Code"}, 0},
        {"code, both off", "Program", false, 0, 0, 0, {"Programming Code"}, 0},
        {"code read, verify after read", "Read", true, 0, 0, 1, {"Reading Code", "Verifying Code"}, 0},
        {"code again over its own image", "Program", true, 1, 1, 0, {"Blank checking Code"}, 1},
        {"data, every option on", "Data EEPROM^Program", true, 1, 1, 1,
         {"Programming Data", "Verifying Data"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before Select, so both areas of the chip start blank in every case.
        std::filesystem::remove_all(temp_ / "SIM");
        std::filesystem::create_directories(temp_ / "SIM");
        Select("Atmel^AT89S8252");
        for (size_t area : {0u, 1u}) {
            std::vector<uint8_t> image(Level(area).size);
            // Adding the area number makes the two images differ at every byte: code starts with
            // 3, data with 4. A verify against the wrong area would fail.
            for (size_t i = 0; i < image.size(); ++i)
                image[i] = static_cast<uint8_t>(i * 7 + 3 + area);
            Level(area).memory->Write(image.data(), static_cast<uint32_t>(image.size()), 0);
        }
        // The chip is empty here, so this preparing run passes whichever options are in force. Its
        // events are removed so that the comparison sees the tested run alone.
        if (c.codeProgrammed) {
            engine_.RunFunction(FindFunItemByPath("Program"));
            ASSERT_EQ(engine_.stop, 0);
            pane_.events.clear();
        }
        BlankCheck = c.blank;
        VerifyAfterProgram = c.verifyProgram;
        VerifyAfterRead = c.verifyRead;
        // Looked up after Select, since the function items belong to the selected device's driver.
        // The caret in a path separates a group from the function inside it.
        FunItem* item = FindFunItemByPath(c.function);
        ASSERT_NE(item, nullptr);
        engine_.RunFunction(item);
        EXPECT_EQ(Steps(pane_.Started()), c.ran) << testing::PrintToString(pane_.events);
        EXPECT_EQ(engine_.stop, c.stop) << testing::PrintToString(pane_.events);
        EXPECT_EQ(Boxes(), "");
    }
}

// The AT89C51's lock bits have no verify of their own: the verify after programming them is left
// out, not taken from the code area. A program whose verify fails still fails.
TEST_F(Engine, AVerifyOfAnotherAreaNeverStandsInForTheAreasOwn)
{
    struct Case {
        const char* name;
        const char* function;
        std::vector<std::string> ran;
        uint8_t stop;
    } cases[] = {
        {"lock bits", "Lock Bits^Program", {"Programming Lock bits"}, 0},
        {"code", "Program", {"Programming Code", "Verifying Code"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(temp_ / "SIM");
        std::filesystem::create_directories(temp_ / "SIM");
        Select("Atmel^AT89C51");
        ComboOption* verifyMode = nullptr;
        // The driver's options form a linked list. The one wanted is found by its role, and the
        // cast relies on the option with this role being a combo option.
        for (ProgOption* o = Selection().driver->options.GetValue(); o; o = o->next.GetValue())
            if (o->role == "failverify")
                verifyMode = static_cast<ComboOption*>(o);
        ASSERT_NE(verifyMode, nullptr);
        // Every verify of the code area fails.
        verifyMode->current.SetDerefValue(1);
        // With every code verify set to fail, a code verify run after the lock bits would set stop
        // to 1. A stop of 0 and a single step show that none ran. The second case proves that the
        // setting does make a verify fail.
        VerifyAfterProgram = 1;
        FunItem* item = FindFunItemByPath(c.function);
        ASSERT_NE(item, nullptr);
        engine_.RunFunction(item);
        EXPECT_EQ(Steps(pane_.Started()), c.ran) << testing::PrintToString(pane_.events);
        EXPECT_EQ(engine_.stop, c.stop) << testing::PrintToString(pane_.events);
        // Back to normal before the next case. The checks above are expectations, which do not
        // leave the loop, so this line is reached even when they fail.
        verifyMode->current.SetDerefValue(0);
    }
}

TEST_F(Engine, RepetitionsCountDownAndAFailureEndsThem)
{
    Select("AMD^AM27C256");
    FillImage();
    BlankCheck = 1;
    view_.text = "3";
    engine_.RunFunction(First(FunProgram));
    // The first repetition programs the chip; the second one's blank check finds it programmed.
    EXPECT_EQ(view_.written, (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(Kinds(pane_.Started()), (std::vector<std::string>{"Blank", "Programming", "Blank"}));
    EXPECT_EQ(engine_.stop, 1);
    // Begin and end frame the whole run, not each repetition, and the end comes after a failure
    // too.
    EXPECT_EQ(view_.begun, 1);
    EXPECT_EQ(view_.ended, 1);
    EXPECT_FALSE(ProgramRunning());
    EXPECT_FALSE(ProgramBusy());
}

TEST_F(Engine, EveryRepetitionRunsWhenNothingFails)
{
    Select("AMD^AM27C256");
    // Hexadecimal is accepted, and the field gets back the text as it was typed, not a decimal 3.
    view_.text = "0x3";
    engine_.RunFunction(First(FunVerify));
    // With no failure the count goes all the way down to 0 before the text is restored.
    EXPECT_EQ(view_.written, (std::vector<std::string>{"2", "1", "0", "0x3"}));
    EXPECT_EQ(pane_.Started().size(), 3u);
}

TEST_F(Engine, StopInTheMiddleEndsTheRunAtTheNextStep)
{
    Select("AMD^AM27C256");
    view_.text = "5";
    VerifyAfterProgram = 1;
    // The pane raises the stop while the first function is at work, so the run is cut short within
    // its first repetition.
    pane_.stopAfter = 3;
    engine_.RunFunction(First(FunProgram));
    EXPECT_EQ(engine_.stop, 1);
    EXPECT_EQ(Kinds(pane_.Started()), std::vector<std::string>{"Programming"}) << "no verify after a stop";
    // Only the first of the five repetitions began; it wrote 4, and then the typed 5 came back.
    EXPECT_EQ(view_.written, (std::vector<std::string>{"4", "5"}));
    EXPECT_NE(std::find(pane_.events.begin(), pane_.events.end(), "fail:  Terminated by user"), pane_.events.end());
}

TEST_F(Engine, AutoProgrammingRunsTheListAndStopsAtAFailure)
{
    Select("AMD^AM27C256");
    FillImage();
    Level().chipStart = 0x100; // the list runs on the whole area
    // A null item means the auto programming list instead of a single function.
    engine_.RunFunction(nullptr);
    EXPECT_EQ(Kinds(pane_.Started()), (std::vector<std::string>{"Blank", "Programming", "Verifying"}));
    // The changed start address was reset for the run and is not put back to 0x100 afterwards.
    EXPECT_EQ(Level().chipStart, 0u);
    EXPECT_EQ(engine_.stop, 0);

    pane_.events.clear();
    // The chip now holds the image of the first run, so the list fails at its first entry.
    engine_.RunFunction(nullptr);
    EXPECT_EQ(Kinds(pane_.Started()), std::vector<std::string>{"Blank"}) << "the rest of the list is skipped";
    EXPECT_EQ(engine_.stop, 1);
}

TEST_F(Engine, BadRepetitionCountsAndBuffersRunNothing)
{
    struct Case {
        const char* text;
        int line;
        const char* box;
    } cases[] = {
        {"0", 0, "Number of repetitions cannot be zero"},
        // No expression evaluator is installed here: the field takes one plain number.
        {"2*3", 0, "Invalid number"},
        {"1", 3, "No buffer is selected."},
        {"1", -1, "No buffer is selected."},
    };
    Select("AMD^AM27C256");
    for (const Case& c : cases) {
        // Emptied for each case, so a message from an earlier one cannot satisfy the search.
        presenter_.Clear();
        view_.text = c.text;
        view_.line = c.line;
        engine_.RunFunction(First(FunVerify));
        EXPECT_TRUE(pane_.events.empty()) << c.text;
        EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
        // The count runs on over all cases, so 0 means that none of them got as far as beginning a
        // run.
        EXPECT_EQ(view_.begun, 0);
    }
}

TEST_F(Engine, ARetestAskedForDuringARunEndsIt)
{
    namespace fs = std::filesystem;
    // The sample drivers, with a function of the EPROM that asks for the power-on tests.
    const std::string oldDir = ProgramDir();
    // The driver file is changed below, so the test works on a copy in its temporary directory and
    // leaves the sample files as they are.
    for (const char* dir : {"DRIVERS", "DEV"}) {
        fs::create_directories(temp_ / dir);
        for (const auto& entry : fs::directory_iterator(oldDir + dir))
            fs::copy_file(entry.path(), temp_ / dir / entry.path().filename());
    }
    fs::copy_file(oldDir + "ZP48BITS.DLL", temp_ / "ZP48BITS.DLL");
    {
        std::ifstream in(oldDir + "DRIVERS/EPROM27.DRV");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string after = "function name=1006 descr=1106 kind=other action=log text=3101\n";
        // If the sample file no longer held this line, find would return npos and the insertion
        // would go wrong; the test stops here instead.
        ASSERT_NE(text.find(after), std::string::npos);
        text.insert(text.find(after) + after.size(), "function name=1007 kind=other action=retest\n");
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // the text is complete when Select reads the driver.
        std::ofstream(temp_ / "DRIVERS" / "EPROM27.DRV") << text;
    }
    SetProgramDir(temp_.string() + "/");
    Select("AMD^AM27C256");
    FunItem* retest = FirstFunItem();
    // Walks to the last item of the list, which relies on the inserted function being listed last.
    while (retest && retest->next.value)
        retest = retest->next.value;
    ASSERT_NE(retest, nullptr);
    // The verify after the retest is there to be skipped. Both items belong to the module that the
    // retest frees, so the engine must not touch the list once the retest has run.
    AutoList() = {retest, First(FunVerify)};
    // The handle is copied before the run, because the selection holds another one afterwards.
    ZML::ModuleHandle module = Selection().driverModule;
    engine_.RunFunction(nullptr);
    // The program directory is global, so it is set back before the checks.
    SetProgramDir(oldDir);
    EXPECT_FALSE(ended_);
    EXPECT_NE(Selection().driverModule, module) << "tested and selected again";
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
    EXPECT_EQ(engine_.stop, 1) << "the rest of the run belonged to the freed module";
    EXPECT_TRUE(pane_.Started().empty()) << "no verify ran";
}

TEST_F(Engine, ARunWithoutTheModesPageUsesAndKeepsTheStoredOptions)
{
    // Stored by an earlier session: 13.0 V, which the simulated EPROM refuses, and a pulse width.
    INIStream* ops = DeviceOptions();
    // SetString writes into the current section, so this must come first. The section name has a
    // space where the device name has a caret.
    ops->section = "AMD AM27C256";
    ops->SetString("Programming voltage", "2");
    ops->SetString("Programming pulse width", "200");
    // Selected after the values are stored, because the stored options take effect when a device
    // is selected.
    Select("AMD^AM27C256");
    FillImage();
    // The stored "2" stands for 13.0 V, so the run must fail on the voltage. Had the stored values
    // been passed over, it would have used the driver's default.
    engine_.RunFunction(First(FunProgram));
    EXPECT_EQ(engine_.stop, 1);
    EXPECT_NE(std::find(pane_.events.begin(), pane_.events.end(),
                        "log:\nProgramming voltage 13.0 V does not suit the device; it needs 12.75 V."),
              pane_.events.end())
        << testing::PrintToString(pane_.events);
    // The run wrote every option back: the stored values, not the driver's defaults.
    EXPECT_EQ(Stored("Programming voltage"), "2");
    EXPECT_EQ(Stored("Programming pulse width"), "200");

    // Stored back to the expected voltage: the next selection programs with it.
    ops->section = "AMD AM27C256";
    // "1" stands for the 12.75 V the device asks for. The pulse width is left alone and must still
    // be 200 after this run.
    ops->SetString("Programming voltage", "1");
    Select("AMD^AM27C256");
    engine_.stop = 0;
    engine_.RunFunction(First(FunProgram));
    EXPECT_EQ(engine_.stop, 0) << testing::PrintToString(pane_.events);
    EXPECT_EQ(Stored("Programming pulse width"), "200");
}

TEST_F(Engine, ForceByteRangesMustHoldWholeUnits)
{
    struct Case {
        const char* device;
        uint32_t bufferStart, chipStart, chipEnd;
        const char* box; // null: the function runs
    } cases[] = {
        {"AMD^AM27C1024", 0, 1, 0xFF, "Chip start address must be even"},
        {"AMD^AM27C1024", 1, 0, 0xFF, "Buffer start address must be even"},
        {"AMD^AM27C1024", 0, 0, 0xFE, "Buffer end address must be odd"},
        {"AMD^AM27C1024", 0, 2, 0xFF, nullptr},
        {"Generic^NOR32X1M", 0, 2, 0xFF, "Chip start address must be a multiple of 4"},
        {"Generic^NOR32X1M", 6, 0, 0xFF, "Buffer start address must be a multiple of 4"},
        {"Generic^NOR32X1M", 0, 0, 0xFD, "Buffer end address + 1 must be a multiple of 4"},
        {"Generic^NOR32X1M", 4, 8, 0xFF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.bufferStart << " " << c.chipStart << " " << c.chipEnd);
        Select(c.device);
        Level().forceByte = 1;
        Level().bufferStart = c.bufferStart;
        Level().chipStart = c.chipStart;
        Level().chipEnd = c.chipEnd;
        engine_.stop = 0;
        // RunItem is called directly, without the steps RunFunction takes around it, so stop is
        // cleared and the state is validated by hand first.
        engine_.Validate();
        engine_.RunItem(First(FunVerify));
        if (c.box) {
            // No event means the range was refused before the driver library was called, not by
            // it.
            EXPECT_TRUE(pane_.events.empty()) << "no library call";
            EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
            EXPECT_EQ(engine_.stop, 1);
        } else {
            EXPECT_EQ(pane_.Started().size(), 1u);
            EXPECT_EQ(Boxes(), "");
        }
        Level().forceByte = 0;
    }
}

TEST_F(Engine, EachBufferTakesItsRangeFromItsOwnForceByte)
{
    // A word device: a buffer with force byte counts 0x20000 bytes, one without 0x10000 words.
    // The area's size and unit cells are shared, and say what the last binding wrote.
    struct Case {
        // Which of the two buffers has force byte, and which one auto programming then uses.
        // Together the four cases cover forced and unforced runs for both orders of setup.
        size_t forced, run;
    } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force byte on buffer " << c.forced << ", auto programming of " << c.run);
        // Emptied first, so that Select starts with one fresh buffer and no force byte is left
        // from the case before.
        BufferList().clear();
        Select("AMD^AM27C1024");
        // Forced before the other buffer exists, or after: the new buffer binds to cells in bytes.
        if (c.forced == 0) {
            ASSERT_TRUE(ApplyBufferSetup(*BufferList()[0], "Buffer #0", std::nullopt, true));
        }
        BufferList().push_back(std::make_unique<Buffer>("Buffer #1"));
        if (c.forced == 1) {
            ASSERT_TRUE(ApplyBufferSetup(*BufferList()[1], "Buffer #1", std::nullopt, true));
        }
        // Both buffers are checked after both exist, when the shared cells can match at most one
        // of them. A level that took its range from those cells would be wrong for the other.
        for (size_t b = 0; b < 2; ++b) {
            SubLevel& level = *BufferList()[b]->subLevels[0];
            level.ResetRanges();
            // 0x20000 bytes end at 0x1FFFF and 0x10000 words end at 0xFFFF.
            const uint32_t last = b == c.forced ? 0x1FFFF : 0xFFFF;
            EXPECT_EQ(level.chipEnd, last) << "buffer " << b;
            EXPECT_EQ(level.GetLastUnit(), last) << "buffer " << b;
            uint64_t end = 0;
            // The level's own default addresses must pass the check made on typed ones, so an
            // untouched form is never refused.
            EXPECT_EQ(ValidateAddressTexts(level, 0, AddressTextsOf(level), end), AddressField::None) << Boxes();
        }
        view_.line = static_cast<int>(c.run);
        engine_.stop = 0;
        engine_.RunFunction(nullptr);
        // The image and the chip are both blank here, so the whole list runs through; a wrong
        // range would show as a message box or a stop.
        EXPECT_EQ(Kinds(pane_.Started()), (std::vector<std::string>{"Blank", "Programming", "Verifying"}))
            << testing::PrintToString(pane_.events);
        EXPECT_EQ(engine_.stop, 0);
        EXPECT_EQ(Boxes(), "");
        std::filesystem::remove_all(temp_ / "SIM");
        std::filesystem::create_directories(temp_ / "SIM");
        presenter_.Clear();
        pane_.events.clear();
    }
}

TEST_F(Engine, ARangeBeyondTheBufferNeverReachesTheDriver)
{
    Select("AMD^AM27C256");
    struct Case {
        uint32_t bufferStart, chipStart, chipEnd, split;
        bool runs;
    } cases[] = {
        {0x7F00, 0, 0xFF, 0, true},
        {0x7F01, 0, 0xFF, 0, false},
        {0, 0x100, 0x10, 0, false}, // end below start
        {0, 0, 0x3FFF, 2, true},    // odd bytes of 16 K: the last at 0x7FFF
        {0, 0, 0x4000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bufferStart << " " << c.chipEnd << " split " << c.split);
        presenter_.Clear();
        pane_.events.clear();
        Level().bufferStart = c.bufferStart;
        Level().chipStart = c.chipStart;
        Level().chipEnd = c.chipEnd;
        Level().split = c.split;
        engine_.stop = 0;
        engine_.Validate();
        engine_.RunItem(First(FunVerify));
        // A refused range must leave no progress line, set stop and show a message; an accepted
        // one does the opposite on all three counts.
        EXPECT_EQ(pane_.Started().size(), c.runs ? 1u : 0u);
        EXPECT_EQ(engine_.stop, c.runs ? 0 : 1);
        EXPECT_EQ(Boxes().empty(), c.runs) << Boxes();
    }
}

TEST_F(Engine, TheDriverTestSelectsEveryDeviceAndComesBack)
{
    Select("Atmel^AT89C51");
    // With this text in the repetition field the engine runs the driver test instead of the
    // function it was given.
    view_.text = "65526";
    engine_.RunFunction(First(FunVerify));
    EXPECT_TRUE(pane_.Started().empty()) << "no function runs";
    std::vector<std::string> every;
    // Joined with a caret to match the form of the chip names that the view records.
    for (auto& d : DeviceList())
        every.push_back(d->manufacturer + "^" + d->device);
    // With a single device in the list, a test that never changed the selection would pass as
    // well.
    ASSERT_GT(every.size(), 1u);
    EXPECT_EQ(view_.tested, every) << "every device once, in the list's order";
    // The device selected before the test is selected again at its end.
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
    EXPECT_EQ(view_.begun, 0);
    EXPECT_EQ(Boxes(), "") << "no names are missing in the sample data";
}

} // namespace
