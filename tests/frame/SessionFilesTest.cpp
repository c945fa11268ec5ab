/*
 * Saves and loads session, options and desktop files in a temporary directory and checks the text
 * written, the state read back and the message ids shown. The fixture makes that directory the
 * working one, registers three window kinds and creates the main window; a test then sets names in
 * ConfigNames(), calls a save or a load, and looks at the files and globals. Names, options and
 * hooks are shared by the whole process, so they are reset before the window is made, and the
 * window is destroyed before the kinds it uses. The later tests run a table of writers to check
 * which existing files may be written over.
 */
#include "common/CodePage.h"
#include "frame/options/SessionFiles.h"

#include "FrameTestSupport.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "common/Message.h"
#include "common/OptionKeys.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/messages/ConsoleLog.h"
#include "frame/options/ColorSchemes.h"
#include "frame/options/InputHistory.h"
#include "frame/options/ColorSet.h"
#include "frame/main/MainMenu.h"
#include "frame/main/ControlBars.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"
#include "platform/StartupValues.h"

#include <QApplication>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A reference, not a copy: the handler installed in SetUp adds ids to this same list, and a test
// that runs several cases has to clear it between them.
std::vector<uint32_t>& g_messages = frametest::ShownIds();

using frametest::ReadText;

// Binary mode keeps line ends and NUL bytes as given. The unnamed stream closes at the end of the
// statement, so the text is in the file before the code under test opens it.
void WriteText(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// The section's lines, "key=value", in file order.
std::vector<std::string> SectionLines(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // The whole line has to match, so asking for Window32_3 does not pick up
            // [Window32_3_Pane_0]. A section that occurs twice yields the lines of both parts.
            inside = line == "[" + name + "]";
            continue;
        }
        if (inside && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Counts the calls that reach the desktop reader, so a test can tell a load that was refused or
// given up from one that read an empty file. With no file being loaded, the count is all that
// changes.
class TestFrame : public ApWindow {
public:
    void LoadDesktop() override
    {
        ++desktopLoads;
        if (INIStream* file = DesktopFileBeingLoaded())
            LoadDesktopContent(*this, *file);
    }
    int desktopLoads = 0;
};

// The numbers turn up as text in the files: kind 40 has the section [WinDescr32_40] and its
// windows say Id=40. Kind 42 is registered with an empty title and no create function.
constexpr uint32_t kKindA = 40, kKindB = 41, kKindNoCreate = 42;

// Builds a window the way the program's kinds do for these tests: a frame with a single pane that
// carries the kind as its Id. Neither pointer is kept here; the tests find the window again
// through FrameList().
void CreateKind(uint32_t kind)
{
    const WindowKindDescr* descr = GetWindowKindDescr(kind);
    auto* frame = new BaseWindow32(descr);
    auto* pane = new PWindow(descr);
    pane->Id = kind;
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(false);
}
// The create pointer in the descriptor takes no argument, so each kind needs a function of its own
// to pass its number on.
void CreateA() { CreateKind(kKindA); }
void CreateB() { CreateKind(kKindB); }

// Holds what must be put back afterwards, the working directory and the message handler, beside
// the temporary directory and the main window. The window is held by pointer so that a test can
// destroy it and make a second one.
class SessionFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = frametest::MakeTempDir("/tmp/zenta-sessionXXXXXX");
        fs::create_directories(dir / "prog");
        // Kept because the next step moves into a directory that TearDown deletes. Relative names
        // such as WORK.SES resolve against the new one.
        keptCwd = fs::current_path();
        fs::current_path(dir);
        SetProgramDir((dir / "prog").string() + "/");
        previousHandler = frametest::RecordShownIds();
        ResetFrameStateForTests();
        // Empty hooks drop whatever an earlier test installed, among them lambdas that refer to
        // local variables of that test.
        FrameHooks() = ApWindowHooks();
        ResetSessionFilesForTests();
        ResetStartupValues();
        SetCurrentProgramName("ZENTA");
        Neighbour::LastProgram[0] = '\0';
        // These globals are written to the files and read back from them, so a test relies on
        // their starting values: FlatLocalToolbars=0 in the expected desktop text comes from here.
        LoadFormat = 0;
        LoadAddrSpace = 0;
        EditToolbar = 0;
        StatusLine = 1;
        FlatMainToolbar = 0;
        FlatLocalToolbars = 0;
        ClearWindowKinds();
        RegisterKind(kKindA, "Alpha", &CreateA);
        RegisterKind(kKindB, "Beta", &CreateB);
        RegisterKind(kKindNoCreate, "", nullptr);
        // Has to follow the registrations, since the font goes to the kinds registered by then. A
        // test that clears the kinds and registers its own repeats this call.
        AssignWindowKindFonts(FontSpec{"Courier New", 10, 400, false, true});
        ClearColorSets();
        RegisterFrameColorSets();
        // Made last, when the hooks, kinds, fonts and colour sets it may draw on are in place.
        frame = std::make_unique<TestFrame>();
        frame->resize(800, 600);
    }

    void TearDown() override
    {
        // The window goes first, while the descriptors and fonts that its child windows were
        // created from still exist.
        frame.reset();
        FreeWindowKindFonts();
        ClearWindowKinds();
        SetMessageHandler(previousHandler);
        // Leaves the temporary directory before it is removed; otherwise the process would be
        // standing in a directory that is gone.
        fs::current_path(keptCwd);
        fs::remove_all(dir);
        ResetSessionFilesForTests();
        ResetFrameStateForTests();
        SetCurrentProgramName("ZENTA");
    }

    // Title bar 1 and toolbar place 1 are the values a save leaves out, which is why a kind that
    // its test has not touched gets a section of just two lines. A null create is accepted here.
    static void RegisterKind(uint32_t kind, const char* title, void (*create)())
    {
        WindowKindDescr d;
        d.kind = kind;
        d.title = title;
        d.width = 20;
        d.height = 5;
        d.create = create;
        d.toolbarLocation = 1;
        d.titleBar = 1;
        RegisterWindowKind(d);
    }

    fs::path dir;
    fs::path keptCwd;
    MessageHandler previousHandler = nullptr;
    std::unique_ptr<TestFrame> frame;
};

} // namespace

