// Programmer and device selection end to end on the sample data: the real Chip, the driver
// library, the worker thread and the simulated chips' files.
#include "ProgrammerTestSupport.h"

#include "common/Message.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/messages/DoMessage.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/PowerOnTests.h"
#include "programmer/driver/DriverThread.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs device selection from a requested name through driver module, buffers, options and
// functions down to the simulated chips' files, with scripted answers in place of the operator.
// The fixture points the simulation at a temporary directory, routes hooks and messages into
// recorded state, and builds the chip that tests drive through SelectDevice, ChangeDevice or
// LoadConfig. Tests then read the global selection, the buffer list and the presented boxes, while
// ended_ tells whether the program would have closed. Because most of this state is global, SetUp
// installs the hooks before the chip exists, and TearDown has to put everything back.
std::vector<std::string> g_events;
// Called from inside the message handler, so a test can change the world at the very moment a
// message is raised, in the middle of a selection or a test run.
std::function<void()> g_onMessage;

// The event is stored before the callback and before the box is presented, so g_events keeps the
// order in which messages were raised. The message still goes on to MessageService, which is how
// its box reaches the recording presenter.
int RecordingMessages(const char* flags, FmtArgs args)
{
    g_events.push_back(std::string("message:") + flags);
    if (g_onMessage)
        g_onMessage();
    return MessageService(flags, args);
}

class Selecting : public testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        // The process id keeps test processes running side by side apart. Removing the directory
        // first clears what an aborted run with the same id may have left.
        temp_ = fs::temp_directory_path() / ("zenta-sel-" + std::to_string(::getpid()));
        fs::remove_all(temp_);
        fs::create_directories(temp_ / "SIM");
        // The simulated chips keep their contents as files here; the programming test reads
        // Atmel_AT89C51_Code.bin straight from this directory.
        setenv("ZENTA_SIM_DIR", (temp_ / "SIM").c_str(), 1);
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&RecordingMessages);
        StartDemoSelection();
        // Installed after StartDemoSelection and before the chip is built: the ChipZENTA
        // constructor can already end the program when its texts are missing, and that has to
        // reach ended_ here.
        auto& hooks = DeviceSelectionHooks();
        hooks.endProgram = [this] { ended_ = true; g_events.push_back("end"); };
        hooks.setTitle = [this](const std::string& t) { title_ = t; };
        hooks.openChipInfoWindow = [] { g_events.push_back("chipinfo"); };
        hooks.programWindowOpen = [] { return true; };
        hooks.printProgramLine = [this](const std::string& text, uint32_t color) { lines_.push_back({text, color}); };
        hooks.stopProgramRun = [this] { ++stops_; };
        // The lambda reads portAnswer_ when it is called, so a test can still choose the answer
        // after SetUp.
        ProgrammerHooks().choosePort = [this](uint16_t) { ++portDialogs_; return portAnswer_; };
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
        OpenDeviceOptionsFile((temp_ / "VELTA.OPS").string());
    }
    void TearDown() override
    {
        // Goes first, so that a message raised during the rest of the teardown cannot run a test's
        // callback.
        g_onMessage = nullptr;
        CloseDeviceOptionsFile();
        chip_.reset();
        EndDemoSelection();
        SetMessageHandler(oldHandler_);
        // Selecting a programmer changes the global program name, to ZP48 on this data; without
        // this line the next test would inherit it.
        SetCurrentProgramName("ZENTA");
        fs::remove_all(temp_);
    }

    // Compares the end of the caption, so text in front of it does not matter, and returns the
    // first match or null. The length check comes first because the subtraction in compare would
    // wrap for a caption shorter than captionEnd. The pointer leads into the presenter's list, so
    // it must not be used after Clear().
    const PresentedBox* FindBox(const std::string& captionEnd) const
    {
        for (const PresentedBox& b : presenter_.Boxes())
            if (b.caption.size() >= captionEnd.size() &&
                b.caption.compare(b.caption.size() - captionEnd.size(), captionEnd.size(), captionEnd) == 0)
                return &b;
        return nullptr;
    }
    std::string Description(size_t buffer = 0) { return BufferList().at(buffer)->GetDescription(); }

    RecordingPresenter presenter_;
    // Declared after presenter_, so it is built later and destroyed earlier: the installed
    // presenter pointer does not outlive the object it points to.
    ScopedPresenter scoped_{&presenter_};
    MessageHandler oldHandler_ = nullptr;
    std::unique_ptr<ChipZENTA> chip_;
    fs::path temp_;
    bool ended_ = false;
    std::string title_;
    std::vector<std::pair<std::string, uint32_t>> lines_;
    int stops_ = 0;
    int portDialogs_ = 0;
    // Cancel is the default, so a test that reaches the port dialog unexpectedly ends the program
    // and fails on ended_ instead of going on.
    int portAnswer_ = IDCANCEL;
};

// As the first selection after StartDemoSelection, this one call has to choose the programmer,
// read its device list, run the power-on tests and only then select the device.
TEST_F(Selecting, DemonstrationStartWithTheStoredProgrammer)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    EXPECT_EQ(portDialogs_, 0);
    EXPECT_TRUE(presenter_.Boxes().empty()) << "M1 with a stored programmer asks nothing";
    EXPECT_STREQ(CurrentProgramName(), "ZP48");
    EXPECT_EQ(Programmer().programmerName, "ZP48 Universal Programmer");
    EXPECT_EQ(Programmer().bitResourceLibrary, "ZP48BITS.DLL");
    // The '^' between manufacturer and device becomes two spaces in the title, but a single one in
    // messages and in the "Device changed" line. The stored name keeps the '^'.
    EXPECT_EQ(title_, "ZP48 Universal Programmer [Atmel  AT89C51] -- Demonstration");
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
    EXPECT_FALSE(Selection().firstSelection) << "the power-on tests ran";
    EXPECT_EQ(DeviceList().size(), 8u) << "ZP48.DEV and its included ZP48FLASH.DEV";
    EXPECT_EQ(Description(), "Buffer #0:  Code (4 K), bytes, Lock bits (1), bits");
    EXPECT_EQ(AutoList().size(), 4u) << "erase, blank check, program, verify";
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "chipinfo"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "message:iqsh"), 0) << "a device without a note";
}

