// The programmer edition's main window: refusal, construction, caption, texts, commands, first paint.
#include "frame/ApWindowZENTA.h"

#include "common/FrameOptions.h"
#include "common/Message.h"
#include "frame/Application.h"
#include "frame/CommandIds.h"
#include "frame/CommandRouter.h"
#include "frame/DisabledCommands.h"
#include "frame/NeighbourHooks.h"
#include "frame/PWindow.h"
#include "frame/WindowKinds.h"
#include "frame/TermSubTask.h"
#include "platform/Directories.h"
#include "platform/ExitRoutines.h"
#include "platform/OsFamily.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "platform/help/HelpService.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The unnamed namespace keeps this log apart from variables of the same name in other test sources
// linked into the same program.
std::vector<std::string> g_log;
void Log(const std::string& s) { g_log.push_back(s); }

// Every message as its flags and its arguments as text.
struct Message {
    std::string flags;
    std::vector<std::string> args;
};
std::vector<Message> g_messages;

// Stands in for the real message display and answers 1 to each message. Null flags become an empty
// string, numbers become decimal text, and an argument that is neither text nor a number is kept
// as a question mark so that the positions of the others still hold.
int RecordMessage(const char* flags, FmtArgs args)
{
    Message m{flags ? flags : "", {}};
    for (const FmtArg& a : args) {
        switch (a.kind) {
        case FmtArg::Text: m.args.emplace_back(a.s); break;
        case FmtArg::UInt: m.args.push_back(std::to_string(a.u)); break;
        case FmtArg::Int: m.args.push_back(std::to_string(a.i)); break;
        default: m.args.push_back("?"); break;
        }
    }
    g_messages.push_back(m);
    return 1;
}

struct ExitCalled {
    int code;
};
// The code under test expects an exit that does not come back. Throwing keeps to that, since
// control never returns to the caller, and lets the test read the code.
[[noreturn]] void ThrowExit(int code) { throw ExitCalled{code}; }

class ApWindowZENTATest : public testing::Test {
protected:
    // FirstPaintOutcomes also calls this by hand for each of its cases, so it has to bring the
    // global state back to its defaults whatever ran before, including the mark that the first
    // paint work was done.
    void SetUp() override
    {
        g_log.clear();
        g_messages.clear();
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ZentaFrameHooks() = ZentaHooks();
        Neighbour::ResetNeighbourHooks();
        ResetStartupValues();
        ResetFirstPaintForTests();
        LoadOffset = 0;
        Neighbour::BinaryLoadAddress = 0;
        TermSubTasks().Flush();
        DisabledCommands().Clear();
        ClearHelpRequests();
        NWHostPort = 0;
        Cockroach = 0;
        previousHandler = GetMessageHandler();
        SetMessageHandler(&RecordMessage);
        // The process id in the name keeps test programs that run at the same time out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() / ("zenta_apz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        SetProgramDir(dir.string() + "/");
        ZentaHooks& z = ZentaFrameHooks();
        // Creating the chip is logged and the names and versions are fixed, so the caption, status
        // and information tests can compare whole strings.
        z.createChip = [] { Log("chip"); };
        z.programmerName = [] { return std::string("PROG"); };
        z.deviceManufacturer = [] { return std::string("Maker"); };
        z.deviceName = [] { return std::string("Dev1"); };
        z.driverVersion = [] { return std::string("1.1"); };
        z.hardwareVersion = [] { return std::string("2.2"); };
        z.monitorVersion = [] { return std::string("3.3"); };
        // Has to come before Make, so that InitMainWindow builds the edition's window and not the
        // plain one.
        InstallZentaMainWindow();
    }