TEST_F(SessionFilesTest, SessionFileIsWrittenInKeyOrderAndReadBack)
{
    // The names are relative, and the saved file must hold them just as given; it is the load
    // further down that makes them absolute.
    ConfigNames().session = "WORK.SES";
    ConfigNames().desktop = "D1.DSK";
    ConfigNames().options = "O1.OPT";
    std::strcpy(Neighbour::LastProgram, "prog.hex");
    LoadFormat = 2;
    LoadAddrSpace = 1;
    Autosave = 0;
    SaveSessionFile(*frame);
    EXPECT_EQ(ReadText(dir / "WORK.SES"), "[Session]\nDesktopFile=D1.DSK\nOptionsFile=O1.OPT\nLastProgram=prog.hex\n"
                                          "LastProgramFormat=2\nLastProgramAddrSpace=1\nAutosave=0\n");

    // Wipes the state that was saved, so the values checked below can have come from the file
    // alone.
    ResetSessionFilesForTests();
    Neighbour::LastProgram[0] = '\0';
    LoadFormat = LoadAddrSpace = 0;
    ConfigNames().session = "WORK.SES";
    LoadSessionFile(*frame, false);
    // Names are held absolute from when they are read.
    EXPECT_EQ(ConfigNames().desktop, (dir / "D1.DSK").string());
    EXPECT_EQ(ConfigNames().options, (dir / "O1.OPT").string());
    EXPECT_EQ(std::string(Neighbour::LastProgram), (dir / "prog.hex").string());
    EXPECT_EQ(LoadFormat, 2);
    EXPECT_EQ(LoadAddrSpace, 1);
    EXPECT_EQ(Autosave, 0);
    // The named desktop and options files are missing: each is reported once.
    EXPECT_EQ(g_messages, (std::vector<uint32_t>{5296, 5296}));
    // A named desktop that is missing stops the load before the desktop reader when the load is
    // not quiet, so windows already open are left alone.
    EXPECT_EQ(frame->desktopLoads, 0);
}

