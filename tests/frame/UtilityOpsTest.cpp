// Numeric entry through the evaluator hook, assembler hex, file-list lines, syntax dialects, help.
#include "frame/main/UtilityOps.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "frame/main/ApWindow.h"
#include "frame/window/PWindow.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace Neighbour;

namespace {

// Numbers of the messages shown, in order. The handler only appends, so a test that checks several
// cases clears the list before each one.
std::vector<uint32_t> g_messages;

// Stands in for the message display and keeps the first argument, the message number. Adding the
// unsigned and the signed field gives the number whichever of the two carries it, as long as the
// other is zero.
int RecordMessage(const char*, FmtArgs args)
{
    g_messages.push_back(args.empty() ? 0 : static_cast<uint32_t>(args[0].u + static_cast<uint64_t>(args[0].i)));
    return 1;
}

// The evaluator double answers the result prepared by the test.
ExprValue g_next;
// Works on a copy of g_next, so the prepared result stays as the test set it. Pointing end at the
// terminator reports the whole text as consumed, leaving no trailing characters to be taken for a
// syntax error.
ExprValue Evaluate(const char* text, char)
{
    ExprValue r = g_next;
    r.end = text + std::char_traits<char>::length(text);
    return r;
}

// The answer Validate gives for any address; false makes each checked address count as out of
// range.
bool g_valid = true;
bool Validate(uint16_t, uint32_t) { return g_valid; }

class NumericEntryTest : public testing::Test {
protected:
    // Neither the evaluator nor the validator is installed here. Tests that need them do so
    // themselves, which lets the first test run the plain number path.
    void SetUp() override
    {
        g_messages.clear();
        g_next = ExprValue{};
        g_valid = true;
        SetMessageHandler(&RecordMessage);
    }
    // The three hooks are set through free functions and outlive the fixture, so they are taken
    // out again before other tests run.
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        SetExpressionEvaluator(nullptr);
        SetAddressValidator(nullptr);
    }
};

// Builds an evaluator result. Mind the order: kind comes before type, and address, error and bit
// default to zero. In the cases below type 9 is handled as a float and type 6 as an integer.
ExprValue Result(uint64_t value, uint8_t kind, uint16_t type, uint32_t address = 0, uint16_t error = 0, uint8_t bit = 0)
{
    ExprValue r;
    r.value = value;
    r.kind = kind;
    r.type = type;
    r.address = address;
    r.error = error;
    r.bitFlag = bit;
    return r;
}

} // namespace