TEST_F(Selecting, DemonstrationListWhenNoProgrammerIsRemembered)
{
    Startup().demoRemembered = false;
    // Answers are queued before the call that asks. Here 0 is the index of the chosen list entry;
    // the next test uses -1 for a cancelled list.
    presenter_.Answer(0);
    chip_->SelectDevice("AMD^AM27C256");
    ASSERT_FALSE(ended_);
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    const PresentedBox& list = presenter_.Boxes()[0];
    EXPECT_EQ(list.kind, PresentedBox::List);
    EXPECT_EQ(list.caption, "Choose a programmer for demonstration:");
    EXPECT_EQ(list.items, (std::vector<std::string>{"ZP48 Universal Programmer"}));
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
}

// Cancelling the list is not final, it leads on to the port dialog. Only that dialog's IDCANCEL
// ends the program, before any driver has been set.
TEST_F(Selecting, CancellingTheListAndThenThePortDialogEndsTheProgram)
{
    Startup().demoRemembered = false;
    presenter_.Answer(-1);
    chip_->SelectDevice("AMD^AM27C256");
    EXPECT_EQ(portDialogs_, 1);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(Selection().driver, nullptr);
}

// Walks through the whole retry. Port 9 counts as index 0, the port dialog is skipped once, and
// the missing programmer gives the first box. The port dialog then does appear, answers Demo, and
// leads to the demonstration list, where answer 0 picks the programmer. The two queued answers
// must stay in this order.
TEST_F(Selecting, TheHardwareIsAskedForAgainUntilItIsFound)
{
    Startup().demo = false;
    Startup().skipPortDialog = true;
    // Only the first port responds, so the fallback from 9 has to land on index 0, and its base
    // 0x378 has to be filled in.
    ProgrammerHooks().probePort = [](int i) { return i == 0; };
    PortNumber = 9; // a damaged options file: counts as LPT1
    portAnswer_ = PortDialogDemo;
    presenter_.Answer(IDOK); // the "Hardware Error" box of the port that has no programmer
    presenter_.Answer(0);    // the demonstration list
    chip_->SelectDevice("Atmel^AT89S8252");
    ASSERT_FALSE(ended_);
    EXPECT_EQ(portDialogs_, 1) << "the port was used at once, then asked for again";
    const PresentedBox* error = FindBox("Hardware Error");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->text.find("Programmer not found"), std::string::npos);
    EXPECT_EQ(Programmer().lptPortBase[0], 0x378);
    EXPECT_EQ(PortNumber, 0);
    EXPECT_EQ(Description(), "Buffer #0:  Code (8 K), bytes, Data (2 K), bytes");
}

TEST_F(Selecting, TheCommandLineDeviceWinsOnce)
{
    // Takes precedence over the ChipFileName stored below and is emptied once used; if it stayed
    // set, it would override later selections as well.
    Startup().device = "AMD^AM27C256";
    INIStream options((temp_ / "options.ini").string());
    options.section = "Chip";
    options.SetString("ChipFileName", "Atmel^AT89C51");
    chip_->LoadConfig(options);
    ASSERT_FALSE(ended_);
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
    EXPECT_TRUE(Startup().device.empty());
    EXPECT_EQ(Description(), "Buffer #0:  Code (32 K), bytes") << "no Buffer_ section: one buffer";
    // The device's note is queued, with the device's note id as its help.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "message:iqsh"), g_events.end());
    chip_->SelectDevice("Atmel^AT89C51");
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
}

TEST_F(Selecting, AStoredDeviceTheProgrammerLacksSelectsTheFirstOne)
{
    // A name without '^' has no manufacturer part, so the message shows a blank where the maker
    // would stand: "AT89C51" becomes "' AT89C51'". It does not match the listed Atmel^AT89C51,
    // because the full name counts.
    struct Case {
        const char* name;
        const char* requested;
    } cases[] = {{"Intel^I8751", "'Intel I8751'"}, {"AT89C51", "' AT89C51'"}};
    for (const Case& c : cases) {
        presenter_.Clear();
        g_events.clear();
        chip_->SelectDevice(c.name);
        ASSERT_FALSE(ended_);
        // The list is sorted as text, not by size: '1' sorts before '2', so AM27C1024 comes ahead
        // of AM27C256.
        EXPECT_EQ(chip_->name, "AMD^AM27C1024") << "the first of the sorted list";
        const PresentedBox* box = FindBox("Chip selection error");
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text, std::string("The device type ") + c.requested +
                                 " stored in configuration\nis not supported by ZP48 Universal Programmer.\n"
                                 "The device 'AMD AM27C1024' will be selected.\nUse 'Configure / Select device' "
                                 "to choose the device\nyou need to operate on.");
        auto info = std::find(g_events.begin(), g_events.end(), "chipinfo");
        auto message = std::find(g_events.begin(), g_events.end(), "message:fmr");
        EXPECT_LT(info, message) << "the chip information window opens first";
    }
}

TEST_F(Selecting, BufferDescriptionsOfEverySampleDevice)
{
    // Sizes are counted in bytes whatever the unit: the AM27C1024 holds 64 K words and shows as
    // 128 K. Bit areas count bits instead, as with the 275 fuses. The AT89C51 comes twice, so that
    // its two areas are also checked after devices with a single, much larger one.
    struct Case {
        const char* device;
        const char* description;
    } cases[] = {
        {"AMD^AM27C256", "Buffer #0:  Code (32 K), bytes"},
        {"AMD^AM27C1024", "Buffer #0:  Code (128 K), words"},
        {"Atmel^AT89C51", "Buffer #0:  Code (4 K), bytes, Lock bits (1), bits"},
        {"Atmel^AT89S8252", "Buffer #0:  Code (8 K), bytes, Data (2 K), bytes"},
        {"Lattice^GAL16V8", "Buffer #0:  Fuses (275), bits"},
        {"Generic^NOR32X1M", "Buffer #0:  Code (4 M), dwords"},
        {"Spansion^S29GL512P", "Buffer #0:  Code (64 M), words"},
        {"Atmel^AT89C51", "Buffer #0:  Code (4 K), bytes, Lock bits (1), bits"},
    };
    for (const Case& c : cases) {
        ChangeDevice(chip_.get(), c.device);
        ASSERT_FALSE(ended_) << c.device;
        EXPECT_EQ(chip_->name, c.device);
        EXPECT_EQ(Description(), c.description);
    }
}