// The program holds names in code page 1251; a new file is created under the name's UTF-8 form.
TEST_F(SessionFilesTest, NewFilesWithCyrillicNamesTakeTheirUtf8Names)
{
    // Goes from UTF-8 through UTF-16 to one byte a letter: the five letters of the session name
    // take ten bytes in the source and five in ConfigNames().
    auto cp = [](const char* utf8) { return Utf16ToCp1251(QString::fromUtf8(utf8).toStdU16String()); };
    ConfigNames().session = cp("сеанс.SES");
    ConfigNames().desktop = cp("стол.DSK");
    ConfigNames().options = cp("настройки.OPT");
    SaveSessionFile(*frame);
    SaveDesktopFile(*frame);
    SaveOptionsFile(*frame);
    for (const char* name : {"сеанс.SES", "стол.DSK", "настройки.OPT"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // The name inside the file stays in code page 1251, although the file it refers to has a UTF-8
    // name on disk.
    EXPECT_NE(ReadText(dir / "сеанс.SES").find("DesktopFile=" + cp("стол.DSK") + "\n"), std::string::npos);
}

TEST_F(SessionFilesTest, FirstStartReadsQuietlyAndWritesUnderTheProgrammerName)
{
    LoadSessionFile(*frame, true);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(ConfigNames().session, (dir / "ZENTA.SES").string());
    EXPECT_TRUE(ConfigNames().desktop.empty());
    EXPECT_TRUE(ConfigNames().options.empty());
    // The desktop reader ran on an empty file.
    EXPECT_EQ(frame->desktopLoads, 1);

    // Just the names that are still empty follow the new program name. The session name was
    // settled by the load, so it stays ZENTA.SES, while desktop and options become PROG1.DSK and
    // PROG1.OPT.
    SetCurrentProgramName("PROG1");
    // Saved before the other two, the session file must already name the files that the next two
    // calls create, so the default names are filled in here.
    SaveSessionFile(*frame);
    SaveDesktopFile(*frame);
    SaveOptionsFile(*frame);
    const std::string session = ReadText(dir / "ZENTA.SES");
    EXPECT_NE(session.find("DesktopFile=" + (dir / "PROG1.DSK").string() + "\nOptionsFile=" + (dir / "PROG1.OPT").string() +
                           "\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "PROG1.DSK"));
    EXPECT_TRUE(fs::exists(dir / "PROG1.OPT"));
}

TEST_F(SessionFilesTest, MissingFilesAreReportedOnlyWhenNamedAndNotQuiet)
{
    // An empty name stands for the default, whose absence is not reported even when the load is
    // not quiet. A name that was given and is missing brings 5295 and is then dropped; a quiet
    // load says nothing and keeps it as it was typed.
    struct Case {
        const char* session;
        bool quiet;
        std::vector<uint32_t> messages;
        const char* sessionAfter;
    } cases[] = {
        {"", false, {}, "ZENTA.SES"},
        {"GONE.SES", true, {}, "GONE.SES"},
        {"GONE.SES", false, {5295}, ""},
    };
    for (const Case& c : cases) {
        ResetSessionFilesForTests();
        g_messages.clear();
        ConfigNames().session = c.session;
        LoadSessionFile(*frame, c.quiet);
        EXPECT_EQ(g_messages, c.messages) << c.session << " quiet " << c.quiet;
        // A default name is taken absolute.
        EXPECT_EQ(ConfigNames().session, *c.session ? std::string(c.sessionAfter) : (dir / c.sessionAfter).string());
    }
}

TEST_F(SessionFilesTest, SessionKeyOverridesTheCommandLineDesktopName)
{
    // The file has no OptionsFile key, so one load shows both outcomes: the desktop name from the
    // file replaces the one given before, and the options name survives and is made absolute.
    WriteText(dir / "ZENTA.SES", "[Session]\nDesktopFile=FROMSES.DSK\n");
    ConfigNames().desktop = "CMDLINE.DSK";
    ConfigNames().options = "CMDLINE.OPT";
    LoadSessionFile(*frame, true);
    EXPECT_EQ(ConfigNames().desktop, (dir / "FROMSES.DSK").string());
    EXPECT_EQ(ConfigNames().options, (dir / "CMDLINE.OPT").string());
}

TEST_F(SessionFilesTest, OptionsAreWrittenWithOptionsFlagSetAndTheExeTime)
{
    RegisterFrameOptionKeys();
    // Zero in memory, yet the file must say OptionsFlag=1; after the save the variable has to be
    // zero again, so the 1 exists for the length of the write.
    OptionsFlag = 0;
    Startup().exeTime = 1078495620; // 2004-03-05 14:07 UTC
    bool chipWrote = false;
    // Moves the stream to a section of its own. ExeDateTime must still end up as the last line of
    // [Options] and not among the lines of [Chip].
    SessionHooks().writeChipConfig = [&](INIStream& file) {
        chipWrote = true;
        file.section = "Chip";
        file << INIPut("Device", "X");
    };
    ConfigNames().options = "A.OPT";
    SaveOptionsFile(*frame);
    EXPECT_EQ(OptionsFlag, 0);
    EXPECT_TRUE(chipWrote);
    const std::string text = ReadText(dir / "A.OPT");
    const auto lines = SectionLines(text, "Options");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OptionsFlag=1"), lines.end());
    EXPECT_EQ(lines.back(), "ExeDateTime=" + ExeDateTimeText(Startup().exeTime));
    EXPECT_EQ(SectionLines(text, "Chip"), std::vector<std::string>{"Device=X"});
    // Compares the length of the text and nothing else, so the check holds whatever date and hour
    // a zero time is shown as.
    EXPECT_EQ(ExeDateTimeText(0).size(), std::string("01/01/1970, 00:00").size());
}

TEST_F(SessionFilesTest, LanguageFollowsLangdef)
{
    // With Allow=1 and CheckLangDef=0 the Language of the options file stands. With CheckLangDef=1
    // Force decides: Language=1 falls to 0 without it, and Language=0 rises to 1 with Force=1. The
    // row without a LANGDEF.INI and the row with Allow=0 both end at 0, the latter in spite of its
    // Force=1.
    struct Case {
        const char* langdef; // null: no LANGDEF.INI
        uint8_t checkLangDef;
        uint8_t language;
        uint8_t expected;
    } cases[] = {
        {nullptr, 0, 1, 0},
        {"[Russian]\nAllow=0\nForce=1\n", 1, 1, 0},
        {"[Russian]\nAllow=1\n", 0, 1, 1},
        {"[Russian]\nAllow=1\n", 1, 1, 0},
        {"[Russian]\nAllow=1\nForce=1\n", 1, 0, 1},
    };
    RegisterFrameOptionKeys();
    for (const Case& c : cases) {
        // Takes away the file of the row before, so a row with a null langdef would really run
        // without one.
        fs::remove(dir / "prog" / "LANGDEF.INI");
        if (c.langdef)
            WriteText(dir / "prog" / "LANGDEF.INI", c.langdef);
        WriteText(dir / "L.OPT", "[Options]\nLanguage=" + std::to_string(c.language) +
                                     "\nCheckLangDef=" + std::to_string(c.checkLangDef) + "\n");
        ConfigNames().options = "L.OPT";
        LoadOptionsFile(*frame, false);
        EXPECT_EQ(Language, c.expected) << (c.langdef ? c.langdef : "none") << " check " << int(c.checkLangDef);
        // The load uses up the request to look at LANGDEF.INI: the variable is 0 afterwards even
        // in rows whose options file says 1.
        EXPECT_EQ(CheckLangDef, 0);
    }
    // The last row leaves 1 here, and SetUp does not reset this variable.
    Language = 0;
}

TEST_F(SessionFilesTest, DesktopIsWrittenExactlyAndReadBack)
{
    WindowKindDescr* a = GetWindowKindDescr(kKindA);
    // Both values differ from the defaults set in RegisterKind, since a default would not be
    // written and could not be found in the file.
    a->titleBar = 0;
    a->toolbarLocation = 3;
    a->font = std::make_shared<FontSpec>(FontSpec{"Fixedsys", 12, 700, false, true});
    EditToolbar = 1;
    StatusLine = 2;
    FlatMainToolbar = 1;
    frame->setGeometry(30, 40, 640, 480);
    ConfigNames().desktop = "W.DSK";
    SaveDesktopFile(*frame);

    const std::string text = ReadText(dir / "W.DSK");
    const auto main = SectionLines(text, "Main window32");
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[0].substr(0, 6), "Style=");
    EXPECT_EQ(main[1], "ExStyle=256");
    // The placement is written as hex, two digits a byte, so 88 digits are the 44 bytes of a Win32
    // WINDOWPLACEMENT.
    EXPECT_EQ(main[2].size(), std::string("WINDOWPLACEMENT=").size() + 88);
    const auto kindA = SectionLines(text, "WinDescr32_40");
    ASSERT_EQ(kindA.size(), 4u);
    EXPECT_EQ(kindA[0], "Id=40");
    EXPECT_EQ(kindA[1], "Title=0");
    EXPECT_EQ(kindA[2], "Toolbar=3");
    EXPECT_EQ(kindA[3].substr(0, 8), "LOGFONT=");
    // Defaults are left out.
    const auto kindB = SectionLines(text, "WinDescr32_41");
    ASSERT_EQ(kindB.size(), 2u);
    EXPECT_EQ(kindB[0], "Id=41");
    EXPECT_EQ(SectionLines(text, "Desktop options"),
              (std::vector<std::string>{"EditToolbar=1", "StatusLine=2", "FlatMainToolbar=1", "FlatLocalToolbars=0"}));
    EXPECT_NE(text.find("[Colors]\nScheme name=Default\n"), std::string::npos);
    // Compares positions in the text to fix the order of the sections: colours, main window,
    // window kinds, then the desktop options.
    EXPECT_LT(text.find("[Colors]"), text.find("[Main window32]"));
    EXPECT_LT(text.find("[Main window32]"), text.find("[WinDescr32_40]"));
    EXPECT_LT(text.find("[WinDescr32_41]"), text.find("[Desktop options]"));

    // Back into a changed state.
    a->titleBar = 1;
    // What is checked after the load is changed first, so a key that the load passed over would
    // show as a wrong value.
    a->toolbarLocation = 1;
    a->font = std::make_shared<FontSpec>(FontSpec{"Other", 9, 400, false, true});
    EditToolbar = 0;
    StatusLine = 1;
    FlatMainToolbar = 0;
    frame->setGeometry(0, 0, 300, 300);
    int rebuilt = 0, controlBarsRebuilt = 0;
    SessionHooks().rebuildBars = [&](ApWindow&) { ++rebuilt; };
    // The file differs from memory in FlatMainToolbar, 1 against 0, and agrees on
    // FlatLocalToolbars. The hook must therefore be called once, for the main bar and not for the
    // local ones.
    SessionHooks().rebuildControlBars = [&](ApWindow&, bool local, bool mainBar) {
        ++controlBarsRebuilt;
        EXPECT_FALSE(local);
        EXPECT_TRUE(mainBar);
    };
    LoadDesktopFile(*frame, false);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(a->titleBar, 0);
    EXPECT_EQ(a->toolbarLocation, 3);
    ASSERT_TRUE(a->font);
    EXPECT_EQ(a->font->face, "Fixedsys");
    EXPECT_EQ(a->font->weight, 700);
    EXPECT_EQ(EditToolbar, 1);
    EXPECT_EQ(StatusLine, 2u);
    EXPECT_EQ(FlatMainToolbar, 1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(controlBarsRebuilt, 1);
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 640, 480));
}

TEST_F(SessionFilesTest, FramesAreSavedInStackingOrderAndComeBackWithTheTopOnTop)
{
    frame->show();
    CreateA();
    CreateB();
    ASSERT_EQ(FrameList().count, 2u);
    BaseWindow32* a = FrameList()[0];
    BaseWindow32* b = FrameList()[1];
    a->setGeometry(10, 10, 200, 150);
    b->setGeometry(100, 50, 220, 160);
    // A on top now: the file holds B under the lower number.
    frame->Client()->setActiveSubWindow(a);
    // Raised as well as activated, because the file records the stacking order and the test needs
    // A on top for certain. The events are run before the save so that both changes have taken
    // effect.
    a->raise();
    QApplication::processEvents();
    ConfigNames().desktop = "F.DSK";
    SaveDesktopFile(*frame);
    const std::string text = ReadText(dir / "F.DSK");
    auto section0 = SectionLines(text, "Window32_0");
    auto section1 = SectionLines(text, "Window32_1");
    ASSERT_GE(section0.size(), 2u);
    ASSERT_GE(section1.size(), 2u);
    EXPECT_EQ(section0[0], "Base=1");
    EXPECT_EQ(section0[1], "Id=41");
    // A was created first but lies on top, so it gets the higher number. Creating the windows in
    // the order of the file then rebuilds the stack from the bottom up.
    EXPECT_EQ(section1[1], "Id=40");

    // Loaded while both windows are open: the count stays at 2 because the windows from the file
    // replace the old ones and are not added to them.
    LoadDesktopFile(*frame, false);
    QApplication::processEvents();
    ASSERT_EQ(FrameList().count, 2u);
    EXPECT_EQ(FrameList()[0]->kind, kKindB);
    EXPECT_EQ(FrameList()[1]->kind, kKindA);
    // The last window created is the one that was on top at the save, and it must also be the
    // active one.
    EXPECT_EQ(frame->Client()->activeSubWindow(), FrameList()[1]);
    EXPECT_EQ(FrameList()[0]->geometry(), QRect(100, 50, 220, 160));
    frame->Client()->closeAllSubWindows();
    QApplication::processEvents();
}

TEST_F(SessionFilesTest, UnknownKindsKeepTheirSectionsRenumbered)
{
    // Kind 99 is not registered. Its window, its pane and its descriptor each have a section, and
    // one of them has a key X that nothing here knows, so the test can see whether the text is
    // carried over whole.
    WriteText(dir / "U.DSK", "[Main window32]\nStyle=0\n\n[Window32_0]\nBase=1\nId=40\n\n[Window32_3]\nBase=1\nId=99\nX=7\n\n"
                             "[Window32_3_Pane_0]\nId=99\n\n[WinDescr32_99]\nId=99\nToolbar=2\n");
    ConfigNames().desktop = "U.DSK";
    frame->show();
    LoadDesktopFile(*frame, false);
    // Kind 40 was created; kind 99 is skipped.
    ASSERT_EQ(FrameList().count, 1u);
    SaveDesktopFile(*frame);
    const std::string text = ReadText(dir / "U.DSK");
    // Kept sections are numbered first, from 0, and the open windows follow. Window32_3 becomes
    // Window32_0 together with its pane, and the window of kind 40 moves from 0 to 1.
    EXPECT_EQ(SectionLines(text, "Window32_0"), (std::vector<std::string>{"Base=1", "Id=99", "X=7"}));
    EXPECT_EQ(SectionLines(text, "Window32_0_Pane_0"), std::vector<std::string>{"Id=99"});
    EXPECT_EQ(SectionLines(text, "Window32_1")[1], "Id=40");
    // Were the old number left in place as well, the file would hold the same window twice.
    EXPECT_EQ(text.find("[Window32_3]"), std::string::npos);
    EXPECT_EQ(SectionLines(text, "WinDescr32_99"), (std::vector<std::string>{"Id=99", "Toolbar=2"}));
    frame->Client()->closeAllSubWindows();
    QApplication::processEvents();
}

TEST_F(SessionFilesTest, OlderDesktopLoadsAndSavingAddsTheNewerSections)
{
    // Placement: length, flags, show 1, min (-1,-1), max (-1,-1), normal 20,30 - 420,330.
    const char* placement16 = "160000000100" "FFFFFFFF" "FFFFFFFF" "14001E00A4014A01";
    // The face name takes 32 bytes, so 64 hex digits; those after the name stay '0' and fill the
    // rest with zero bytes.
    std::string face(64, '0');
    std::memcpy(face.data(), "436F7572696572", 14); // "Courier"
    const std::string font16 = "F4FF0000000000009001" "0000000000000000" + face;
    WriteText(dir / "O.DSK", std::string("[Main window]\nWINDOWPLACEMENT=") + placement16 +
                                 "\n\n[WinDescr_1]\nId=40\nTitle=0\nLOGFONT=" + font16 +
                                 "\n\n[Options]\nEditToolbar=1\n");
    ConfigNames().desktop = "O.DSK";
    LoadDesktopFile(*frame, false);
    // The record holds edges, not sizes: 20 to 420 is a width of 400, and 30 to 330 a height of
    // 300.
    EXPECT_EQ(frame->geometry(), QRect(20, 30, 400, 300));
    WindowKindDescr* a = GetWindowKindDescr(kKindA);
    EXPECT_EQ(a->titleBar, 0);
    ASSERT_TRUE(a->font);
    EXPECT_EQ(a->font->face, "Courier");
    EXPECT_EQ(EditToolbar, 1);

    // Saving writes the newer sections beside the older ones and keeps those, so the file can
    // still be read in its old form.
    SaveDesktopFile(*frame);
    const std::string text = ReadText(dir / "O.DSK");
    EXPECT_NE(text.find("[Main window]"), std::string::npos);
    EXPECT_NE(text.find("[WinDescr_1]"), std::string::npos);
    EXPECT_NE(text.find("[Main window32]"), std::string::npos);
    EXPECT_NE(text.find("[WinDescr32_40]"), std::string::npos);
}

TEST_F(SessionFilesTest, EditToolbarMissingEverywhereGivesZero)
{
    // Starts at 1 so that the 0 expected below has to come from the load. A key that is missing
    // from the file sets the variable back; it does not leave it alone.
    EditToolbar = 1;
    WriteText(dir / "E.DSK", "[Main window32]\nStyle=0\n");
    ConfigNames().desktop = "E.DSK";
    LoadDesktopFile(*frame, false);
    EXPECT_EQ(EditToolbar, 0);
}

TEST_F(SessionFilesTest, MaximisedFrameComesBackNormalOverTheSameArea)
{
    frame->show();
    frame->showMaximized();
    QApplication::processEvents();
    // Taken while maximised, since this is the area the window should cover again as a normal one.
    const QRect maximised = frame->geometry();
    ConfigNames().desktop = "M.DSK";
    SaveDesktopFile(*frame);
    frame->showNormal();
    // Puts the window somewhere quite different, so the size found after the load cannot be left
    // over from before the save.
    frame->setGeometry(5, 5, 200, 200);
    QApplication::processEvents();
    LoadDesktopFile(*frame, false);
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry().size(), maximised.size());
}

TEST_F(SessionFilesTest, NonsensePlacementsAreKeptOnScreen)
{
    const WinRect area{0, 0, 1000, 800};
    const WinRect fallback{10, 10, 410, 310};
    // A rectangle of usable size is moved and keeps its size: 5000 to 5400 is 400 wide, so against
    // the right edge at 1000 it starts at 600, and 300 high above 800 it starts at 500. One too
    // large for the area is cut to it, as 3000 becomes 1000. A negative or absurd width gives up
    // the input and returns the fallback.
    struct Case {
        WinRect in;
        WinRect out;
    } cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},     // fine as it stands
        {{5000, 5000, 5400, 5300}, {600, 500, 1000, 800}}, // off screen: moved back
        {{-900, -50, -500, 250}, {0, 0, 400, 300}},       // left and above
        {{100, 100, 90, 400}, {10, 10, 410, 310}},        // negative width
        {{0, 0, 70000, 300}, {10, 10, 410, 310}},         // absurd width
        {{0, 0, 3000, 300}, {0, 0, 1000, 300}},           // wider than the screen
    };
    for (const Case& c : cases) {
        const WinRect r = SaneRect(c.in, area, fallback, 100);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    }
}

