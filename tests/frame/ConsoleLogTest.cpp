// The console log file: its exact bytes with and without append, and an unwritable name.
#include "frame/messages/ConsoleLog.h"

#include "FrameTestSupport.h"

#include "common/FrameOptions.h"
#include "common/Message.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "frame/messages/ConsoleList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_reports;

// Joins the arguments into one string. Each number is written as the sum of its unsigned and
// signed fields, so message 6542 with a file name is recorded as "6542" followed by that name.
int RecordMessage(const char*, FmtArgs args)
{
    std::string line;
    for (const FmtArg& a : args)
        line += a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u + static_cast<uint64_t>(a.i));
    g_reports.push_back(line);
    return 1;
}

using frametest::ReadText;

class ConsoleLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = frametest::FreshDir("zenta_clog_");
        SetName((dir / "Console.Log").string());
        SetCurrentProgramName("ZENTA");
        // The log is a global object, so a file still open from earlier is closed before the test
        // writes to the new name.
        TheConsoleLog().Close();
        CLogFile = 1;
        CLogFileAppend = 0;
        g_reports.clear();
        SetMessageHandler(&RecordMessage);
    }
    void TearDown() override
    {
        // Closed before the directory is removed, so the log does not keep a deleted file open.
        TheConsoleLog().Close();
        SetMessageHandler(nullptr);
        CLogFile = 0;
        CLogFileAppend = 0;
        SetName("Console.Log");
        fs::remove_all(dir);
    }
    // strncpy adds no terminator when the name fills the buffer, so the last byte is set by hand.
    static void SetName(const std::string& name)
    {
        std::strncpy(CLogFileName, name.c_str(), sizeof CLogFileName - 1);
        CLogFileName[sizeof CLogFileName - 1] = '\0';
    }

    fs::path dir;
    ConsoleList list;
};

} // namespace

// "<name> <title>       <ctime>" and two CR LF pairs.
const char* const kHeader = "ZENTA log file started ---------        "
                            "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n\r\n";

TEST_F(ConsoleLogTest, WithoutAppendTheFileStartsAfreshWithItsHeader)
{
    // An earlier log with its own header is laid down first, so that the test can tell replacing
    // from appending.
    std::ofstream(dir / "Console.Log") << LogHeaderText("log file started --------- ") << "old contents\n";
    LogConsoleMessage(list, "first", ConsoleError, 0);
    LogConsoleMessage(list, "two\r\nlines", ConsoleInformation, 0);
    const std::string bytes = ReadText(dir / "Console.Log");
    // The log keeps a message's text as it came, with its CR LF, and adds one line feed. The list
    // splits the same text, hence three lines from two messages.
    EXPECT_TRUE(std::regex_match(bytes, std::regex(std::string(kHeader) + "first\ntwo\r\nlines\n"))) << bytes;
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(ConsoleLogTest, AppendWritesTheHeaderAndAnEmptyLineBeforeTheFirstMessage)
{
    std::ofstream(dir / "Console.Log") << LogHeaderText("log file started --------- ") << "old\n";
    CLogFileAppend = 1;
    LogConsoleMessage(list, "message", ConsoleError, 0);
    LogConsoleMessage(list, "next", ConsoleError, 0);
    std::string bytes = ReadText(dir / "Console.Log");
    // The old contents stay in front, and the new header is written once, before the first message
    // and not before the second. The header is matched by a pattern because it contains the
    // current time.
    EXPECT_TRUE(std::regex_match(bytes, std::regex(std::string(kHeader) + "old\n" + kHeader + "message\nnext\n")))
        << bytes;
}

TEST_F(ConsoleLogTest, NothingIsWrittenWhileTheOptionIsOff)
{
    CLogFile = 0;
    LogConsoleMessage(list, "quiet", ConsoleError, 0);
    // The file is not even created, while the message still reaches the list.
    EXPECT_FALSE(fs::exists(dir / "Console.Log"));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ConsoleLogTest, AnUnwritableNameIsReportedOnceAndSwitchesTheLogOff)
{
    // The directory "missing" does not exist, so the file cannot be opened.
    SetName((dir / "missing" / "Console.Log").string());
    LogConsoleMessage(list, "one", ConsoleError, 0);
    LogConsoleMessage(list, "two", ConsoleError, 0);
    // The first failure clears the option, so the second message makes no further attempt and
    // there is just one report.
    EXPECT_EQ(CLogFile, 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], "6542" + (dir / "missing" / "Console.Log").string());
    // The messages are still listed.
    EXPECT_EQ(list.Count(), 2u);
}