TEST_F(Selecting, ChangeDeviceWritesTheChangeLineOnlyForAnotherDevice)
{
    ChangeDevice(chip_.get(), "Atmel^AT89C51");
    // The first change may write a line of its own, so the list is emptied before the same device
    // is chosen again.
    lines_.clear();
    ChangeDevice(chip_.get(), "Atmel^AT89C51");
    EXPECT_TRUE(lines_.empty());
    ChangeDevice(chip_.get(), "AMD^AM27C256");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].first, "\n------ Device changed to AMD AM27C256 ------");
    EXPECT_EQ(lines_[0].second, 0x8000u);
}

TEST_F(Selecting, ReselectingKeepsTheImageOnlyWhenFillOnSelectIsOff)
{
    ChangeDevice(chip_.get(), "Atmel^AT89C51");
    const uint8_t image[4] = {1, 2, 3, 4};
    // With fill 0 both the bytes and the file name survive a reselection. With fill 1 the area is
    // set to 0xFF and the name is cleared too, since the contents no longer come from that file.
    struct Case {
        uint8_t fill;
        std::vector<uint8_t> kept;
        const char* file;
    } cases[] = {{0, {1, 2, 3, 4}, "CODE.HEX"}, {1, {0xFF, 0xFF, 0xFF, 0xFF}, ""}};
    for (const Case& c : cases) {
        FillOnSelect = c.fill;
        chip_->WriteUnits(image, 0, 4, 0);
        BufferList()[0]->subLevels[0]->fileName = "CODE.HEX";
        ChangeDevice(chip_.get(), "Atmel^AT89C51");
        // Looked up again after ChangeDevice instead of being held across it, so the check does
        // not depend on the selection keeping the same SubLevel object.
        SubLevel& code = *BufferList()[0]->subLevels[0];
        EXPECT_EQ(Bytes(code, 0, 4), c.kept) << int(c.fill);
        EXPECT_EQ(code.fileName, c.file) << int(c.fill);
    }
}

TEST_F(Selecting, ADeviceIsProgrammedFromTheBufferAndReadBack)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    SubLevel& code = *BufferList()[0]->subLevels[0];
    std::vector<uint8_t> image(4096);
    // 7 is odd, so the low byte runs through all 256 values before it repeats: 3, 10, 17 and so
    // on, with index 37 giving 262, stored as 6. Data shifted by a byte or left blank cannot
    // match.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    chip_->WriteBytes(image.data(), 0, 4096, 0);

    // Runs one function the way the program does: bind the areas, save the units, call the driver,
    // restore the units. RunFunItem's return value and error.status are checked apart, and a
    // status of 1 means the function itself succeeded.
    auto run = [&](FunType kind) {
        FunItem* item = FindFunItemByType(FirstFunItem(), kind);
        EXPECT_NE(item, nullptr);
        BufferList()[0]->BindAreas();
        FunDATA data{};
        // chipEnd is inclusive, hence the + 1: 0 to 4095 gives a length of 4096.
        data.length = code.chipEnd - code.chipStart + 1;
        Error error;
        SaveAllUnits();
        EXPECT_TRUE(RunFunItem(&TheBufferAccess(), item, &error, &data));
        RestoreAllUnits();
        return error.status;
    };
    EXPECT_EQ(run(FunProgram), 1u);
    // Looks at the chip's file directly instead of using the driver's own read function, so an
    // error made the same way in both directions would still show.
    std::ifstream sim(temp_ / "SIM" / "Atmel_AT89C51_Code.bin", std::ios::binary);
    std::vector<uint8_t> chipBytes((std::istreambuf_iterator<char>(sim)), std::istreambuf_iterator<char>());
    EXPECT_EQ(chipBytes, image);

    // Wipes the buffer after programming; without this the read could do nothing and the
    // comparison would still pass.
    code.Fill(0);
    EXPECT_EQ(run(FunRead), 1u);
    std::vector<uint8_t> back(4096);
    chip_->ReadUnits(back.data(), 0, 4096, 0);
    EXPECT_EQ(back, image);
}

// A pane that presses the chip's Stop as soon as the progress bar moves.
class StoppingAtFirstStep : public DriverPane {
public:
    explicit StoppingAtFirstStep(Chip* chip) : chip_(chip) {}
    void Print(std::string_view, std::optional<uint32_t>) override {}
    void ProgressStart(std::string_view) override {}
    void ProgressShow(uint32_t) override
    {
        // Sampled before Stop, while the driver is reporting progress, to show that the chip
        // counts as running during the call.
        running = chip_->IsRunning();
        chip_->Stop();
    }
    void ProgressDone(std::string_view) override {}
    void ProgressFail(std::string_view, std::string_view) override { ++failed; }
    // The pane itself does not ask for a stop, so the function can be cut short only by the chip's
    // own Stop.
    bool StopRequested() const override { return false; }
    bool running = false;
    int failed = 0;

private:
    Chip* chip_;
};

