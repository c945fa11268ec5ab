// DoMessage: flag letters to console lines, boxes, captions and kinds; the C entry; the helpers.
#include "frame/messages/DoMessage.h"

#include "common/FrameOptions.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/ColorSet.h"
#include "frame/messages/ConsoleList.h"
#include "frame/messages/ConsoleWindow.h"
#include "frame/messages/MessageQueue.h"
#include "frame/window/WindowKinds.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "resources/ResourceModule.h"

#include <QMdiSubWindow>
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

// The exported C entry, under a name of its own so that it cannot meet the typed template.
int ExportedDoMessage(const char* flags, ...) __asm__("DoMessage");

namespace {

// Style bit the flag table expects on each system box in addition to its icon. The program's own
// boxes are checked without it.
constexpr uint32_t MB_TASKMODAL = 0x2000;

// On its own this fixture has no main window, so a box that does appear is a system box, recorded
// by the presenter instead of shown. The console list, the queue and the options are process-wide,
// so both ends of a test reset them.
class DoMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMessageHandler(&MessageService);
        SetCurrentProgramName("ZENTA");
        TheConsoleList().Clear();
        MessageQueue().clear();
        NoInfoBox = 0;
        SoundOnError = 0;
        CLogFile = 0;
        ResetStartupValues();
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        TheConsoleList().Clear();
        MessageQueue().clear();
        NoInfoBox = 0;
        // Clears the debugInfo that one test leaves set, so that tests outside this fixture do not
        // inherit it.
        ResetStartupValues();
    }

    // Gives one string per console entry in list order. A message with line ends adds several
    // entries, so the size is not a count of messages.
    std::vector<std::string> ConsoleLines() const
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i < TheConsoleList().Count(); ++i)
            lines.push_back(TheConsoleList()[i].text);
        return lines;
    }

    // Declared before scope, which holds its address, so that it is destroyed after it. Members
    // outlive TearDown, so the presenter is still in place while a derived fixture takes its
    // windows down.
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

struct FlagCase {
    const char* name;
    std::function<int()> call;
    std::vector<std::string> lines; // console lines
    // Counts from 0 where the box kinds count from 102: kind 103 is listed as 1 and 104 as 2.
    uint8_t kind;                   // console kind index of the lines
    uint16_t helpId;
    bool box;                       // a system box (no main window here)
    // Compared only when box is true, as is icon; rows without a box leave both blank.
    std::string caption;
    uint32_t icon;
};

} // namespace