TEST_F(SessionFilesTest, WidenedOlderRecordsKeepSigns)
{
    // The 16-bit fields have to be widened with their sign: the minimised position must come out
    // as -1 and -2, not as 65535 and 65534.
    const uint8_t placement[22] = {22, 0, 1, 0, 3, 0, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0, 10, 0, 20, 0, 0x10, 0x01, 0x20, 0x01};
    WindowPlacement p = WidenPlacement16(placement);
    EXPECT_EQ(p.flags, 1u);
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.ptMinPosition, (WinPoint{-1, -2}));
    EXPECT_EQ(p.rcNormalPosition, (WinRect{10, 20, 272, 288}));

    uint8_t font[50] = {0xF4, 0xFF, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 1, 0, 0, 204, 0, 0, 0, 0x31};
    // Fills all 32 places of the name, so the widened copy must give up the last letter to end in
    // a zero: 31 of the 32 remain.
    std::memset(font + 18, 'A', 32); // no terminator in the file
    LogFont f = WidenLogFont16(font);
    EXPECT_EQ(f.lfHeight, -12);
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfCharSet, 204);
    EXPECT_EQ(f.lfPitchAndFamily, 0x31);
    EXPECT_EQ(std::string(f.lfFaceName.data()), std::string(31, 'A'));
}