TEST_F(Selecting, StopEndsTheRunningFunctionWithoutAProgramWindowOfItsOwn)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    StoppingAtFirstStep pane(chip_.get());
    // The hook hands out the address of a local object, so it has to be cleared before the test
    // returns, as is done right after the run.
    TheChipDriverHost().pane = [&] { return static_cast<DriverPane*>(&pane); };
    // The stop request is not tied to one call. A leftover one would end this run before its first
    // step, and the one raised here is cleared again at the end for the tests that follow.
    ClearChipStop();
    BufferList()[0]->BindAreas();
    FunDATA data{};
    data.length = 4096;
    Error error;
    RunFunItem(&TheBufferAccess(), FindFunItemByType(FirstFunItem(), FunProgram), &error, &data);
    TheChipDriverHost().pane = nullptr;
    EXPECT_TRUE(pane.running);
    // A stop is reported to the pane as a failure, exactly once, and leaves a status other than 1,
    // so a caller cannot mistake it for a finished run.
    EXPECT_EQ(pane.failed, 1);
    EXPECT_NE(error.status, 1u);
    EXPECT_EQ(stops_, 1) << "the Program tab's stop flag is set too";
    EXPECT_FALSE(chip_->IsRunning());
    ClearChipStop();
}

// A pane that, while the driver's worker runs, tries what the operator or a script could do
// from the window: select another device and load an options file.
class ChangingWhileRunning : public DriverPane {
public:
    ChangingWhileRunning(Chip* chip, std::string file) : chip_(chip), file_(std::move(file)) {}
    void Print(std::string_view, std::optional<uint32_t>) override {}
    void ProgressStart(std::string_view) override {}
    void ProgressShow(uint32_t) override
    {
        // Progress is reported repeatedly during one function. Trying just once keeps the number
        // of refusal boxes at the three the test expects.
        if (tried)
            return;
        tried = true;
        chip_->SelectDevice("AMD^AM27C256");
        ChangeDevice(chip_, "AMD^AM27C256");
        INIStream options(file_, 1);
        loaded = chip_->LoadConfig(options);
    }
    void ProgressDone(std::string_view) override {}
    void ProgressFail(std::string_view, std::string_view) override {}
    bool StopRequested() const override { return false; }
    bool tried = false;
    // Starts as true, so that only a LoadConfig that really ran and refused can turn it to false.
    bool loaded = true;

private:
    Chip* chip_;
    std::string file_;
};

TEST_F(Selecting, NoSelectionOrOptionsLoadWhileAnOperationRuns)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    std::string file = (temp_ / "options.ini").string();
    std::ofstream(file) << "[Chip]\nChipFileName=AMD^AM27C256\n[Buffer_0]\nName=Other\n";
    // Handle and buffer address are kept to compare identity. Selecting even the same device again
    // loads its module anew under another handle, so an unchanged handle proves that nothing was
    // selected meanwhile.
    ZML::ModuleHandle module = Selection().driverModule;
    Buffer* buffer = BufferList()[0].get();
    ChangingWhileRunning pane(chip_.get(), file);
    TheChipDriverHost().pane = [&] { return static_cast<DriverPane*>(&pane); };
    presenter_.Clear();
    buffer->BindAreas();
    FunDATA data{};
    data.length = 4096;
    Error error;
    RunFunItem(&TheBufferAccess(), FindFunItemByType(FirstFunItem(), FunBlankCheck), &error, &data);
    TheChipDriverHost().pane = nullptr;
    ASSERT_TRUE(pane.tried);
    EXPECT_EQ(error.status, 1u) << "the function ran to its end on its own module";
    EXPECT_FALSE(pane.loaded);
    EXPECT_EQ(Selection().driverModule, module);
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
    ASSERT_EQ(BufferList().size(), 1u);
    EXPECT_EQ(BufferList()[0].get(), buffer) << "the buffers stay";
    // One box for each attempt, in the order the pane makes them: SelectDevice, ChangeDevice,
    // LoadConfig. The load's refusal is therefore at index 2.
    ASSERT_EQ(presenter_.Boxes().size(), 3u);
    EXPECT_EQ(presenter_.Boxes()[0].text, "Another device cannot be selected while a programmer operation runs.");
    EXPECT_EQ(presenter_.Boxes()[2].text, "An options file cannot be loaded while a programmer operation runs.");

    // A programming run between its driver calls: refused as well, but the re-selection the
    // driver asks for (error action 3) goes on.
    bool running = true;
    // Stands for the gap between two driver calls, when no worker is running and the hook alone
    // tells that a run is on. It reads the local by reference, so setting running to false later
    // lifts the refusal.
    DeviceSelectionHooks().programRunning = [&] { return running; };
    presenter_.Clear();
    chip_->SelectDevice("AMD^AM27C256");
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
    EXPECT_EQ(presenter_.Boxes().size(), 1u);
    Error retest{4012, 0, ActionPowerOnTests};
    ReportHardwareError(chip_.get(), &retest);
    EXPECT_FALSE(ended_);
    EXPECT_NE(Selection().driverModule, module) << "selected again";
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
    running = false;
    chip_->SelectDevice("AMD^AM27C256");
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
}

TEST_F(Selecting, HardwareErrorActions)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    // ActionNone just shows the box, made of the selected device and the error's text. The actions
    // that follow grow in effect, and the one that ends the program comes last because ended_
    // stays set afterwards.
    Error shown{4010, 1, ActionNone};
    ReportHardwareError(chip_.get(), &shown);
    const PresentedBox* box = FindBox("Hardware Error");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Chip:  Atmel AT89C51\n\nDevice is not blank.");

    Error stop{4011, 0, ActionStop};
    ReportHardwareError(chip_.get(), &stop);
    EXPECT_EQ(stops_, 1);

    ZML::ModuleHandle before = Selection().driverModule;
    Error retest{4012, 0, ActionPowerOnTests};
    ReportHardwareError(chip_.get(), &retest);
    EXPECT_FALSE(ended_);
    EXPECT_EQ(chip_->name, "Atmel^AT89C51") << "the same device again";
    EXPECT_NE(Selection().driverModule, before) << "its module was loaded again";
    EXPECT_NE(Selection().driver, nullptr);

    Error fatal{4012, 0, ActionEndProgram};
    ReportHardwareError(chip_.get(), &fatal);
    EXPECT_TRUE(ended_);
}