    void TearDown() override
    {
        // The window goes before the factory, the hooks and the startup values are reset, so it
        // never outlives the set-up it was built with.
        app.reset();
        SetMainWindowFactory(nullptr);
        SetMessageHandler(previousHandler);
        SetWindowsNTForTests(false);
        SetExitFunctionForTests(nullptr);
        ResetExitRoutinesForTests();
        ZentaFrameHooks() = ZentaHooks();
        FrameHooks() = ApWindowHooks();
        Neighbour::ResetNeighbourHooks();
        ResetStartupValues();
        DisabledCommands().Clear();
        TermSubTasks().Flush();
        std::filesystem::remove_all(dir);
        ResetFrameStateForTests();
    }

    // Returns null if the window is of another class. The application owns the window, and
    // SetupWindow has not been run on it. Reset app before calling this a second time: the
    // assignment would otherwise build the new application while the old one still exists.
    ApWindowZENTA* Make()
    {
        app = std::make_unique<Application>();
        app->InitMainWindow();
        return dynamic_cast<ApWindowZENTA*>(app->MainWindow());
    }

    // The command line named a file; the load and auto programming log and answer as told.
    void CommandLine(const char* file, uint8_t format, bool autoProgram, bool loads, bool programs)
    {
        Startup().loadFile = file;
        Startup().loadFormat = format;
        Startup().loadAddress = 0x1000;
        Startup().autoProgram = autoProgram;
        ZentaFrameHooks().loadFile = [loads] {
            // Logs the name found in LastProgram and not the file argument, which shows that the
            // command line's name was put there before the load.
            Log(std::string("load ") + Neighbour::LastProgram);
            return loads;
        };
        ZentaFrameHooks().autoProgramming = [programs] {
            Log("auto");
            return programs;
        };
    }

    std::unique_ptr<Application> app;
    MessageHandler previousHandler = nullptr;
    std::filesystem::path dir;
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

} // namespace

TEST_F(ApWindowZENTATest, TheNtFamilyIsRefusedBeforeTheChipExists)
{
    SetWindowsNTForTests(true);
    SetExitFunctionForTests(&ThrowExit);
    try {
        // Built directly because the refusal happens inside the constructor, and the thrown exit
        // has to pass through it. The line after it is reached only if the window was accepted.
        ApWindowZENTA window;
        FAIL() << "not refused";
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, -1);
    }
    // The refusal is shown through the presenter as a system box, not through the message handler
    // that SetUp replaces.
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].caption, "ZENTA Error");
    EXPECT_EQ(presenter.Boxes()[0].text, "This programmer software will not work under this operating system");
    EXPECT_TRUE(presenter.Boxes()[0].system);
    EXPECT_TRUE(g_log.empty()); // no chip
}

TEST_F(ApWindowZENTATest, ConstructionMakesTheChipTheMenuIdAndTheCommandLineFlags)
{
    Startup().flagI = true;
    ApWindowZENTA* window = Make();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"chip"});
    EXPECT_EQ(Frame().mainMenuId, MENU_ZENTA);
    EXPECT_EQ(Neighbour::WatchAddUsesFrame, 1);
    EXPECT_NE(DeviceOptionsFile(), nullptr);
    EXPECT_FALSE(Startup().flagI); // I without A does nothing
    EXPECT_FALSE(Startup().skipPortDialog);
    // Destroying the window also takes the device options file away again.
    app.reset();
    EXPECT_EQ(DeviceOptionsFile(), nullptr);

    ResetStartupValues();
    Startup().flagI = true;
    Startup().autoProgram = true;
    Make();
    EXPECT_TRUE(Startup().flagI);
    EXPECT_TRUE(Startup().skipPortDialog);
}

TEST_F(ApWindowZENTATest, TheCaptionNamesProgrammerAndDevice)
{
    // A name with format characters must reach the title unchanged; if it were used as a format
    // string, %d and %s would be replaced.
    ZentaFrameHooks().programmerName = [] { return std::string("P%d%s"); };
    ApWindowZENTA* window = Make();
    window->SetupWindow();
    EXPECT_EQ(window->windowTitle(), "P%d%s [Maker  Dev1]");
    ZentaFrameHooks().demonstration = [] { return true; };
    // The caption is made during setup, so the demonstration mark appears only after setup runs
    // again.
    window->SetupWindow();
    EXPECT_EQ(window->windowTitle(), "P%d%s [Maker  Dev1] -- Demonstration");
}