TEST_F(SessionFilesTest, AutosaveHooksAndSaveOrderAtClose)
{
    // Fills the frame hooks that SetUp left empty; without it the calls below would have nothing
    // to run.
    InstallSessionFiles();
    EXPECT_TRUE(FrameHooks().autosaveOn());
    FrameHooks().toggleAutosave();
    EXPECT_EQ(Autosave, 0);
    FrameHooks().toggleAutosave();
    EXPECT_EQ(Autosave, 1);
    // The command line's names are taken at the start-up load.
    Startup().desktopFile = "CL.DSK";
    // Neither the session file nor CL.DSK exists, and still no message is expected, so the
    // start-up load has to be a quiet one. The name from Startup() is relative and comes out
    // absolute.
    FrameHooks().loadSessionFile();
    EXPECT_EQ(ConfigNames().desktop, (dir / "CL.DSK").string());
    EXPECT_EQ(g_messages, std::vector<uint32_t>{});
}

TEST_F(SessionFilesTest, QuietLoadOfAMissingDesktopClosesTheWindows)
{
    frame->show();
    CreateA();
    QApplication::processEvents();
    ASSERT_EQ(FrameList().count, 1u);
    ConfigNames().desktop = "MISSING.DSK";
    LoadDesktopFile(*frame, true);
    // A closed window may be waiting for its deferred delete, which normally needs a running event
    // loop. Sending those events here makes the count below final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(FrameList().count, 0u);
    // In the quiet case the desktop reader does run although the file is missing, unlike the load
    // that reports it, where the count stays at 0.
    EXPECT_EQ(frame->desktopLoads, 1);
}

#include "platform/RecordingPresenter.h"

TEST_F(SessionFilesTest, MenuCommandsNameTheFileThenLoadOrSave)
{
    RecordingPresenter presenter;
    ScopedPresenter scoped(&presenter);
    // The answer is set before the command, because SessionCommand asks for the file and acts on
    // the reply within the one call.
    presenter.AnswerFile((dir / "CHOSEN.DSK").string());
    EXPECT_TRUE(SessionCommand(*frame, 20795));
    EXPECT_EQ(ConfigNames().desktop, (dir / "CHOSEN.DSK").string());
    EXPECT_TRUE(fs::exists(dir / "CHOSEN.DSK"));
    ASSERT_FALSE(presenter.Boxes().empty());

    // Saving the session writes session, options and desktop under their names.
    presenter.AnswerFile((dir / "S2.SES").string());
    EXPECT_TRUE(SessionCommand(*frame, 20794));
    EXPECT_TRUE(fs::exists(dir / "S2.SES"));
    // No options name was set, so saving the session gives that file its default name, built from
    // the program name.
    EXPECT_TRUE(fs::exists(dir / "ZENTA.OPT"));

    presenter.AnswerFile((dir / "GONE.SES").string());
    EXPECT_TRUE(SessionCommand(*frame, 20792));
    // The chosen file does not exist: it is reported once, and the name is emptied so that later
    // saves do not go to it.
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5295});
    EXPECT_TRUE(ConfigNames().session.empty());

    // A cancelled dialog must leave the name exactly as it was, not even made absolute.
    presenter.AnswerCancel();
    ConfigNames().options = "KEEP.OPT";
    EXPECT_TRUE(SessionCommand(*frame, 20793));
    EXPECT_EQ(ConfigNames().options, "KEEP.OPT");
    // True means that the id is one of the session commands, not that a file was read or written:
    // the missing session and the cancelled dialog return true as well.
    EXPECT_FALSE(SessionCommand(*frame, 20790));
}

TEST_F(SessionFilesTest, NoSessionOrOptionsFileLoadsWhileTheChipRuns)
{
    bool running = true;
    // Captures by reference, so setting running to false further down changes what the program
    // sees without a new hook.
    FrameHooks().chipIsRunning = [&running] { return running; };
    int reads = 0;
    SessionHooks().readChipConfig = [&reads](INIStream&) { ++reads; };
    // Both files exist and can be read, so a read count of 0 shows that the load was refused and
    // not that it found nothing.
    std::ofstream(dir / "RUN.OPT") << "[Options]\n";
    std::ofstream(dir / "RUN.SES") << "[Session]\nOptionsFile=" << (dir / "RUN.OPT").string() << "\n";
    for (uint32_t id : {CM_LOADSESSIONFILE, CM_LOADOPTIONSFILE, CM_LOADDESKTOPFILE})
        EXPECT_FALSE(CommandEnabled(*frame, id)) << id;

    // Every way in refuses: the menu command asks for no file, the loads read nothing.
    RecordingPresenter presenter;
    ScopedPresenter scoped(&presenter);
    // The command still counts as handled while the chip runs; the proof of refusal is that no
    // dialog was opened.
    EXPECT_TRUE(SessionCommand(*frame, CM_LOADOPTIONSFILE));
    EXPECT_TRUE(SessionCommand(*frame, CM_LOADSESSIONFILE));
    EXPECT_TRUE(SessionCommand(*frame, CM_LOADDESKTOPFILE));
    EXPECT_TRUE(presenter.Boxes().empty()) << "no file dialog";
    // Drops what the commands above may have shown, so the list below belongs to the three direct
    // loads, in their order.
    g_messages.clear();
    ConfigNames().options = (dir / "RUN.OPT").string();
    ConfigNames().session = (dir / "RUN.SES").string();
    LoadOptionsFile(*frame, false);
    LoadSessionFile(*frame, false);
    LoadDesktopFile(*frame, false);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(g_messages, (std::vector<uint32_t>{6701, 6701, 6950}));

    running = false;
    EXPECT_TRUE(CommandEnabled(*frame, CM_LOADOPTIONSFILE));
    // With the chip stopped, the session load goes on to the options file it names, and that is
    // where the chip configuration is read, once.
    LoadSessionFile(*frame, false);
    EXPECT_EQ(reads, 1);
}