// The title is set during a selection, so raising the error from that hook nests each new
// selection inside the one before. Without a limit this would recurse until the stack ran out. The
// nesting has to break off after at most five titles and end the program.
TEST_F(Selecting, PowerOnTestsAndReselectionAskedForAgainAndAgainEndTheProgram)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    int titles = 0;
    // A driver that asks for the tests at every selection.
    DeviceSelectionHooks().setTitle = [&](const std::string&) {
        ++titles;
        Error again{4012, 0, ActionPowerOnTests};
        ReportHardwareError(chip_.get(), &again);
    };
    chip_->SelectDevice("Atmel^AT89C51");
    EXPECT_TRUE(ended_);
    EXPECT_LE(titles, 5);
}

TEST_F(Selecting, DamagedConfigurationEndsTheProgramWithItsMessage)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    fs::create_directories(temp_ / "DRIVERS");
    // The first line is well formed and the second is not, so this module is found but cannot be
    // read, unlike NOSUCH.DRV, which does not exist. MCS51.DRV is copied intact for the case where
    // the module loads but lacks the device.
    std::ofstream(temp_ / "DRIVERS" / "BAD.DRV") << "module version=\"1\"\nbogus line\n";
    fs::copy_file(ProgramDir() + "DRIVERS/MCS51.DRV", temp_ / "DRIVERS" / "MCS51.DRV");
    std::string oldDir = ProgramDir();
    // The directory has to end in a separator, because file names are simply appended to it. It is
    // global, so the old value is put back at the end of the test.
    SetProgramDir(temp_.string() + "/");
    // Both strings have to outlive the table below, which keeps plain pointers from c_str().
    const std::string noSuch = "Unable to load DLL: '" + temp_.string() + "/DRIVERS/NOSUCH.DRV'";
    const std::string bad = "Unable to load DLL: '" + temp_.string() + "/DRIVERS/BAD.DRV'";
    struct Case {
        const char* line;
        const char* caption;
        const char* text;
    } cases[] = {
        {"NOSUCH,X", "Error", "Unable to load DLL: '"},
        {"BAD,X", "Error", "Unable to load DLL: '"},
        // The path of a module is this system's, as the file is found.
        {"NOSUCH,X", "Error", noSuch.c_str()},
        {"BAD,X", "Error", bad.c_str()},
        {"MCS51,AT89C52", "Error", "Internal error:\ninvalid device type in .DEV file: Atmel AT89C52.\n"},
    };
    for (const Case& c : cases) {
        ended_ = false;
        presenter_.Clear();
        // Leaves the damaged entry as the sole device, so the selection has no working one to fall
        // back on.
        DeviceList().clear();
        AddDevice(std::make_unique<Device>("Atmel", c.line, true));
        chip_->SelectDevice("");
        EXPECT_TRUE(ended_) << c.line;
        ASSERT_EQ(presenter_.Boxes().size(), 1u) << c.line;
        // rfind from position 0 can match only at the very start, which makes this a test for a
        // prefix. What follows the expected text, such as the loader's reason, is left open.
        EXPECT_EQ(presenter_.Boxes()[0].text.rfind(c.text, 0), 0u) << presenter_.Boxes()[0].text;
        // An ended program stays marked as ending, so each case needs a reset. The reset also
        // drops the hooks, hence the new endProgram below. The two flags mark programmer and
        // power-on tests as done, so that the next case goes directly to loading its driver.
        ResetDeviceSelectionForTests();
        Selection().programmerSelected = true;
        Selection().firstSelection = false;
        DeviceSelectionHooks().endProgram = [this] { ended_ = true; };
    }
    ended_ = false;
    // With an empty list there is not even a first device to take instead, so the selection ends
    // the program with a message of its own.
    DeviceList().clear();
    chip_->SelectDevice("Atmel^AT89C51");
    EXPECT_TRUE(ended_);
    EXPECT_EQ(presenter_.Boxes().back().text, "No drivers found");
    SetProgramDir(oldDir);
}

// R.DEV's first function asks for the tests again while they run. The message this raises swaps in
// S.DEV, so the nested run passes, and by then the RETEST module has been freed. The outer run
// must notice this and stop: going on to function 1021 would follow a list in freed memory.
TEST_F(Selecting, TestsAskedForAgainDuringThePowerOnTestsLeaveTheFreedModuleAlone)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    fs::create_directories(temp_ / "DRIVERS");
    for (const char* name : {"MCS51.DRV", "SELFTEST.DRV"})
        fs::copy_file(ProgramDir() + "DRIVERS/" + name, temp_ / "DRIVERS" / name);
    fs::copy_file(ProgramDir() + "ZP48BITS.DLL", temp_ / "ZP48BITS.DLL");
    // Its first function asks for the tests again; the second follows in its function list.
    std::ofstream(temp_ / "DRIVERS" / "RETEST.DRV")
        << "module version=\"1\"\ndevice manufacturer=ZP48 name=RETEST\n"
           "function name=1020 kind=other action=retest text=3201\n"
           "function name=1021 kind=other action=selftest text=3202\n";
    std::ofstream(temp_ / "R.DEV") << "[Power-On Tests]\nD1=RETEST,RETEST,MPU,0\n";
    std::ofstream(temp_ / "S.DEV") << "[Power-On Tests]\nD1=SELFTEST,SELFTEST,MPU,0\n";
    std::string oldDir = ProgramDir();
    SetProgramDir(temp_.string() + "/");
    // The tests are read from the programmer's open stream, so replacing the stream is enough to
    // give the next run another set.
    Programmer().devStream = std::make_unique<INIStream>((temp_ / "R.DEV").string(), 1);
    // The tests asked for again find a programmer that passes them.
    g_onMessage = [this] { Programmer().devStream = std::make_unique<INIStream>((temp_ / "S.DEV").string(), 1); };
    RunPowerOnTests(chip_.get());
    g_onMessage = nullptr;
    SetProgramDir(oldDir);
    EXPECT_FALSE(ended_);
    EXPECT_FALSE(PowerOnTestsRunning());
    EXPECT_EQ(chip_->name, "Atmel^AT89C51") << "the device was selected again after the tests";
    EXPECT_NE(Selection().driver, nullptr);
    // A second message would mean that the outer run had carried on after the nested one, or that
    // the old set had been used again.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "message:fmrh"), 1);
}