// Without an evaluator the text is read in the base its prefix gives: "0x10" is 16 and "017" is
// octal 15. Surrounding blanks are ignored and "-1" wraps to 0xFFFFFFFF. Blank text reports 5088,
// unreadable text 5089, and both return 0 with the flag set.
TEST_F(NumericEntryTest, PlainNumbersWithoutTheEvaluator)
{
    struct Case {
        const char* text;
        uint32_t value;
        uint32_t flag;
        std::vector<uint32_t> messages;
    };
    const Case cases[] = {
        {"0x10", 16, 0, {}}, {" 42 ", 42, 0, {}}, {"-1", 0xFFFFFFFF, 0, {}}, {"017", 15, 0, {}},
        {"abc", 0, 1, {5089}}, {"", 0, 1, {5088}}, {"  ", 0, 1, {5088}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_messages.clear();
        EXPECT_EQ(EvalInteger(c.text, 0), c.value);
        EXPECT_EQ(ExprErrorFlag, c.flag);
        EXPECT_EQ(g_messages, c.messages);
    }
    // A nonzero second argument silences the message but still sets the flag, so a quiet caller
    // has to look at ExprErrorFlag to tell a failure from a real 0.
    g_messages.clear();
    EvalInteger("junk", 1);
    EXPECT_EQ(ExprErrorFlag, 1u);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(NumericEntryTest, EvalIntegerReportsAFloatReturnsItsValueAndKeepsTheFieldOpen)
{
    SetExpressionEvaluator(&Evaluate);
    // The value is 2^32 + 5, and EvalInteger returns its low 32 bits, 5, without counting the lost
    // upper part as an error.
    g_next = Result(0x100000005ull, 0, 6);
    EXPECT_EQ(EvalInteger("x", 0), 5u);
    EXPECT_EQ(ExprErrorFlag, 0u);
    EXPECT_TRUE(g_messages.empty());
    // Reported even when quiet; the low 32 bits come back, and the flag stops the dialog.
    for (uint16_t quiet : {0, 1}) {
        g_messages.clear();
        g_next = Result(0x100000003ull, 0, 9);
        EXPECT_EQ(EvalInteger("3.7", quiet), 3u);
        EXPECT_EQ(ExprErrorFlag, 1u);
        EXPECT_EQ(g_messages, std::vector<uint32_t>{5002});
    }
    // The next entry starts with a clear flag.
    g_next = Result(8, 0, 6);
    EXPECT_EQ(EvalInteger("8", 0), 8u);
    EXPECT_EQ(ExprErrorFlag, 0u);
}

// The kind decides which field becomes the address: kind 0 uses the value, or the address field if
// the bit flag is set, while kinds 1 and 6 use the address field. Kinds 4 and 7 are refused.
// Failures return 0 and set the flag; being quiet hides their messages except 5002 for a float.
TEST_F(NumericEntryTest, EvalAddressByKind)
{
    SetExpressionEvaluator(&Evaluate);
    SetAddressValidator(&Validate);
    struct Case {
        const char* name;
        ExprValue result;
        uint8_t quiet;
        int16_t space;
        // What the validator answers. The last case has false here and still gets 0x9999 through,
        // because space -1 skips the range check.
        bool valid;
        uint32_t address;
        uint32_t flag;
        std::vector<uint32_t> messages;
    };
    const Case cases[] = {
        {"plain value", Result(0x1234, 0, 6), 0, 0, true, 0x1234, 0, {}},
        {"plain value with the bit flag", Result(1, 0, 6, 0x20, 0, 1), 0, 0, true, 0x20, 0, {}},
        {"memory", Result(0, 1, 6, 0x40), 0, 0, true, 0x40, 0, {}},
        {"kind 6", Result(0, 6, 6, 0x60), 0, 0, true, 0x60, 0, {}},
        {"float, even quiet", Result(1, 0, 9), 1, 0, true, 0, 1, {5002}},
        {"kind 4", Result(0, 4, 6, 0x40), 0, 0, true, 0, 1, {5042}},
        {"kind 7 quiet", Result(0, 7, 6, 0x40), 1, 0, true, 0, 1, {}},
        {"undefined symbol quiet", Result(0, 0, 0, 0, 5098), 1, 0, true, 0, 1, {}},
        {"undefined symbol", Result(0, 0, 0, 0, 5098), 0, 0, true, 0, 1, {5098}},
        {"out of range", Result(0x9999, 0, 6), 0, 0, false, 0, 1, {5043}},
        {"no range check for space -1", Result(0x9999, 0, 6), 0, -1, false, 0x9999, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        // Both globals must be in place before EvalAddress runs, since the evaluator and validator
        // doubles read them during the call.
        g_next = c.result;
        g_valid = c.valid;
        EXPECT_EQ(EvalAddress("text", c.space, c.quiet), c.address);
        EXPECT_EQ(ExprErrorFlag, c.flag);
        // LastExprError holds the evaluator's own code, 5098 for the undefined symbol even when
        // quiet. It stays 0 for failures found after evaluation, such as 5043 for an address out
        // of range.
        EXPECT_EQ(LastExprError, c.result.error);
        EXPECT_EQ(g_messages, c.messages);
    }
}

// Values below 10 are written as a bare digit. Larger ones get an H suffix, and a leading 0 if the
// first hex digit is a letter, so that an assembler does not read them as a name: 255 gives 0FFH,
// but 0x9A gives 9AH.
TEST(UtilityOpsTest, FormatHexAsm)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {5, "5"}, {10, "0AH"}, {255, "0FFH"}, {16, "10H"}, {0, "0"}, {0xFFFFFFFF, "0FFFFFFFFH"}, {0x9A, "9AH"},
    };
    for (auto [value, text] : cases) {
        EXPECT_EQ(FormatHexAsm(value), text);
        // The longest result, 0FFFFFFFFH, has 10 characters and needs 11 bytes with its
        // terminator.
        char buffer[12];
        EXPECT_STREQ(FormatHexAsm(value, buffer), text);
    }
}

// The name is followed by six blanks and a tab whatever its length, then by the directory with its
// trailing separator. A bare name leaves the part after the tab empty. Both kinds of slash
// separate directories.
TEST(UtilityOpsTest, FormatFileListEntry)
{
    EXPECT_EQ(FormatFileListEntry("C:\\SRC\\MAIN.C"), "MAIN.C      \tC:\\SRC\\");
    EXPECT_EQ(FormatFileListEntry("NAME.TXT"), "NAME.TXT      \t");
    EXPECT_EQ(FormatFileListEntry("/home/u/a.cmd"), "a.cmd      \t/home/u/");
}

// Only the extension counts, compared without regard to case, and -1 means no dialect. In
// "DIR.C\\noext" the dot belongs to the directory, so the file has no extension.
TEST(UtilityOpsTest, SyntaxDialectForFile)
{
    const std::pair<const char*, int> cases[] = {
        {"a.c", 0}, {"B.H", 0}, {"x.CMD", 0}, {"prog.cpp", 0}, {"m.S32", 6}, {"m.s39", 6}, {"m.S03", 5},
        {"m.MCA", 3}, {"m.pa", 4}, {"m.S90", 12}, {"m.S", 13}, {"notes.TXT", -1}, {"DIR.C\\noext", -1},
    };
    for (auto [name, dialect] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SyntaxDialectForFile(name), dialect);
    }
    // Without the editor's loader there is no dictionary.
    EXPECT_EQ(SyntaxClassForFile("a.c"), nullptr);
    // Static storage lets the lambda below write the variable without capturing it. The starting
    // value 0xFFFF differs from the expected 6, so the later check proves that the loader was
    // called.
    static uint16_t asked = 0xFFFF;
    SetSyntaxDictionaryLoader([](uint16_t dialect) {
        asked = dialect;
        return reinterpret_cast<Dictionary*>(0x10);
    });
    // 0x10 is only a marker address: the test compares the pointer and never follows it.
    EXPECT_EQ(SyntaxClassForFile("m.S32"), reinterpret_cast<Dictionary*>(0x10));
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(SyntaxClassForFile("notes.txt"), nullptr);
    // The loader stays installed until it is replaced, so it is removed here to keep it from other
    // tests.
    SetSyntaxDictionaryLoader(nullptr);
}