// Letters take their arguments from left to right, and what remains fills the conversions of the
// text. In "sht" the s takes "a %u b", h takes 12, t takes "Title", and the 5 left over gives "a 5
// b". Hence "hm" expects the help id first and "mh" the string id first.
TEST_F(DoMessageTest, FlagStringsWithoutAMainWindow)
{
    // With m the string id doubles as the help id unless h gives one, and an explicit 0 counts as
    // given: "m" yields 5002, "mh" with 0 yields 0. A bad flag string is itself reported, as
    // message 5008, in place of the caller's text.
    const FlagCase cases[] = {
        {"m", [] { return DoMessage("m", 5002u); }, {"Integer value expected"}, 0, 5002, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"M acts as m", [] { return DoMessage("M", 5002u); }, {"Integer value expected"}, 0, 5002, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"im", [] { return DoMessage("im", 5002u); }, {"Integer value expected"}, 1, 5002, true, "[ZENTA] Information", MB_ICONINFORMATION},
        {"imr", [] { return DoMessage("imr", 5002u, 5043u); }, {"Integer value expected"}, 1, 5002, true, "[ZENTA] Address out of range", MB_ICONINFORMATION},
        {"us", [] { return DoMessage("us", "printed"); }, {"printed"}, 2, 0, true, "[ZENTA] Error", MB_ICONINFORMATION},
        {"iu gives 104", [] { return DoMessage("ius", "both"); }, {"both"}, 2, 0, true, "[ZENTA] Information", MB_ICONINFORMATION},
        {"mh keeps help 0", [] { return DoMessage("mh", 5002u, 0u); }, {"Integer value expected"}, 0, 0, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"hm", [] { return DoMessage("hm", 77u, 5002u); }, {"Integer value expected"}, 0, 77, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"later s wins", [] { return DoMessage("ms", 5002u, "from s"); }, {"from s"}, 0, 5002, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"sht", [] { return DoMessage("sht", "a %u b", 12u, "Title", 5u); }, {"a 5 b"}, 0, 12, true, "[ZENTA] Title", MB_ICONEXCLAMATION},
        {"m with arguments", [] { return DoMessage("m", 6542u, "x.log"); }, {"Unable to open/create console log file 'x.log'"}, 0, 6542, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"line ends split", [] { return DoMessage("s", "one\r\ntwo"); }, {"one", "two"}, 0, 0, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"nm lists only", [] { return DoMessage("nm", 5002u); }, {"Integer value expected"}, 0, 5002, false, "", 0},
        {"bnm shows the system box", [] { return DoMessage("bnm", 5002u); }, {"Integer value expected"}, 0, 5002, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"unknown letter", [] { return DoMessage("mx", 5002u); }, {"'Message': Invalid flag string"}, 0, 5008, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"no text letter", [] { return DoMessage("i"); }, {"'Message': Invalid flag string"}, 0, 5008, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
        {"debug-only without debug information", [] { return DoMessage("dm", 5002u); }, {}, 0, 0, false, "", 0},
        {"a resource text is no outside format", [] { return DoMessage("s", "%s and %d"); }, {" and "}, 0, 0, true, "[ZENTA] Error", MB_ICONEXCLAMATION},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so without clearing both records a row would also see the
        // lines and boxes of the rows before it.
        TheConsoleList().Clear();
        presenter.Clear();
        // The result is 1 even for rows that list nothing or show no box, so it does not tell
        // whether the user saw anything.
        EXPECT_EQ(c.call(), 1);
        // Has to be an ASSERT: the loop below indexes the console list by the size of the expected
        // lines.
        ASSERT_EQ(ConsoleLines(), c.lines);
        // Each part of a split message carries the kind and help id of the whole.
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(TheConsoleList()[i].kind, c.kind);
            EXPECT_EQ(TheConsoleList()[i].helpId, c.helpId);
        }
        if (!c.box) {
            EXPECT_TRUE(presenter.Boxes().empty());
            continue;
        }
        ASSERT_EQ(presenter.Boxes().size(), 1u);
        const PresentedBox& box = presenter.Boxes()[0];
        EXPECT_TRUE(box.system);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.lines.size() == 1 ? c.lines[0] : box.text);
        EXPECT_EQ(box.style, c.icon | MB_TASKMODAL);
    }
}

TEST_F(DoMessageTest, DebugOnlyMessagesShowWithDebugInformation)
{
    // The row "dm" in the flag table is the counterpart: the same letter without debugInfo lists
    // nothing.
    Startup().debugInfo = true;
    DoMessage("dnm", 5002u);
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Integer value expected"});
}

// The letter e comes last in the flags, yet the text must belong to the errno the caller had on
// entry, before the message's own work can change it.
TEST_F(DoMessageTest, SystemErrorTextIsTakenBeforeAnythingElse)
{
    // The expected text is the C locale's; under another LC_MESSAGES the system would word it
    // differently.
    frametest::EnglishSystemTexts english;
    // Set directly before the call, since a library call in between could overwrite it.
    errno = ENOENT;
    DoMessage("nme", 5002u);
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"Integer value expected:", "No such file or directory"}));
}

TEST_F(DoMessageTest, TextIsCutAtTheBufferSize)
{
    // Must stay longer than MessageTextLimit, or nothing is cut and the size check fails.
    std::string big(5000, 'x');
    DoMessage("ns", "%s", big);
    // The surplus is dropped, not carried over to a second console line.
    ASSERT_EQ(TheConsoleList().Count(), 1u);
    EXPECT_EQ(TheConsoleList()[0].text.size(), MessageTextLimit);
}

TEST_F(DoMessageTest, QueuedWithoutAMainWindowWaitsForTheIdlePass)
{
    // The queue takes the message even though there is no main window; without q the same flags
    // would bring up a system box at once.
    EXPECT_EQ(DoMessage("imq", 5002u), 1);
    EXPECT_TRUE(presenter.Boxes().empty());
    ASSERT_EQ(MessageQueue().size(), 1u);
    EXPECT_EQ(MessageQueue()[0].kind, 103u);
    // The title is stored bare. The "[ZENTA]" part is not in the queue and first appears in the
    // caption of the box.
    EXPECT_EQ(MessageQueue()[0].title, "Information");
    EXPECT_EQ(MessageQueue()[0].helpId, 5002u);
}