TEST_F(Selecting, PowerOnTestFailures)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    // A driver module is named by its path on this system, separators and all.
    struct Case {
        const char* file;
        const char* text;
        const char* module; // the module's path under the program directory, when named
    } cases[] = {
        {"[Options]\nName=X\n[Power-On Tests]\nX1=SELFTEST,SELFTEST\n", "No power-on tests defined in:\n'", nullptr},
        {"[Options]\nName=X\n", "No power-on tests defined in:\n'", nullptr},
        {"[Power-On Tests]\nD1=SELFTEST,NOTEST,MPU,0\n", "Unable to find device 'NOTEST' in DLL:\n'",
         "DRIVERS/SELFTEST.DRV"},
        {"[Power-On Tests]\nD1=NOSUCH,NOTEST,MPU,0\n", "Unable to load DLL: '", "DRIVERS/NOSUCH.DRV"},
    };
    for (const Case& c : cases) {
        ended_ = false;
        presenter_.Clear();
        std::ofstream((temp_ / "T.DEV").string()) << c.file;
        Programmer().devStream = std::make_unique<INIStream>((temp_ / "T.DEV").string(), 1);
        RunPowerOnTests(chip_.get());
        EXPECT_TRUE(ended_);
        ASSERT_EQ(presenter_.Boxes().size(), 1u);
        EXPECT_EQ(presenter_.Boxes()[0].text.rfind(c.text, 0), 0u) << presenter_.Boxes()[0].text;
        if (c.module) {
            EXPECT_NE(presenter_.Boxes()[0].text.find("'" + ProgramDir() + c.module + "'"), std::string::npos)
                << presenter_.Boxes()[0].text;
        }
        // These failures come after the earlier device's selection has been given up, so the
        // driver pointer has to be null and not merely unused.
        EXPECT_EQ(Selection().driver, nullptr) << "no driver is left pointing into a freed module";
        EXPECT_FALSE(PowerOnTestsRunning());
        ResetDeviceSelectionForTests();
        DeviceSelectionHooks().endProgram = [this] { ended_ = true; };
    }
}

TEST_F(Selecting, ABitLibraryThatFailsEndsTheProgramOnceTheDriversCallIsOver)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    // The GAL's initialisation asks for its pin drivers: the end waits until the worker is done.
    bool endedDuringTheCall = true;
    // Notes whether the worker is still running at the moment the end is carried out. The flag
    // starts as true, so the test also fails if the hook is not called at all.
    DeviceSelectionHooks().endProgram = [this, &endedDuringTheCall] {
        ended_ = true;
        endedDuringTheCall = DriverWorkerRunning();
    };
    // Replaced after the first selection, which did not need it to fail or succeed here; the GAL's
    // initialisation is what asks for the library and finds it missing.
    Programmer().bitResourceLibrary = "MISSING.DLL";
    presenter_.Clear();
    chip_->SelectDevice("Lattice^GAL16V8");
    EXPECT_TRUE(ended_);
    EXPECT_FALSE(endedDuringTheCall);
    EXPECT_TRUE(ProgramEnding());
    ASSERT_FALSE(presenter_.Boxes().empty());
    EXPECT_EQ(presenter_.Boxes()[0].text.rfind("Unable to load DLL: '", 0), 0u) << presenter_.Boxes()[0].text;
    EXPECT_EQ(chip_->name, "Atmel^AT89C51") << "the selection stopped";
}

TEST_F(Selecting, FunctionPaths)
{
    chip_->SelectDevice("Atmel^AT89C51");
    ASSERT_FALSE(ended_);
    FunItem* first = FirstFunItem();
    FunItem* group = first;
    // Finds the first top-level item that has children, here the "Lock Bits" group. Its first
    // child is Program and the next one Read, which the checks below rely on.
    while (group && !group->child.value)
        group = group->next.value;
    ASSERT_NE(group, nullptr);
    FunItem* lockProgram = group->child.value;
    // Lookup ignores case, and '^' separates the group from the item inside it.
    EXPECT_EQ(FindFunItemByPath("auto PROGRAMMING"), AutoProgrammingItem());
    EXPECT_EQ(FindFunItemByPath("lock bits^program"), lockProgram);
    EXPECT_EQ(FindFunItemByPath("Program"), FindFunItemByType(first, FunProgram));
    EXPECT_EQ(FindFunItemByPath("Lock Bits"), nullptr) << "a leaf never matches a group";
    EXPECT_EQ(FindFunItemByPath("Erase^Program"), nullptr) << "Erase has no children";
    EXPECT_EQ(FindFunItemByPath(""), nullptr);
    std::string path;
    // A built path begins with '^', unlike the paths passed to the lookup above.
    EXPECT_TRUE(BuildFunItemPath(path, lockProgram->next.value, first));
    EXPECT_EQ(path, "^Lock Bits^Read");
}