TEST_F(SessionFilesTest, NonsenseFontsKeepTheKindsFont)
{
    LogFont good;
    std::strcpy(good.lfFaceName.data(), "Courier");
    good.lfHeight = -13;
    // A height of 0 is accepted and so is a negative one; what fails is a size or weight far out
    // of range, or an empty face name.
    struct Case {
        int32_t height;
        int32_t weight;
        const char* face;
        bool sane;
    } cases[] = {
        {-13, 400, "Courier", true}, {0, 400, "Courier", true},    {-5000, 400, "Courier", false},
        {900, 400, "Courier", false}, {-13, 99999, "Courier", false}, {-13, 400, "", false},
    };
    for (const Case& c : cases) {
        LogFont f = good;
        f.lfHeight = c.height;
        f.lfWeight = c.weight;
        // Clears the name copied from good first, so nothing of it is left behind a shorter one.
        f.lfFaceName.fill(0);
        std::strcpy(f.lfFaceName.data(), c.face);
        EXPECT_EQ(SaneLogFont(f), c.sane) << c.height << " " << c.weight << " '" << c.face << "'";
    }

    // Takes the refused height through a real load: encoded, written as hex and read back, it must
    // leave the kind with the Courier New that SetUp gave it.
    LogFont huge = good;
    huge.lfHeight = -30000;
    const auto bytes = EncodeLogFont(huge);
    std::string hex;
    for (uint8_t b : bytes)
        hex += Format("%02X", b);
    WriteText(dir / "H.DSK", "[Main window32]\nStyle=0\n\n[WinDescr32_40]\nId=40\nLOGFONT=" + hex + "\n");
    ConfigNames().desktop = "H.DSK";
    LoadDesktopFile(*frame, false);
    ASSERT_TRUE(GetWindowKindDescr(kKindA)->font);
    EXPECT_EQ(GetWindowKindDescr(kKindA)->font->face, "Courier New");
}

#include "frame/messages/BusyScope.h"

namespace {

// One entry for each window created, so the test sees both how many were made and what was shown
// as busy at that moment.
std::vector<std::string> g_busyWhileCreating;
void CreateAndNoteBusy()
{
    // Looked up from inside the create function, since the scope is gone by the time the load
    // returns. An empty entry stands for no scope at all.
    const MSControl* busy = InnermostBusyScope();
    g_busyWhileCreating.push_back(busy ? busy->text : "");
    CreateKind(kKindA);
}

} // namespace

TEST_F(SessionFilesTest, LoadingDesktopIsShownUntilTheWindowsAreBack)
{
    frame->show();
    // The kinds are replaced because the create function is fixed at registration, and the fonts
    // have to be given out again after that.
    ClearWindowKinds();
    RegisterKind(kKindA, "Alpha", &CreateAndNoteBusy);
    AssignWindowKindFonts(FontSpec{"Courier New", 10, 400, false, true});
    g_busyWhileCreating.clear();
    WriteText(dir / "ONE.DSK", "[Main window32]\nStyle=0\n\n[Window32_0]\nBase=1\nId=40\n\n[Window32_1]\nBase=1\nId=40\n");
    // Compared with the state after the load instead of with null, so a scope opened outside this
    // test would do no harm.
    const MSControl* before = InnermostBusyScope();
    ConfigNames().desktop = "ONE.DSK";
    LoadDesktopFile(*frame, false);
    // Two windows and two equal entries: the scope must span the whole load and not end after the
    // first window.
    EXPECT_EQ(g_busyWhileCreating, (std::vector<std::string>{"Loading desktop...", "Loading desktop..."}));
    EXPECT_EQ(InnermostBusyScope(), before);
    EXPECT_EQ(FrameList().count, 2u);
    EXPECT_TRUE(g_messages.empty());
}

namespace {

// Message ids with their text arguments, as "6975 name kind".
std::vector<std::string> g_said;

// Joins the arguments with spaces, which puts the message id first, and that is what the tests
// search for. A number is written as u plus i, which is right as long as the field not in use is
// zero.
int RecordSaid(const char* flags, FmtArgs args)
{
    std::string line;
    for (const FmtArg& a : args)
        line += (line.empty() ? "" : " ") +
                (a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u + static_cast<uint64_t>(a.i)));
    g_said.push_back(line);
    // Passes the message on, so the plain list of ids keeps working and the return value is the
    // one the other tests get.
    return frametest::RecordShownId(flags, args);
}

// The files the program writes over under a name it was given or found, each beside what it may
// find there. A file of its own kind is written (through a link as well); anything else is left
// whole and named once. A missing file is made under the name itself, never through a link.
struct WrittenFile {
    const char* what;
    const char* name;                // in the working directory
    std::vector<std::string> own;    // the program's own files of this kind, in each form
    std::string otherKind;           // the program's file of another kind
    const char* mark;                // what the writer puts there
    // Runs with the case's own directory as the working one. It is called a second time on its own
    // output, so it has to set up all it needs on each call.
    std::function<void(ApWindow&)> write;
    std::vector<std::string> foreign = {}; // files of others that look like this kind
};

// A log in the program's form with an older line behind the heading. The console log and the trace
// log differ in the title, so each serves as the other's wrong kind.
std::string Header(const char* title)
{
    return LogHeaderText(title) + "old line\n";
}