// Checks the choice of box as a plain function of seven inputs, so combinations can be tried
// without building windows or a Console.
TEST_F(DoMessageTest, DecisionTable)
{
    struct Row {
        MessageBoxInputs in;
        MessageBoxChoice choice;
    };
    // The columns of the table below, in order: b, n, f, q, noInfoBox, mainWindowValid,
    // consoleTakes.
    auto in = [](bool b, bool n, bool f, bool q, bool noInfo, bool main, bool console) {
        MessageBoxInputs i;
        i.b = b, i.n = n, i.f = f, i.q = q, i.noInfoBox = noInfo, i.mainWindowValid = main, i.consoleTakes = console;
        return i;
    };
    // A Console that takes the message suppresses the box, unless f or noInfoBox brings it back.
    // The letter b wins over n, so (1, 1, ...) is still a system box. With no main window a plain
    // message falls back to the system box, while n still silences it and q still queues it.
    const Row rows[] = {
        {in(0, 0, 0, 0, 0, 1, 0), MessageBoxChoice::ErrorBox},
        {in(0, 0, 0, 0, 0, 1, 1), MessageBoxChoice::None},
        {in(0, 0, 1, 0, 0, 1, 1), MessageBoxChoice::ErrorBox},
        {in(0, 0, 0, 0, 1, 1, 1), MessageBoxChoice::ErrorBox},
        {in(0, 0, 0, 1, 0, 1, 0), MessageBoxChoice::Queued},
        {in(0, 1, 0, 0, 0, 1, 0), MessageBoxChoice::None},
        {in(1, 0, 0, 0, 0, 1, 0), MessageBoxChoice::SystemBox},
        {in(1, 1, 0, 0, 0, 1, 0), MessageBoxChoice::SystemBox},
        {in(0, 1, 0, 0, 0, 0, 0), MessageBoxChoice::None},
        {in(0, 0, 0, 0, 0, 0, 0), MessageBoxChoice::SystemBox},
        {in(0, 0, 0, 1, 0, 0, 0), MessageBoxChoice::Queued},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DecideMessageBox(rows[i].in), rows[i].choice);
    }
}

// A variadic callee cannot see the types of its arguments, so the flag letters and then the
// conversions of the text must tell it what to read. One wrong step would shift all the arguments
// after it.
TEST_F(DoMessageTest, TheCEntryReadsArgumentsByLettersAndConversions)
{
    EXPECT_EQ(ExportedDoMessage("nm", 5030u, 12000u, 9999u), 1);
    EXPECT_EQ(ExportedDoMessage("nm", 5029u, 0x1234AL), 1);
    // The values for h and t precede those of the format. In "%5.*f" the star takes 2 as
    // precision, so 3.14159 becomes "3.14" and is padded to width 5 as " 3.14". 'Z' arrives
    // promoted to int, and "%%" takes no argument.
    EXPECT_EQ(ExportedDoMessage("nsht", "%s,%5.*f,%c,%lld,%%", 9u, "T", "txt", 2, 3.14159, 'Z', -5LL), 1);
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"Line number (12000) is too large. Maximum line number is 9999.",
                                                        "Unable to find source line for address 1234AH",
                                                        "txt, 3.14,Z,-5,%"}));
    EXPECT_EQ(TheConsoleList()[2].helpId, 9u);
    presenter.Clear();
    ExportedDoMessage("ist", "shown", "Caption");
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].caption, "[ZENTA] Caption");
}

namespace {

// A module of its own, as the letter a names one.
class TestModule : public ResourceModule {
public:
    // Knows id 1 alone; a null answer stands for an id the module lacks.
    const char* FindString(uint32_t id) const override { return id == 1 ? "module text %u" : nullptr; }
    std::optional<std::span<const unsigned char>> FindRcData(uint32_t) const override { return std::nullopt; }
};

} // namespace

TEST_F(DoMessageTest, TheLetterATakesStringsFromAnotherModuleForOneCall)
{
    TestModule module;
    // Here m and r both name string 1, for text and title, and the 5 fills the text's %u. The cast
    // matters most for the C entry, where no parameter type converts a TestModule pointer to its
    // base.
    DoMessage("namr", static_cast<const ResourceModule*>(&module), 1u, 1u, 5u);
    ExportedDoMessage("nam", static_cast<const ResourceModule*>(&module), 1u, 6u);
    // Id 1 without the letter a must not reach the module again. The text comes out empty, yet it
    // is still listed as a line.
    DoMessage("nm", 1u);
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"module text 5", "module text 6", ""}));
}