TEST_F(Selecting, PerDeviceOptionsAreWrittenAndReadBack)
{
    chip_->SelectDevice("AMD^AM27C256");
    ASSERT_FALSE(ended_);
    DRIVER* driver = Selection().driver;
    std::map<std::string, ProgOption*> options;
    for (ProgOption* o = driver->options.value; o; o = o->next.value)
        options[ProgOptionKey(o)] = o;
    // The casts trust the driver's option types, which nothing checks here; at() at least throws
    // if a key is missing, instead of adding a null entry.
    auto* vpp = static_cast<ComboOption*>(options.at("Programming voltage"));
    auto* pulse = static_cast<IntOption*>(options.at("Programming pulse width"));
    auto* vcc = static_cast<FloatOption*>(options.at("VCC for verify"));
    vpp->current.SetDerefValue(2);
    pulse->value.SetValue(200);
    // Below the option's lower limit on purpose: saving writes it without complaint, as the bit
    // pattern 0x3F800000, or 1065353216. The limit is applied when the value is loaded.
    vcc->value.SetValue(1.0f);
    for (ProgOption* o : {static_cast<ProgOption*>(vpp), static_cast<ProgOption*>(pulse), static_cast<ProgOption*>(vcc)})
        SaveProgOption(o);
    vpp->current.SetDerefValue(1); // back to its default: the key goes
    SaveProgOption(vpp);
    // Only a bound that differs from the device's own is written. The start 0x10 gives
    // __ChipSA__=16, while the end equals the device's last address 0x7FFF and leaves no key.
    SaveAddressRange(0x10, 0x7FFF, 0, 0x7FFF);
    AutoList() = {FindFunItemByType(FirstFunItem(), FunBlankCheck), FindFunItemByType(FirstFunItem(), FunVerify)};
    SaveAutoList();
    // The file is closed before it is read through another stream, so that the saved keys are on
    // disk by then.
    ASSERT_TRUE(CloseDeviceOptionsFile());

    std::ifstream in(temp_ / "VELTA.OPS");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[AMD AM27C256]"), std::string::npos);
    EXPECT_NE(text.find("VCC for verify=1065353216"), std::string::npos);
    EXPECT_NE(text.find("Programming pulse width=200"), std::string::npos);
    EXPECT_EQ(text.find("Programming voltage"), std::string::npos);
    EXPECT_NE(text.find("__ChipSA__=16"), std::string::npos);
    EXPECT_EQ(text.find("__ChipEA__"), std::string::npos);
    EXPECT_NE(text.find("AutoItem@0=Blank Check"), std::string::npos);
    EXPECT_NE(text.find("AutoItem@1=Verify"), std::string::npos);

    OpenDeviceOptionsFile((temp_ / "VELTA.OPS").string());
    // Both values are moved away from what was saved, so a pulse width of 200 can come only from
    // the file and a VCC of 5.0 only from the refusal.
    pulse->value.SetValue(100);
    vcc->value.SetValue(5.0f);
    LoadProgOptions(driver);
    EXPECT_EQ(pulse->value.GetValue(), 200);
    EXPECT_EQ(vcc->value.GetValue(), 5.0f) << "1.0 lies below the option's 4.5: the driver's value stays";
    LoadAutoList();
    ASSERT_EQ(AutoList().size(), 2u);
    EXPECT_EQ(AutoList()[1], FindFunItemByType(FirstFunItem(), FunVerify));
    // Starts from the full device range: the missing end key must leave 0x7FFF as it is, while the
    // start is replaced by the stored 16.
    uint32_t start = 0, end = 0x7FFF, bufferStart = 0;
    LoadAddressRange(start, end, bufferStart);
    EXPECT_EQ(start, 0x10u);
    EXPECT_EQ(end, 0x7FFFu);
}

TEST_F(Selecting, StoredOptionValuesOutsideTheirLimitsKeepTheDriversOwn)
{
    chip_->SelectDevice("AMD^AM27C256");
    ASSERT_FALSE(ended_);
    ProgOption* pulse = nullptr;
    ProgOption* vcc = nullptr;
    for (ProgOption* o = Selection().driver->options.value; o; o = o->next.value) {
        if (ProgOptionKey(o) == "Programming pulse width")
            pulse = o;
        if (ProgOptionKey(o) == "VCC for verify")
            vcc = o;
    }
    ASSERT_TRUE(pulse && vcc);
    auto* width = static_cast<IntOption*>(pulse);
    auto* volts = static_cast<FloatOption*>(vcc);
    // Pulse width 10...1000, VCC 4.5...6.5 (floats stored as their bits).
    struct Case {
        // As float bits, 1086324736 is 0x40C00000, or 6.0, and is accepted. NaN is the delicate
        // case: it compares false with both limits, so a check for "too low or too high" would let
        // it through, and the value has to be proven inside the range. 0xFFFFFFFF is read as the
        // signed value -1, below the minimum of 10.
        const char* stored;
        long width;
        float volts;
    } cases[] = {
        {"Programming pulse width=10\nVCC for verify=1086324736\n", 10, 6.0f}, // in range: taken
        {"Programming pulse width=1001\nVCC for verify=2143289344\n", 100, 5.0f}, // 1001, NaN
        {"Programming pulse width=-5\nVCC for verify=2139095040\n", 100, 5.0f},   // -5, infinity
        {"Programming pulse width=0xFFFFFFFF\nVCC for verify=1065353216\n", 100, 5.0f}, // -1, 1.0
    };
    for (const Case& c : cases) {
        // Closed before the file is rewritten, so that the options still held from the previous
        // case cannot replace the text written here.
        ASSERT_TRUE(CloseDeviceOptionsFile());
        std::ofstream(temp_ / "VELTA.OPS") << "[AMD AM27C256]\n" << c.stored;
        OpenDeviceOptionsFile((temp_ / "VELTA.OPS").string());
        // Back to the driver's own values before each load; otherwise the 10 and 6.0 accepted in
        // the first case would show up in the refused ones.
        width->value.SetValue(100);
        volts->value.SetValue(5.0f);
        LoadProgOptions(Selection().driver);
        EXPECT_EQ(width->value.GetValue(), c.width) << c.stored;
        EXPECT_EQ(volts->value.GetValue(), c.volts) << c.stored;
    }
}

TEST_F(Selecting, AnOptionsFileGivesNoMoreBuffersThanIdsAddress)
{
    chip_->SelectDevice("AMD^AM27C256");
    ASSERT_FALSE(ended_);
    std::string file = (temp_ / "options.ini").string();
    {
        // The inner block closes the stream, so the whole file is written before LoadConfig reads
        // it.
        std::ofstream out(file);
        out << "[Chip]\nChipFileName=AMD^AM27C256\n";
        // Writes buffers 0 to 65, two more than the 64 that ids can tell apart, so B63 has to be
        // the last one loaded.
        for (int i = 0; i < 66; ++i)
            out << "[Buffer_" << i << "]\nName=B" << i << "\nLevel0Size=32768\n";
    }
    presenter_.Clear();
    INIStream options(file, 1);
    chip_->LoadConfig(options);
    ASSERT_FALSE(ended_);
    ASSERT_EQ(BufferList().size(), 64u) << "buffer 64 would answer for buffer 0";
    EXPECT_EQ(BufferList().back()->name, "B63");
    // Takes the highest id through both directions: packed from buffer 63 and level 0, it has to
    // lead back to that same sublevel and not to a lower buffer.
    EXPECT_EQ(FindSubLevel(MakeBufferId(63, 0)), BufferList()[63]->subLevels[0].get());
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_NE(presenter_.Boxes()[0].text.find("the others are not loaded"), std::string::npos);
}