TEST_F(ApWindowZENTATest, TheStatusTextCarriesTheVersionsAndANoteWhenThereIsOne)
{
    ApWindowZENTA* window = Make();
    const std::string plain =
        "Chip: ~^0Maker Dev1~,  Driver version: 1.1,  Hardware version: 2.2,  Drivers monitor version: 3.3";
    EXPECT_EQ(window->StatusLineText(), plain);
    // A note id of 0 means that there is no note, and the text then ends with the monitor version.
    ZentaFrameHooks().noteTextId = [] { return 0u; };
    EXPECT_EQ(window->StatusLineText(), plain);
    ZentaFrameHooks().noteTextId = [] { return 42u; };
    ZentaFrameHooks().resDllText = [](uint32_t id) { return "note " + std::to_string(id) + " 100%"; };
    EXPECT_EQ(window->StatusLineText(), plain + ",  Note: note 42 100%");
    // While the driver runs the text stays as it was.
    ZentaFrameHooks().driverRunning = [] { return true; };
    // If the text were built anew it would contain this version. Getting the former text back,
    // with 1.1 and the note, shows that a kept copy is returned while the driver runs.
    ZentaFrameHooks().driverVersion = [] { return std::string("changed"); };
    EXPECT_EQ(window->StatusLineText(), plain + ",  Note: note 42 100%");
}

TEST_F(ApWindowZENTATest, TheInformationBoxTakesAProgrammerNameWithPerCentSignsAsItStands)
{
    // After the programmer name come the hardware, monitor and driver versions, then device and
    // manufacturer. The text lists them in another order, with the device ahead of its maker.
    const std::string text = InformationText("A%sB%n", "2.2", "3.3", "1.1", "Dev1", "Maker");
    EXPECT_EQ(text, "A%sB%n version: Undefined\nA%sB%n Linux shell version: 3.00.54\nHardware version: 2.2\n"
                    "Drivers monitor version: 3.3\nDriver version: 1.1\nDevice: Dev1\nDevice manufacturer: Maker");
    ApWindowZENTA* window = Make();
    EXPECT_TRUE(window->ProcessCommand(CM_INFORMATION));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].flags, "iths");
    EXPECT_EQ(g_messages[0].args[0], "Information");
    EXPECT_EQ(g_messages[0].args[1], "109");
    // The finished text travels as the argument of a plain %s, so per cent signs inside it are not
    // read as format characters.
    EXPECT_EQ(g_messages[0].args[2], "%s");
    EXPECT_EQ(g_messages[0].args[3].substr(0, 22), "PROG version: Undefine");
}