TEST_F(DoMessageTest, TraceLogLines)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run side by side out of each other's log.
    fs::path dir = fs::temp_directory_path() / ("zenta_msgtrace_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string oldStartup = StartupDir();
    SetStartupDir(dir.string());
    ResetDebugLog();
    // The letter l logs the text by itself with tracing off. The next message has no l and is
    // logged only because of the trace flag, in the "Msg Box" form.
    DoMessage("nls", "logged");
    SetTraceFlag(true);
    DoMessage("ns", "traced");
    SetTraceFlag(false);
    ResetDebugLog();
    std::ifstream in(dir / "ZENTA.log", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two entries must be adjacent, so nothing else may be logged between them; on failure the
    // whole log is printed.
    EXPECT_NE(all.find("\nlogged\n  Msg Box: \"traced\"\n"), std::string::npos) << all;
    SetStartupDir(oldStartup);
    fs::remove_all(dir);
}

// Each wrapper's order of arguments and its defaults are read back from the console list and the
// captions.
TEST_F(DoMessageTest, WrappersBuildTheirFlagStrings)
{
    // The text is data here, not a format, so its percent sign survives.
    KindMessage("100% done", 4, "T", 103);
    // A null title falls back to "Error", even for kind 104.
    KindMessageForced("user", 5, nullptr, 104);
    // Help id 0 means the string id here, so 5043 is listed, unlike the letter h with 0. The kind
    // 77 is none of 102 to 104 and is listed as 0.
    KindMessageById(5043, 0, "By id", 77);
    ErrorMsgHelp(8, "%u%%", 50u);
    ErrorMsgId(5002);
    ErrorMsg(6542, "f.log");
    ASSERT_EQ(TheConsoleList().Count(), 6u);
    const ConsoleList& l = TheConsoleList();
    EXPECT_EQ(l[0].text, "100% done");
    EXPECT_EQ(l[0].kind, 1);
    EXPECT_EQ(l[0].helpId, 4);
    EXPECT_EQ(l[1].kind, 2);
    EXPECT_EQ(l[2].text, "Address out of range");
    EXPECT_EQ(l[2].kind, 0);
    EXPECT_EQ(l[2].helpId, 5043);
    EXPECT_EQ(l[3].text, "50%");
    EXPECT_EQ(l[3].helpId, 8);
    EXPECT_EQ(l[4].helpId, 5002);
    EXPECT_EQ(l[5].text, "Unable to open/create console log file 'f.log'");
    std::vector<std::string> captions;
    for (const PresentedBox& b : presenter.Boxes())
        captions.push_back(b.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"[ZENTA] T", "[ZENTA] Error", "[ZENTA] By id", "[ZENTA] Error",
                                                  "[ZENTA] Error", "[ZENTA] Error"}));
}

TEST_F(DoMessageTest, TransferHelpers)
{
    EXPECT_EQ(BoolToCheck(7), 1u);
    EXPECT_EQ(BoolToCheck(0), 0u);
    EXPECT_TRUE(CheckToBool(1));
    // Only 1 was meant to be seen as checked here: any nonzero input to BoolToCheck gives 1, but 2
    // does not convert back to true.
    EXPECT_FALSE(CheckToBool(2));
    const uint16_t radios[] = {0, 0, 1};
    EXPECT_EQ(CheckedRadioIndex(radios), 2u);
    // An empty group also gives 0, so the result alone does not tell it from a checked first
    // button.
    EXPECT_EQ(CheckedRadioIndex(std::span<const uint16_t>()), 0u);

    char buffer[8] = "abcdefg";
    // Overwrites in place without a terminator: "XY" replaces two characters and "cdefg" stays
    // readable behind it.
    OverwriteString(buffer, sizeof buffer, "XY");
    EXPECT_STREQ(buffer, "XYcdefg");
    // The size limits what is written: of nine characters three fit, and again no terminator cuts
    // off "defg".
    OverwriteString(buffer, 3, "123456789");
    EXPECT_STREQ(buffer, "123defg");

    // The first byte is the length, 5, with no terminator at the end. A 4-byte buffer holds three
    // characters and the null, hence "hel".
    const uint8_t pascal[] = {5, 'h', 'e', 'l', 'l', 'o'};
    char out[4];
    EXPECT_STREQ(PStrToCStr(out, sizeof out, pascal), "hel");
    char full[16];
    EXPECT_STREQ(PStrToCStr(full, sizeof full, pascal), "hello");
    // Sixteen bytes leave room for 15 characters and the null, which ends the text after the first
    // letter of "expected".
    EXPECT_STREQ(CopyResString(5002, full, sizeof full), "Integer value e");
}