std::vector<WrittenFile> WrittenFiles()
{
    const std::string session = "[Session]\nAutosave=1\n", options = "[Options]\nOptionsFlag=1\n";
    // Makes a writer whose file name comes from a session file and not from the test. The key and
    // the save function are captured by value because the lambda outlives this call. The load is
    // quiet, so a missing file is not reported before the save.
    auto namedBySession = [](const char* key, void (*save)(ApWindow&)) {
        return [key, save](ApWindow& frame) {
            WriteText("ZENTA.SES", std::string("[Session]\n") + key + "=named\n");
            LoadSessionFile(frame, true);
            save(frame);
        };
    };
    // The first Close drops a file still open from the case before, and the last one ends the
    // writing before the test reads the text.
    auto log = [](ApWindow&) {
        TheConsoleLog().Close();
        CLogFile = 1;
        CLogFileAppend = 0;
        std::strcpy(CLogFileName, "named");
        TheConsoleLog().Write("logged");
        TheConsoleLog().Close();
    };
    // The trace log lies in the start-up directory, which therefore follows each case. The resets
    // on both sides keep the state of one case's log out of the next.
    auto trace = [](ApWindow&) {
        SetStartupDir(fs::current_path().string());
        ResetDebugLog();
        DebugLog("traced\n");
        ResetDebugLog();
    };
    auto histories = [](ApWindow&) {
        TheInputHistory().Add(new HistoryItem("typed"), 1);
        SaveInputHistories();
        // Empties the list in memory, so the entry is not still there when the next case adds its
        // own.
        TheInputHistory().Clear();
    };
    // Another program's settings and a user's notes, which share section names with the program's.
    const std::string otherTool = "[Options]\nfont=Mono\n\n[Colors]\nback=white\n";
    // Holds a [Colors] section with keys, but opens with an ordinary sentence, which no file
    // written by the program does.
    const std::string notes = "Monday: call the supplier\n[Colors]\nred = stop, green = go\n";
    // Blank lines and spaces before the first section do not make a file foreign, as several of
    // the accepted forms show; a comment or other text there does. Files of the program's other
    // kinds are built from the same texts, so the rows also guard against mixing them up.
    return {
        {"the session file", "ZENTA.SES", {session, "\n \t\r\n" + session + "\n[Other tool]\nkey=1\n"}, options,
         "LastProgram=", [](ApWindow& f) { SaveSessionFile(f); }},
        {"a desktop named by the session file", "named",
         {"[Main window32]\nStyle=0\n", "[Main window]\nWINDOWPLACEMENT=00\n\n[Window_1]\nId=40\n",
          "[Colors]\nScheme name=Default\n\n[Main window32]\nStyle=0\n\n[Options]\nEditToolbar=1\n"},
         options, "[Main window32]", namedBySession("DesktopFile", [](ApWindow& f) { SaveDesktopFile(f); }),
         {otherTool, notes}},
        {"options named by the session file", "named", {options, "[Chip]\nName=X\n", "[Buffer_0]\nName=B\n"}, session,
         "ExeDateTime=", namedBySession("OptionsFile", [](ApWindow& f) { SaveOptionsFile(f); }),
         {"; settings of another tool\n" + otherTool, "Friday: back up\n[Options]\nall = yes\n"}},
        {"the default desktop", "ZENTA.DSK", {"[Desktop options]\nStatusLine=1\n", "\n\n[Custom Colors]\nC0=0\n"}, session,
         "[Main window32]", [](ApWindow& f) { SaveDesktopFile(f); }, {otherTool, notes}},
        {"the default options", "ZENTA.OPT", {options, "\r\n" + options + "[Other tool]\nkey=1\n"},
         "[Colors]\nScheme name=Default\n", "ExeDateTime=", [](ApWindow& f) { SaveOptionsFile(f); },
         {"# another tool\n" + otherTool}},
        {"the histories", "ZENTA.HST", {"[0001_0]\nT=\"old\"\n"}, session, "T=\"typed\"", histories},
        {"a console log named by the options", "named", {Header("log file started --------- ")}, Header("Log File"),
         "logged\n", log},
        {"the trace log", "ZENTA.log",
         {Header("Log File"), "\n======= ZENTA internal error: =======\nAddr: 1, code: 2\n"},
         Header("log file started --------- "), "traced\n", trace},
    };
}

} // namespace

