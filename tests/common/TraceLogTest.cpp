/*
 * Exercises the debug log and the nested call trace against real files in a fresh temporary
 * directory. The fixture makes that directory the startup directory, where the log is created
 * under the current program name, and afterwards restores the process-wide settings. DebugLog
 * opens the file at its first write and puts a header in front; CallTrace writes to the same log
 * when the flag is on and shares one indent among nested scopes. The tests then read the file
 * back.
 */
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "platform/Directories.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// The virtual destructor makes the type polymorphic, so the trace can name the derived class from
// a base pointer.
struct TraceTestBase {
    virtual ~TraceTestBase() = default;
};
struct TraceTestDerived : TraceTestBase {};

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TraceLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zenta-trace-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template must be a writable
        // array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldStartup_ = StartupDir();
        SetStartupDir(dir_.string());
        ResetDebugLog();
        SetCurrentProgramName("ZENTA");
        SetTraceFlag(false);
    }
    void TearDown() override
    {
        ResetDebugLog();
        SetTraceFlag(false);
        SetCurrentProgramName("ZENTA");
        SetStartupDir(oldStartup_);
        fs::remove_all(dir_);
    }

    // What the log holds after its header.
    std::string Body(const std::string& name = "ZENTA.log")
    {
        std::string all = Slurp(dir_ / name);
        // The search starts at the system line because the blank line after it ends the header. If
        // either is missing, the result is npos and the body counts as empty.
        size_t end = all.find("\n\n", all.find("System: "));
        return end == std::string::npos ? "" : all.substr(end + 2);
    }

    fs::path dir_;
    std::string oldStartup_;
};

} // namespace

TEST_F(TraceLogTest, HeaderNamesProgramVersionAndSystem)
{
    DebugLog("first %d\n", 1);
    std::string all = Slurp(dir_ / "ZENTA.log");
    std::regex header("ZENTA Log File       \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n\r\n"
                      "ZENTA version:        3\\.00\\.54\n"
                      "ZENTA\\.EXE date/time:  \\d\\d/\\d\\d/\\d{4}, \\d\\d:\\d\\d\n"
                      "System: Linux  ver\\. \\d+\\.\\d+, build = \\d+, Additional info: 'Linux [^']*'\n\n"
                      "first 1\n");
    EXPECT_TRUE(std::regex_match(all, header)) << all;
}

TEST_F(TraceLogTest, TraceOffWritesNothingAndOpensNoLog)
{
    {
        CallTrace scope("A");
    }
    EXPECT_FALSE(DebugLogOpen());
    EXPECT_FALSE(fs::exists(dir_ / "ZENTA.log"));
}

TEST_F(TraceLogTest, NestedScopesAreIndentedAndBraced)
{
    SetTraceFlag(true);
    {
        CallTrace a("A");
        {
            CallTrace b("B %s", "x");
            // Two open scopes at two columns each make 4.
            EXPECT_EQ(CallTrace::Indent(), 4);
        }
        TraceTestDerived derived;
        const TraceTestBase* base = &derived;
        CallTrace c(base, "Run(%d)", 3);
    }
    EXPECT_EQ(CallTrace::Indent(), 0);
    EXPECT_EQ(Body(), "A\n{\n  B x\n  {\n  }\n  TraceTestDerived::Run(3)\n  {\n  }\n}\n");
}

TEST_F(TraceLogTest, ScopeTextIsCutAt255AndBraceFollowsTheOpening)
{
    SetTraceFlag(true);
    {
        CallTrace longOne("%s", std::string(300, 'x'));
        // Turning the flag off inside a scope still closes it.
        SetTraceFlag(false);
    }
    // The limit of 255 covers the text alone; the line end and the braces still follow.
    EXPECT_EQ(Body(), std::string(255, 'x') + "\n{\n}\n");
    EXPECT_EQ(CallTrace::Indent(), 0);
}

TEST_F(TraceLogTest, NameIsTakenAtTheFirstWrite)
{
    SetCurrentProgramName("PROG1");
    DebugLog("one\n");
    SetCurrentProgramName("PROG2");
    DebugLog("two\n");
    EXPECT_EQ(Body("PROG1.log"), "one\ntwo\n");
    EXPECT_FALSE(fs::exists(dir_ / "PROG2.log"));

    // A name from outside cannot lead the log elsewhere.
    ResetDebugLog();
    SetCurrentProgramName("../evil/x");
    DebugLog("three\n");
    EXPECT_EQ(Body(".._evil_x.log"), "three\n");

    CloseDebugLog();
    // An explicit close is final for later writes, unlike a failed open, which the next write
    // tries again.
    DebugLog("dropped\n");
    EXPECT_FALSE(DebugLogOpen());
}

TEST_F(TraceLogTest, UncreatableLogStaysOffAndTriesAgain)
{
    SetStartupDir((dir_ / "later").string());
    DebugLog("lost\n");
    EXPECT_FALSE(DebugLogOpen());
    fs::create_directory(dir_ / "later");
    DebugLog("kept\n");
    EXPECT_TRUE(DebugLogOpen());
    // Text written while no log could be created is not held back for later, so "lost" does not
    // appear.
    EXPECT_EQ(Body("later/ZENTA.log"), "kept\n");
}

TEST_F(TraceLogTest, WriteLogHeaderClosesAHandleThatFails)
{
    std::string path = (dir_ / "ro.txt").string();
    std::ofstream(path) << "";
    // A read-only descriptor makes the write fail.
    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(WriteLogHeader(fd, "log file started --------- "));
    // fcntl answers -1 for a descriptor that is no longer open. On failure the function has closed
    // it, so the caller must not; on success the caller still owns it and closes it below.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);

    fd = open(path.c_str(), O_WRONLY);
    ASSERT_TRUE(WriteLogHeader(fd, "T"));
    close(fd);
    std::string line = Slurp(path);
    EXPECT_EQ(line.rfind("ZENTA T       ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 4), "\r\n\r\n");
}