// ---- With the main window ------------------------------------------------------------------

namespace {

// Adds a real main window to the base fixture, so messages can reach the program's own box, the
// Console or the idle pass.
class DoMessageFrameTest : public DoMessageTest {
protected:
    void SetUp() override
    {
        DoMessageTest::SetUp();
        // State left by earlier tests is cleared and the colour sets and window kinds registered
        // before the Application exists, so that its windows start from a known set.
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
        RegisterFrameColorSets();
        RegisterFrameWindowKinds();
        SetWindowListProvider(&MdiWindowList);
        app = std::make_unique<Application>();
        app->InitMainWindow();
        window = app->MainWindow();
        window->show();
    }
    void TearDown() override
    {
        // The application goes first, while the hooks, window kinds and colour sets its windows
        // may use are still registered.
        app.reset();
        FrameHooks() = ApWindowHooks();
        SetWindowListProvider(nullptr);
        ClearWindowKinds();
        ClearColorSets();
        DoMessageTest::TearDown();
    }

    std::unique_ptr<Application> app;
    // Borrowed from app and not deleted here; it must not be used once app is reset.
    ApWindow* window = nullptr;
};

} // namespace

TEST_F(DoMessageFrameTest, TheConsoleTakesMessagesWhileItCanBeSeen)
{
    // No Console: the program's own box.
    DoMessage("m", 5002u);
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_FALSE(presenter.Boxes()[0].system);
    // The program's own box puts two spaces after the bracket, the system box one, so the caption
    // also tells which of them ran.
    EXPECT_EQ(presenter.Boxes()[0].caption, "[ZENTA]  Error");
    EXPECT_EQ(presenter.Boxes()[0].helpId, 5002u);

    OpenConsoleWindow();
    auto* console = dynamic_cast<ConsoleWindow*>(FindWindowByKind(ConsoleWindowKind, false));
    ASSERT_NE(console, nullptr);
    presenter.Clear();
    DoMessage("m", 5002u);
    EXPECT_TRUE(presenter.Boxes().empty());
    // The letter f overrules the Console for this message; NoInfoBox below does so for a message
    // without f.
    DoMessage("fm", 5002u);
    EXPECT_EQ(presenter.Boxes().size(), 1u);
    NoInfoBox = 1;
    DoMessage("m", 5002u);
    EXPECT_EQ(presenter.Boxes().size(), 2u);
    NoInfoBox = 0;

    // A minimised Console cannot take it.
    console->ChildFrame()->showMinimized();
    DoMessage("im", 5002u);
    ASSERT_EQ(presenter.Boxes().size(), 3u);
    EXPECT_EQ(presenter.Boxes()[2].caption, "[ZENTA]  Information");
    EXPECT_EQ(presenter.Boxes()[2].style, MB_OK | MB_ICONINFORMATION);
    // Each of the five messages was listed, with or without a box; presenter.Clear() does not
    // touch the console list.
    EXPECT_EQ(TheConsoleList().Count(), 5u);
}

TEST_F(DoMessageFrameTest, QueuedMessagesAppearInOrderOnceTheFrameIsVisible)
{
    InstallMessageServices();
    // While the frame is hidden the messages have to wait; it is shown again before the idle pass
    // runs.
    window->hide();
    DoMessage("sq", "first");
    DoMessage("sq", "second");
    DoMessage("isq", "third");
    EXPECT_TRUE(presenter.Boxes().empty());
    window->show();
    // A single idle pass empties the whole queue, first in, first out.
    window->IdleAction(0);
    EXPECT_EQ(presenter.Lines(), (std::vector<std::string>{"[ZENTA]  Error: first", "[ZENTA]  Error: second",
                                                          "[ZENTA]  Information: third"}));
    EXPECT_TRUE(MessageQueue().empty());
}