TEST_F(ApWindowZENTATest, ProgrammingCommandsGoToTheProgrammerUnlessHeldDisabled)
{
    std::vector<uint32_t> run;
    ZentaFrameHooks().programmerCommand = [&run](uint32_t id) {
        run.push_back(id);
        return true;
    };
    ApWindowZENTA* window = Make();
    for (uint32_t id : {CM_SELECTDEVICE, CM_BUFFERS, CM_PROGRAM, CM_AUTOPROGRAMMING})
        EXPECT_TRUE(window->ProcessCommand(id));
    const uint32_t held[] = {CM_PROGRAM, 0};
    DisabledCommands().Add(held);
    // A held command still counts as processed, but it does not reach the programmer: CM_PROGRAM
    // stands only once in the list compared below.
    EXPECT_TRUE(window->ProcessCommand(CM_PROGRAM));
    bool enabled = true;
    // The return value tells whether the edition knows the command, and the reference receives its
    // state. CM_SAVE is known and enabled, while CM_EXIT is left to others.
    EXPECT_TRUE(window->EditionEnabler(CM_PROGRAM, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(window->EditionEnabler(CM_SAVE, enabled));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(window->EditionEnabler(CM_EXIT, enabled));
    EXPECT_EQ(run, (std::vector<uint32_t>{CM_SELECTDEVICE, CM_BUFFERS, CM_PROGRAM, CM_AUTOPROGRAMMING}));
    // The router asks the edition's table before the shell's, and only while the edition lives.
    EXPECT_FALSE(CommandEnabled(*window, CM_PROGRAM));
    // With the edition's table gone the held command counts as enabled, so the refusal just above
    // came from that table. It is registered again for the rest of the test.
    UnregisterEnablerTable(&ApWindowZENTA::EditionEnabler);
    EXPECT_TRUE(CommandEnabled(*window, CM_PROGRAM)) << "the shell has no enabler for it";
    RegisterEnablerTable(&ApWindowZENTA::EditionEnabler);

    // The view commands reach their services; F1 without an active window asks for topic 0.
    static int dumps;
    dumps = 0;
    Neighbour::BufferFileHooks().createDumpWindow = [] { ++dumps; };
    EXPECT_TRUE(window->ProcessCommand(CM_BUFFERDUMP));
    EXPECT_EQ(dumps, 1);
    EXPECT_TRUE(window->ProcessCommand(CM_HELPONWINDOW));
    ASSERT_FALSE(HelpRequests().empty());
    EXPECT_EQ(HelpRequests().back().context, 0u);
}

TEST_F(ApWindowZENTATest, ADesktopWithoutAChipInformationWindowStillShowsOne)
{
    static int created = 0;
    created = 0;
    // The list of window kinds is global. Emptying it leaves the one registered below as the only
    // kind that can be created here.
    ClearWindowKinds();
    WindowKindDescr info;
    info.kind = 24;
    info.title = "Chip Information";
    info.create = [] { ++created; };
    RegisterWindowKind(info);
    // An empty list stands for a desktop that opened no window of kind 24, so LoadDesktop has to
    // create one itself.
    SetWindowListProvider([] { return std::vector<KindedWindow*>{}; });
    ZentaFrameHooks().loadDesktop = [] { Log("desktop"); };
    ApWindowZENTA* window = Make();
    window->LoadDesktop();
    EXPECT_EQ(g_log.back(), "desktop");
    EXPECT_EQ(created, 1);
    SetWindowListProvider(nullptr);
    ClearWindowKinds();
}

TEST_F(ApWindowZENTATest, FirstPaintLoadsTheCommandLineFileAndProgramsThenExits)
{
    CommandLine("data.hex", 0, true, true, true);
    ApWindowZENTA* window = Make();
    window->FirstPaintWork();
    EXPECT_EQ(g_log, (std::vector<std::string>{"chip", "load data.hex", "auto"}));
    EXPECT_EQ(LoadFormat, 0);
    EXPECT_EQ(LoadAddrSpace, 0);
    // The address given on the command line goes to the binary start and leaves LoadOffset at 0.
    EXPECT_EQ(Neighbour::BinaryLoadAddress, 0x1000u);
    EXPECT_EQ(LoadOffset, 0u); // the operator's offset is not the binary start
    EXPECT_TRUE(window->FrameClosed()); // CmExit after a successful auto programming
    // Once only.
    window->FirstPaintWork();
    EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(ApWindowZENTATest, FirstPaintOutcomes)
{
    struct Case {
        const char* name;
        const char* file;
        uint8_t format;
        bool autoProgram, loads, programs;
        std::vector<std::string> log;
        const char* messageFlags; // null: no message
        bool exits;
    };
    const Case cases[] = {
        {"unknown format", "x.zzz", LoadFormatUnknown, true, true, true, {"chip"}, "m", false},
        {"load without /A", "a.bin", 1, false, true, true, {"chip", "load a.bin"}, nullptr, false},
        {"failed load never programs", "bad.hex", 0, true, false, true, {"chip", "load bad.hex"}, "m", false},
        {"failed auto programming stays open", "a.hex", 0, true, true, false, {"chip", "load a.hex", "auto"}, nullptr, false},
        {"/A without /L does nothing", "", 0, true, true, true, {"chip"}, nullptr, false},
    };
    for (const Case& c : cases) {
        // The first paint work runs once until it is reset, and the framework sets the fixture up
        // only once for each test, so the cases do it themselves.
        SetUp();
        CommandLine(c.file, c.format, c.autoProgram, c.loads, c.programs);
        ApWindowZENTA* window = Make();
        window->FirstPaintWork();
        // The chip entry comes from construction, so a log with nothing else means that neither
        // the load nor the programming was tried.
        EXPECT_EQ(g_log, c.log) << c.name;
        if (c.messageFlags) {
            ASSERT_EQ(g_messages.size(), 1u) << c.name;
            EXPECT_EQ(g_messages[0].flags, c.messageFlags) << c.name;
        } else {
            EXPECT_TRUE(g_messages.empty()) << c.name;
        }
        // No row expects an exit: the window closes only after a successful load and successful
        // programming, which the test before this one covers.
        EXPECT_EQ(window->FrameClosed(), c.exits) << c.name;
        TearDown();
    }
    SetUp();
    // Without auto programming an unknown format is reported just the same; the number of the
    // message is the first argument.
    CommandLine("x.zzz", LoadFormatUnknown, false, true, true);
    Make()->FirstPaintWork();
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].args[0], "5333");
}

TEST_F(ApWindowZENTATest, WithoutAFileReloadFileReloads)
{
    static int reloads = 0;
    reloads = 0;
    Neighbour::BufferFileHooks().cmReload = [] { ++reloads; };
    ZentaFrameHooks().reloadFileOption = [] { return true; };
    // No command line file was set, so the reload option decides, and the reload goes to the
    // buffer file service.
    Make()->FirstPaintWork();
    EXPECT_EQ(reloads, 1);
}

TEST_F(ApWindowZENTATest, TheFirstPaintWorkRunsAfterThePaintAndBeforeTheStartScript)
{
    // SetUp made this directory the program directory, which is where the start script is looked
    // for.
    std::ofstream(dir / "START.CMD") << "main() {}\n";
    Neighbour::ScriptHooks().runCommandFile = [](const char* name, const char*, const char*, int) {
        Log(std::string("script ") + name);
    };
    // Programming is made to fail on purpose: success would close the window, and the script could
    // not be seen to run after it.
    CommandLine("a.hex", 0, true, true, false);
    ApWindowZENTA* window = Make();
    window->SetupWindow();
    window->show();
    // Waits for the paint to trigger the work, but for five rounds at most, so work that never
    // comes fails the comparison instead of hanging the test.
    for (int i = 0; i < 5 && !window->FirstPaintDone(); ++i)
        QApplication::processEvents();
    app->IdlePass(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"chip", "load a.hex", "auto", "script START"}));
}

TEST_F(ApWindowZENTATest, WhileAFunctionRunsAClickDoesNotOpenTheMenuBar)
{
    ApWindowZENTA* window = Make();
    window->resize(600, 400);
    window->show();
    QMenuBar* bar = window->menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    // Taken after the window is shown at a fixed size, so that the bar is laid out and the point
    // lies on its first entry.
    const QPoint first = bar->actionGeometry(bar->actions().front()).center();
    // The running case comes first, so that no popup left from an accepted click can be mistaken
    // for one this click opened.
    for (bool running : {true, false}) {
        std::vector<int> asked;
        ZentaFrameHooks().menuBarClick = [&asked, running](int hitTest) {
            asked.push_back(hitTest);
            // False swallows the click, so no menu opens; true lets the menu bar handle it. The
            // hook is asked once in both cases.
            return !running;
        };
        QTest::mouseClick(bar, Qt::LeftButton, {}, first);
        EXPECT_EQ(asked, std::vector<int>{5});
        EXPECT_EQ(QApplication::activePopupWidget() != nullptr, !running) << "running " << running;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}