TEST_F(Selecting, ChipAndBufferSectionsRoundTrip)
{
    chip_->SelectDevice("AMD^AM27C1024");
    ASSERT_FALSE(ended_);
    for (const char* name : {"Second", "Third"}) {
        BufferList().push_back(std::make_unique<Buffer>(name));
        SubLevel& forced = *BufferList().back()->subLevels[0];
        // Makes the sublevel count in bytes on a 16-bit device. The area is set again afterwards
        // because the layout derived from it depends on this flag.
        forced.forceByte = 1;
        forced.SetArea(forced.area);
    }
    std::string file = (temp_ / "options.ini").string();
    {
        INIStream options(file);
        // Plants a section numbered beyond the three existing buffers. Saving has to remove it, or
        // the next load would bring back a buffer the user no longer has.
        options.section = "Buffer_7";
        options.SetString("Name", "stale");
        // Set to something other than the selected device, to show that the two are stored apart:
        // ChipFileName follows name, and chipName comes back under its own key.
        chip_->chipName = "Atmel^AT89C51";
        chip_->SaveConfig(options);
    }
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("stale"), std::string::npos);
    EXPECT_NE(text.find("ChipFileName=AMD^AM27C1024"), std::string::npos);

    // Emptied so that the three buffers found after loading can come only from the file.
    BufferList().clear();
    INIStream options(file, 1);
    chip_->LoadConfig(options);
    ASSERT_FALSE(ended_);
    ASSERT_EQ(BufferList().size(), 3u);
    EXPECT_EQ(Description(0), "Buffer #0:  Code (128 K), words");
    EXPECT_EQ(Description(1), "Second:  Code (128 K), bytes");
    EXPECT_EQ(Description(2), "Third:  Code (128 K), bytes");
    // Both forced buffers program and verify the whole device: 64 K words are 128 K bytes.
    EXPECT_EQ(BufferList()[2]->subLevels[0]->chipEnd, 0x1FFFFu);
    EXPECT_EQ(BufferList()[2]->subLevels[0]->area->size.value, 0x20000u);
    EXPECT_EQ(chip_->chipName, "Atmel^AT89C51");
}

TEST_F(Selecting, WithoutTheDriversTextsTheProgramEnds)
{
    std::string oldDir = ProgramDir();
    // The wrong directory is in force just while the second chip is built, since its constructor
    // loads the texts. It is restored before the checks, so a failing assertion cannot leave it
    // behind.
    SetProgramDir(temp_.string() + "/");
    ChipZENTA lost;
    SetProgramDir(oldDir);
    EXPECT_FALSE(lost.ResourcesLoaded());
    EXPECT_TRUE(ended_);
    const PresentedBox* box = FindBox("Error");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text.rfind("Unable to load DLL: '" + temp_.string() + "/RES.DLL'", 0), 0u) << box->text;
    std::string why;
    // Loads the shared texts again from the proper directory, so that tests run later in this
    // process are not left without them.
    ASSERT_TRUE(LoadDriverTexts(why)) << why;
}

// A buffer size stored with another device (here the 128 K of a 16-bit EPROM) does not carry
// over to the device the command line names: the fuse map keeps its own size.
TEST_F(Selecting, StoredBufferSizesBelongToTheStoredDevice)
{
    // Both cases load the same file, whose Level0Size of 131072 is 0x20000. It holds for the
    // stored AM27C1024, but is ignored when the command line names the GAL. The buffer's name
    // "Main" is taken either way, as it does not depend on the device.
    struct Case {
        const char* commandLine;
        uint32_t size;
        const char* description;
    } cases[] = {
        {"Lattice^GAL16V8", 275, "Main:  Fuses (275), bits"},
        {"", 0x20000, "Main:  Code (128 K), words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const std::string file = (temp_ / "sizes.ini").string();
        std::ofstream(file) << "[Chip]\nChipFileName=AMD^AM27C1024\n[Buffer_0]\nName=Main\nLevel0Size=131072\n";
        Startup().device = c.commandLine;
        INIStream options(file, 1);
        chip_->LoadConfig(options);
        ASSERT_FALSE(ended_);
        EXPECT_EQ(BufferList()[0]->subLevels[0]->size, c.size);
        EXPECT_EQ(Description(), c.description);
    }
}

TEST_F(Selecting, AnUnknownProcessorNameFallsBackToTheDefault)
{
    std::string file = (temp_ / "options.ini").string();
    std::ofstream(file) << "[Chip]\nChipName=Nowhere\nChipFileName=AMD^AM27C256\n[Buffer_3]\nName=Only\n";
    INIStream options(file, 1);
    chip_->LoadConfig(options);
    ASSERT_FALSE(ended_);
    // An unknown ChipName is reported and replaced by the default, but does not stop the load: the
    // buffers are still read.
    EXPECT_EQ(chip_->chipName, "Atmel^AT89C51");
    EXPECT_NE(FindBox("Error"), nullptr);
    // The file's sole section is Buffer_3, so a gap in the numbering does not hide a buffer; it
    // simply becomes the first in the list.
    ASSERT_EQ(BufferList().size(), 1u);
    EXPECT_EQ(BufferList()[0]->name, "Only");
    // The default is a fixed 128 K and not the device's size, which would be 32 K for the
    // AM27C256.
    EXPECT_EQ(BufferList()[0]->subLevels[0]->size, 0x20000u) << "Level0Size missing";

    // Here the fallback reaches the selected device too: name becomes the default, not just
    // chipName as in the load above.
    chip_->SelectChip("NoSDriver");
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
}

} // namespace