TEST_F(SessionFilesTest, AFileIsWrittenOverOnlyWhenItIsTheProgramsOwnOfItsKind)
{
    SetMessageHandler(&RecordSaid);
    // The trace log writer changes the start-up directory, so it is put back at the end of the
    // test.
    const std::string keptStartup = StartupDir();
    // Has a section header as well, so the mere presence of one is not enough for a file to be
    // accepted.
    const std::string unrelated = "root:x:0:0:root:/root:/bin/bash\n[mail]\nhost=example\n";
    int n = 0;
    for (const WrittenFile& file : WrittenFiles()) {
        struct Found {
            std::string what;
            std::optional<std::string> contents; // none: missing
            bool written;
        };
        // The binary text is given its length, 11, because it would otherwise end at its first
        // NUL. Its literal is split after \x7F since the E that follows would be read as one more
        // hex digit.
        std::vector<Found> found = {{"an unrelated text", unrelated, false},
                                    // A section of the kind after NUL bytes does not make a file of ours.
                                    {"a binary file", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n", 11) + file.own[0], false},
                                    {"the program's file of another kind", file.otherKind, false},
                                    // Nor does one in the middle of a text, or after a comment
                                    // (which the program's writer never keeps before the first section).
                                    {"notes with the kind's own start in their middle", "notes\n" + file.own[0], false},
                                    {"the kind's file after a comment", "; kept by hand\n" + file.own[0], false},
                                    {"a missing file", std::nullopt, true},
                                    {"an empty file", "", true}};
        for (const std::string& foreign : file.foreign)
            found.push_back({"another's file that looks like one of the kind", foreign, false});
        for (const std::string& own : file.own)
            found.push_back({"the program's own file", own, true});
        for (const Found& f : found) {
            // A symbolic link; a second name of the file, which keeps it written in place.
            for (const char* link : {"", ", through a link", ", with a second name"}) {
                // Tells the two variants apart by their third character, t of "through" or w of
                // "with". For the empty string the first test fails, so link[2] is not read.
                const bool linked = *link == ',' && link[2] == 't';
                const bool hardLinked = *link == ',' && !linked;
                // A second name can be given to an existing file only, so the missing-file case
                // has no such variant.
                if (hardLinked && !f.contents)
                    continue;
                const std::string row = std::string(file.what) + ", " + f.what + link;
                // A fresh directory for every combination, numbered by n, so no file or link of an
                // earlier case can be found by a later one.
                const fs::path here = dir / ("case" + std::to_string(n++));
                fs::create_directories(here / "elsewhere");
                fs::current_path(here);
                // The names are held absolute once used, so without this reset a default name
                // would still point into the directory of the case before.
                ResetSessionFilesForTests();
                const fs::path target = *link ? here / "elsewhere" / "target" : here / file.name;
                // Made before the target is written and regardless of whether it will be, which
                // gives the missing-file case its link to nothing.
                if (linked)
                    fs::create_symlink(target, here / file.name);
                if (f.contents)
                    WriteText(target, *f.contents);
                if (hardLinked)
                    fs::create_hard_link(target, here / file.name);
                g_said.clear();

                file.write(*frame);

                // Picks out the refusals, 6975 and 6965, so other messages a writer may show do
                // not count.
                auto refusals = [] {
                    std::vector<std::string> said;
                    for (const std::string& s : g_said)
                        if (s.starts_with("6975 ") || s.starts_with("6965 "))
                            said.push_back(s);
                    return said;
                };
                // A link to nothing is refused, and nothing is made where it points.
                const bool linkToNothing = linked && !f.contents;
                if (f.written && !linkToNothing) {
                    // Reads the target and not the name the writer used. With a link or a second
                    // name, the mark appears here only if the file was written in place and not
                    // replaced by a new one.
                    const std::string after = ReadText(target);
                    EXPECT_NE(after.find(file.mark), std::string::npos) << row << "\n" << after;
                    // The text behind << is evaluated only when the check fails, so front() is not
                    // reached on an empty list.
                    EXPECT_TRUE(refusals().empty()) << row << ": " << refusals().front();
                    // What the program wrote there is its own the next time.
                    g_said.clear();
                    file.write(*frame);
                    EXPECT_TRUE(refusals().empty()) << row << ", written again: " << refusals().front();
                } else {
                    if (f.contents) {
                        EXPECT_EQ(ReadText(target), *f.contents) << row;
                    } else {
                        // symlink_status looks at the path itself and follows no link, so anything
                        // made there would be noticed.
                        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << row;
                    }
                    const std::vector<std::string> said = refusals();
                    EXPECT_EQ(said.size(), 1u) << row;
                    if (!said.empty()) {
                        EXPECT_TRUE(said[0].starts_with(linkToNothing ? "6965 " : "6975 ")) << row << ": " << said[0];
                        // In a 6975 line the kind follows the name, so a space is expected after
                        // it; in a 6965 line the name may be the end.
                        EXPECT_NE(said[0].find(std::string(file.name) + (linkToNothing ? "" : " ")), std::string::npos)
                            << row << ": " << said[0];
                    }
                }
                // A writer that put a regular file in place of the link would pass the checks on
                // the text but fail here.
                EXPECT_EQ(fs::is_symlink(here / file.name), linked) << row;
            }
        }
    }
    // The log writer switched these options on and renamed the file, and SetUp does not restore
    // them.
    CLogFile = 0;
    std::strcpy(CLogFileName, "Console.Log");
    SetStartupDir(keptStartup);
    ResetDebugLog();
}

// A console log that is refused (not a log of the program's, or a link to nothing) logs nothing
// more in this run, yet the options file keeps the operator's CLogFile; a log that cannot be
// opened at all switches the option off.
TEST_F(SessionFilesTest, ARefusedConsoleLogIsOffForTheRunOnly)
{
    RegisterFrameOptionKeys();
    SetMessageHandler(&RecordSaid);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
        const char* kept;
    } cases[] = {
        {"a log of an earlier version", [] { WriteText("found.log", "first line of an old log\n"); }, "6975",
         "CLogFile=1"},
        {"a link to nothing",
         [] {
             fs::create_directories("elsewhere");
             fs::create_symlink("elsewhere/made.log", "found.log");
         },
         "6965", "CLogFile=1"},
        {"a directory", [] { fs::create_directory("found.log"); }, "6542", "CLogFile=0"},
    };
    for (const Case& c : cases) {
        // remove_all also takes the directory of the last case, and for a link it removes the link
        // itself and not what it points to.
        fs::remove_all("found.log");
        c.make();
        // is_regular_file follows links, so it is false for the link to nothing as well as for the
        // directory, and neither is read.
        const std::string before = fs::is_regular_file("found.log") ? ReadText("found.log") : "";
        TheConsoleLog().Close();
        CLogFile = 1;
        CLogFileAppend = 0;
        std::strcpy(CLogFileName, "found.log");
        g_said.clear();
        TheConsoleLog().Write("one");
        // The second line must bring no second message: a failed open is remembered, not tried and
        // reported again.
        TheConsoleLog().Write("two");
        ASSERT_EQ(g_said.size(), 1u) << c.what;
        EXPECT_TRUE(g_said[0].starts_with(std::string(c.said) + " found.log")) << c.what << ": " << g_said[0];
        EXPECT_FALSE(TheConsoleLog().IsOpen()) << c.what;
        if (fs::is_regular_file("found.log")) {
            EXPECT_EQ(ReadText("found.log"), before) << c.what;
        }
        EXPECT_FALSE(fs::exists("elsewhere/made.log")) << c.what;

        ConfigNames().options = "KEPT.OPT";
        // Starts without the file, so the CLogFile line found below was written by this save.
        fs::remove("KEPT.OPT");
        SaveOptionsFile(*frame);
        const std::string written = ReadText("KEPT.OPT");
        const std::vector<std::string> lines = SectionLines(written, "Options");
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.kept), lines.end()) << c.what << "\n" << written;
    }
    TheConsoleLog().Close();
    CLogFile = 0;
    std::strcpy(CLogFileName, "Console.Log");
}

// At start-up the desktop is read before the main window shows: a frame saved against the
// client's right or bottom edge comes back there, not where the client's size before its first
// layout would push it.
TEST_F(SessionFilesTest, FramesReadBeforeTheMainWindowShowsComeBackAtTheClientsEdges)
{
    frame->show();
    QApplication::processEvents();
    const QRect client = frame->Client()->viewport()->rect();
    const QSize size(300, 200);
    // QRect::right() is left + width - 1, hence the + 1. In a client 780 wide it is 779, so a
    // window 300 wide starts at 480 and its far edge lies flush with the client's.
    const std::vector<QPoint> places = {
        {0, 0},
        {client.right() + 1 - size.width(), 10},                                  // right edge
        {10, client.bottom() + 1 - size.height()},                                // bottom edge
        {client.right() + 1 - size.width(), client.bottom() + 1 - size.height()}, // corner
    };
    for (const QPoint& place : places) {
        CreateA();
        FrameList().Last()->setGeometry(QRect(place, size));
    }
    QApplication::processEvents();
    ConfigNames().desktop = "EDGES.DSK";
    SaveDesktopFile(*frame);
    frame->Client()->closeAllSubWindows();
    // Destroys the window altogether, so the next one has a client area that has not yet been laid
    // out, as at start-up.
    frame.reset();
    QApplication::processEvents();

    frame = std::make_unique<TestFrame>();
    {
        // Reads the content straight from the stream, before show() is called; that order is what
        // this test is about.
        INIStream file("EDGES.DSK");
        LoadDesktopContent(*frame, file);
    }
    frame->show();
    QApplication::processEvents();
    std::vector<QPoint> back;
    for (BaseWindow32* child : FrameList())
        back.push_back(child->pos());
    // The order of the list follows the stacking and not the order of places, so both sides are
    // sorted by x and then y before they are compared.
    std::sort(back.begin(), back.end(), [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
    std::vector<QPoint> wanted = places;
    std::sort(wanted.begin(), wanted.end(), [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
    EXPECT_EQ(back, wanted);
    frame->Client()->closeAllSubWindows();
    QApplication::processEvents();
}