TEST(UtilityOpsTest, ErrorTextsAndTheLastErrorBox)
{
    // System error texts can follow the locale, and the comparisons below need the English
    // wording.
    frametest::EnglishSystemTexts english;
    EXPECT_EQ(GetLastErrorText(ENOENT), "No such file or directory");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // ShowLastError takes the error from errno, so it is set last, after the presenter is built,
    // with no other call in between that might change it.
    errno = EACCES;
    ShowLastError("Open");
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_TRUE(presenter.Boxes()[0].system);
    EXPECT_EQ(presenter.Boxes()[0].text, "Open:\nPermission denied");
}

TEST(UtilityOpsTest, HelpAndSmallDialogsGoThroughTheirServices)
{
    ClearHelpRequests();
    // The name is given without directory or extension; CallWinHelp adds the program directory in
    // front and ".HLP" behind. The frame is shared, so the name is cleared again further down.
    Frame().helpFileName = "ZENTA";
    CallWinHelp(5002, HELP_CONTEXT);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].file, ProgramDir() + "ZENTA.HLP");
    EXPECT_EQ(HelpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(HelpRequests()[0].context, 5002u);
    Frame().helpFileName.clear();

    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string dir = "unchanged";
    // Cancelling must leave the caller's string alone, which the starting text "unchanged" makes
    // visible.
    presenter.AnswerCancel();
    EXPECT_FALSE(ChooseDirectory(dir, "/tmp"));
    EXPECT_EQ(dir, "unchanged");
    presenter.AnswerDirectory("/work");
    EXPECT_TRUE(ChooseDirectory(dir, "/tmp"));
    EXPECT_EQ(dir, "/work");
    // Box 0 is the cancelled call. The starting directory is recorded as the text of the box.
    EXPECT_EQ(presenter.Boxes()[0].caption, "Choose a directory");
    EXPECT_EQ(presenter.Boxes()[0].text, "/tmp");

    FontSpec current;
    current.face = "Courier";
    FontSpec chosen;
    chosen.face = "Mono";
    presenter.AnswerFont(chosen);
    // The result is an optional: it holds the chosen font after OK and is empty after a cancel, so
    // the caller can keep its current font.
    std::optional<FontSpec> font = RunChooseFont(nullptr, &current, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Mono");
    presenter.AnswerCancel();
    EXPECT_FALSE(RunChooseFont(nullptr, &current, true));
    EXPECT_FALSE(IsWindowsNT());
}

TEST(UtilityOpsTest, FitPathToWidth)
{
    // Counts one unit per character, which makes the widths below plain character counts,
    // independent of any font.
    auto chars = [](std::string_view text) { return static_cast<int>(text.size()); };
    struct Case {
        const char* prefix;
        const char* path;
        int width;
        const char* result;
    };
    // The prefix goes first: "Edit - " and the path need 20 characters, so at width 14 only the 13
    // of the path remain. After that the directory is cut from its left. At width 24, "C:\\.."
    // takes 5 and "\\MAIN.C" 7, leaving 12 for "ARD\\FIRMWARE". The file name is never shortened,
    // so at width 5 the result is still 12 characters long.
    const Case cases[] = {
        {"Edit - ", "C:\\SRC\\MAIN.C", 40, "Edit - C:\\SRC\\MAIN.C"},
        {"Edit - ", "C:\\SRC\\MAIN.C", 14, "C:\\SRC\\MAIN.C"},
        // A long path in a narrow caption: drive, "\\..", a tail of the directory, the name.
        {"", "C:\\PROJECTS\\BOARD\\FIRMWARE\\MAIN.C", 24, "C:\\..ARD\\FIRMWARE\\MAIN.C"},
        {"", "C:\\PROJECTS\\BOARD\\FIRMWARE\\MAIN.C", 14, "C:\\..RE\\MAIN.C"},
        {"", "C:\\PROJECTS\\BOARD\\FIRMWARE\\MAIN.C", 12, "C:\\..\\MAIN.C"},
        {"", "C:\\PROJECTS\\BOARD\\FIRMWARE\\MAIN.C", 5, "C:\\..\\MAIN.C"},
        // A path in the root directory: drive, "\\" and the name.
        {"", "C:\\VERYLONGNAME.TXT", 5, "C:\\VERYLONGNAME.TXT"},
        {"", "/home/user/src/main.c", 14, "/../src/main.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FitPathToWidth(c.prefix, c.path, c.width, chars), c.result);
    }
}

namespace {

// A fresh directory for the files one test writes.
class TempDir {
public:
    TempDir()
    {
        // The process id keeps parallel test runs apart, and the counter keeps directories within
        // one run apart.
        path_ = std::filesystem::temp_directory_path() /
                ("utilityops-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Ends in a slash because callers append file names directly and SetProgramDir is given the
    // string as it is.
    std::string Dir() const { return path_.string() + "/"; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps "\\r\\n" as written. The stream is a temporary that closes at the end
        // of this statement, so the text is in the file before its path is returned.
        std::ofstream(path_ / name, std::ios::binary) << text;
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

} // namespace

TEST(UtilityOpsTest, ReadVersionIniNeverWritesTheFile)
{
    // The program directory is shared by the whole process, so the old one is saved here and put
    // back at the end.
    const std::string savedDir = ProgramDir();
    TempDir dir;
    SetProgramDir(dir.Dir());
    EXPECT_EQ(ReadVersionIni(), "Unknown");
    // Asking for the version of a missing file must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir.Dir() + "version.ini"));

    // The name is found without regard to case, and the file stays byte for byte.
    const std::string text = "; shipped\r\n[Info]\r\nVersion=2.31 build 7\r\n";
    const std::string path = dir.Write("VERSION.INI", text);
    EXPECT_EQ(ReadVersionIni(), "2.31 build 7");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

    dir.Write("VERSION.INI", "[Other]\nVersion=1\n");
    // Version counts only inside [Info]. The file was rewritten after a successful read, so this
    // also shows that the earlier answer is not kept.
    EXPECT_EQ(ReadVersionIni(), "Unknown");
    SetProgramDir(savedDir);
}

TEST(UtilityOpsTest, ReadPrefixedItemLooksInTheCurrentSectionOnly)
{
    TempDir dir;
    const std::string path = dir.Write("ports.ini", "[Ports]\nCOM1=0x3F8\nCOM12=twelve\nLPT1=0x378\n"
                                                   "COM2=second\n[Other]\nCOM3=elsewhere\n");
    INIStream ini(path, 1);
    ini.section = "Ports";
    const struct {
        const char* prefix;
        const char* name;
        const char* value;
    } cases[] = {
        {"COM", "1", "0x3F8"}, {"COM", "12", "twelve"}, {"COM", "2", "second"}, {"LPT", "1", "0x378"},
        {"", "COM1", "0x3F8"}, {"COM", "3", ""},        {"COM", "", ""},        {"X", "1", ""},
    };
    // Prefix and name are joined and must match a whole key: "COM" and "1" find COM1 and not
    // COM12. COM2 is found although LPT1 stands before it, while COM3 belongs to [Other] and gives
    // an empty string, as does an empty name.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.name);
        EXPECT_EQ(ReadPrefixedItem(ini, c.prefix, c.name), c.value);
        // The lookup leaves the caller's section selected, so calls can follow one another without
        // setting it again.
        EXPECT_EQ(ini.section, "Ports");
    }
    ini.section = "Missing";
    EXPECT_EQ(ReadPrefixedItem(ini, "COM", "1"), "");
}

TEST(UtilityOpsTest, ExpandVariables)
{
    // DIR is a prefix of DIRNAME and stands first, so taking the first match would turn $DirName
    // into "/opt/dev" followed by "Name".
    const VariableDef table[] = {{"DIR", "/opt/dev"}, {"DIRNAME", "dev"}, {"V", "1234567890"}, {"SELF", "$V"}};
    const struct {
        const char* src;
        // Size of the result including its terminator, so at most max - 1 characters come back.
        // With "ab$V" and 8 there is room for 7: four of the expanded text, "ab12", and three
        // dots. With 2 there is room for a single dot.
        uint32_t max;
        const char* result;
    } cases[] = {
        {"$DIR\\x.hex", 64, "/opt/dev\\x.hex"},
        {"$dir and $DirName", 64, "/opt/dev and dev"},  // any case; the longest name wins
        {"$DIRX", 64, "/opt/devX"},
        {"cost $5, $", 64, "cost $5, $"},                 // no name follows: the "$" stays
        {"$SELF", 64, "$V"},                              // values are not expanded again
        {"", 64, ""},
        {"abc", 4, "abc"},                                // fits with its terminator
        {"abcd", 4, "..."},
        {"abcdefghijklmno", 10, "abcdef..."},
        {"ab$V", 8, "ab12..."},                           // cut inside a value
        {"abcdef$DIRNAME", 8, "abcd..."},                 // fewer than 4 bytes left: back into the text
        {"abc", 2, "."},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        std::string out = ExpandVariables(c.src, c.max, table);
        EXPECT_EQ(out, c.result);
        // A max of 0 gives an empty string, whose size 0 can't be below 0; raising the bound to 1
        // keeps the check valid for that case.
        EXPECT_LT(out.size(), std::max<uint32_t>(c.max, 1));
    }
}

TEST(UtilityOpsTest, XorWithRandomStreamIsUndoneByTheSameSeed)
{
    std::array<unsigned char, 64> original{};
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<unsigned char>(i * 7);
    auto data = original;
    XorWithRandomStream(data.data(), static_cast<uint16_t>(data.size()), 1234);
    EXPECT_NE(data, original);
    auto other = original;
    XorWithRandomStream(other.data(), static_cast<uint16_t>(other.size()), 1235);
    EXPECT_NE(other, data);
    // XOR with the same bytes twice restores the data, so the seed must produce the same stream on
    // each call, even after other seeds were used in between.
    XorWithRandomStream(data.data(), static_cast<uint16_t>(data.size()), 1234);
    EXPECT_EQ(data, original);
    // Only length bytes are touched.
    auto part = original;
    XorWithRandomStream(part.data(), 8, 1234);
    EXPECT_TRUE(std::equal(part.begin() + 8, part.end(), original.begin() + 8));
}

TEST(UtilityOpsTest, BusyWaitLastsAtLeastItsTime)
{
    // The steady clock is never set back, so the difference is a true elapsed time. Only the lower
    // bound is checked, because a busy machine may stretch the wait.
    const auto start = std::chrono::steady_clock::now();
    BusyWait(25);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    BusyWait(0);
}

namespace {

// Counts the notifications that reach this pane, so a test can tell a listed pane from one left
// out.
class CountingPane : public PWindow {
public:
    explicit CountingPane(const WindowKindDescr* d) : PWindow(d) {}
    void DebugInfoCleared() override { ++cleared; }
    int cleared = 0;
};

class ListedPanesTest : public testing::Test {
protected:
    ListedPanesTest()
    {
        descr.kind = 901;
        descr.title = "Test window";
        descr.width = 20;
        descr.height = 5;
        descr.toolbarLocation = ToolbarNone;
        descr.titleBar = 1;
        descr.font = std::make_shared<FontSpec>(FontSpec{"DejaVu Sans Mono", 10, 400, false, true});
    }
    // SetupWindow is what puts a pane on the list, so passing false gives a pane that exists but
    // is not listed. Panes receive a pointer to descr, which as a fixture member outlives the
    // panes local to a test.
    std::unique_ptr<CountingPane> Pane(bool setUp)
    {
        auto pane = std::make_unique<CountingPane>(&descr);
        if (setUp)
            pane->SetupWindow();
        return pane;
    }
    WindowKindDescr descr;
};

} // namespace

TEST_F(ListedPanesTest, NotifyDebugInfoClearedReachesEveryListedPane)
{
    auto a = Pane(true);
    auto b = Pane(true);
    auto unlisted = Pane(false);
    NotifyDebugInfoCleared();
    EXPECT_EQ(a->cleared, 1);
    EXPECT_EQ(b->cleared, 1);
    EXPECT_EQ(unlisted->cleared, 0);
    // CleanupWindow takes the pane off the list while the object lives on, so its count stays at 1
    // as the other pane goes to 2.
    b->CleanupWindow();
    NotifyDebugInfoCleared();
    EXPECT_EQ(a->cleared, 2);
    EXPECT_EQ(b->cleared, 1);
}

TEST_F(ListedPanesTest, HandlesFindOnlyLivingListedPanes)
{
    auto a = Pane(true);
    auto b = Pane(true);
    const uint32_t ha = WindowHandleOf(a.get());
    const uint32_t hb = WindowHandleOf(b.get());
    // Scripts keep handles in 16-bit words; 0x0100 is the main window's.
    EXPECT_GE(ha, 0x0101u);
    EXPECT_LE(ha, 0xFFFFu);
    EXPECT_NE(ha, hb);
    // Asking again for the same pane returns the same handle, so a script may hold on to it.
    EXPECT_EQ(WindowHandleOf(a.get()), ha);
    EXPECT_EQ(FindWindowByHandle(ha), a.get());
    EXPECT_EQ(FindWindowByHandle(hb), b.get());
    EXPECT_EQ(FindWindowByHandle(0), nullptr);
    // This number was not handed out to a pane, and looking it up gives null like the reserved 0.
    EXPECT_EQ(FindWindowByHandle(hb + 1000), nullptr);
    EXPECT_EQ(WindowHandleOf(nullptr), 0u);

    // A pane that left the list is not found; a destroyed one never again, not even through a
    // new pane that happens to take its place in memory.
    b->CleanupWindow();
    EXPECT_EQ(FindWindowByHandle(hb), nullptr);
    // The pane is destroyed without a CleanupWindow call here, so destruction alone has to make
    // its handle invalid.
    a.reset();
    EXPECT_EQ(FindWindowByHandle(ha), nullptr);
    auto c = Pane(true);
    const uint32_t hc = WindowHandleOf(c.get());
    // Handles are not derived from the address or given out again. Otherwise a script still
    // holding ha could reach the new pane by mistake.
    EXPECT_NE(hc, ha);
    EXPECT_NE(hc, hb);
    EXPECT_EQ(FindWindowByHandle(ha), nullptr);
    EXPECT_EQ(FindWindowByHandle(hc), c.get());
}
