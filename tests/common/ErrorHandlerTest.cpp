/*
 * Provokes internal errors and checks what is reported: the arguments passed to the error-report
 * tool, the text in the log and the exit status. The handler ends its process, so each fault
 * happens in a forked child while the parent inspects the results in a temporary program
 * directory. A test that expects a report calls MakeTool before RunChild and reads ToolArguments
 * afterwards. Only the check of the thirteen fields runs without a child.
 */
#include "common/ErrorHandler.h"
#include "common/FrameOptions.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "platform/Directories.h"
#include "platform/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* DataFileName()
{
    return "C:\\DATA\\IMAGE.HEX";
}

// Given as the data file source, this makes the handler fault while it gathers its report.
const char* FaultingSource()
{
    std::raise(SIGSEGV);
    return "";
}

void Throw()
{
    throw std::runtime_error("boom");
}

volatile bool g_keepRecursing = true;

// Recurses until the stack runs out; the volatile frame keeps it from becoming a loop.
int Overflow(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return (g_keepRecursing ? Overflow(depth + 1) : 0) + frame[0];
}

// Unwinding stops here: nothing above may catch it.
void CallNoexcept(void (*f)()) noexcept
{
    // An exception leaving a noexcept function calls std::terminate, so the test framework cannot
    // catch it first.
    f();
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program directory whose error-report tool writes its arguments, one a line, beside itself.
class ErrorHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into the array, so it must be writable.
        char tmpl[] = "/tmp/zenta-errh-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldProgram_ = ProgramDir();
        oldStartup_ = StartupDir();
        SetProgramDir(dir_.string());
        SetStartupDir(dir_.string());
        ResetDebugLog();
    }
    void TearDown() override
    {
        SetLastDataFileSource(nullptr);
        SetProgramDir(oldProgram_);
        SetStartupDir(oldStartup_);
        SetTraceFlag(false);
        fs::remove_all(dir_);
    }

    void MakeTool()
    {
        fs::path tool = dir_ / ErrorReportToolName;
        // The script writes to a temporary name and renames it, so a waiting reader finds either
        // no .args file or a complete one. An empty argument still gives a line, which keeps the
        // count at 13.
        std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";
        fs::permissions(tool, fs::perms::owner_all);
    }

    // Runs body in a child process; gives its exit status (or -1 when it did not exit).
    int RunChild(const std::function<void()>& body)
    {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            // _exit skips the rest of the test run in the child, including TearDown, which would
            // remove the parent's directory. Status 0 means that body returned, so no handler
            // ended it.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> ToolArguments()
    {
        fs::path args = dir_ / (std::string(ErrorReportToolName) + ".args");
        // The tool may outlive the child that started it, so its file is awaited for up to 100 *
        // 50 ms, 5 seconds. If it never comes, the result is empty and the caller's size check
        // fails.
        for (int i = 0; i < 100 && !fs::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> lines;
        std::ifstream in(args);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    std::string oldProgram_;
    std::string oldStartup_;
};

} // namespace

TEST_F(ErrorHandlerTest, ThirteenFieldsDescribeTheFault)
{
    SetLastDataFileSource(DataFileName);
    SetTraceFlag(true);
    PrepareInternalErrorReport();
    // Numbers are padded to eight hex digits: 11 becomes 0x0000000B.
    std::vector<std::string> f = ErrorReportArguments(0xABCD, 11);
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[0], "0x0000ABCD");
    EXPECT_EQ(f[1].substr(0, 2), "0x");
    // The width is only a minimum, since an address may need more than eight digits.
    EXPECT_GE(f[1].size(), 10u);
    EXPECT_EQ(f[2], "0x0000000B");
    EXPECT_EQ(f[3], CurrentProgramName());
    EXPECT_EQ(fs::path(f[4]).filename(), "tests_common");
    EXPECT_EQ(f[6], dir_.string() + "/");
    EXPECT_EQ(f[7], fs::current_path().string());
    EXPECT_EQ(f[8], "");
    EXPECT_EQ(f[9], "C:\\DATA\\IMAGE.HEX");
    EXPECT_EQ(f[10], "1");
    EXPECT_EQ(f[11], Language ? "1" : "0");
    EXPECT_EQ(f[12], DebugFlag() ? "1" : "0");
}

TEST_F(ErrorHandlerTest, FaultStartsTheToolLogsAndEnds)
{
    MakeTool();
    int status = RunChild([] {
        // Set in the child only, so the parent keeps its name; the log is then PRG.log instead of
        // ZENTA.log.
        SetCurrentProgramName("PRG");
        InstallInternalErrorHandler();
        std::raise(SIGSEGV);
    });
    EXPECT_EQ(status, 255);
    std::vector<std::string> args = ToolArguments();
    ASSERT_EQ(args.size(), 13u);
    EXPECT_EQ(args[2], "0x0000000B");
    EXPECT_EQ(args[3], "PRG");
    std::string log = Slurp(dir_ / "PRG.log");
    EXPECT_NE(log.find("\n======= PRG internal error: =======\nAddr: "), std::string::npos) << log;
    EXPECT_NE(log.find(", code: 0000000B\n"), std::string::npos) << log;
}

TEST_F(ErrorHandlerTest, MissingToolIsTolerated)
{
    int status = RunChild([] {
        InstallInternalErrorHandler();
        DebugLog("before\n");
        std::raise(SIGFPE);
    });
    EXPECT_EQ(status, 255);
    std::string log = Slurp(dir_ / "ZENTA.log");
    // The report starts with a newline of its own and is appended, so earlier log text stays,
    // followed by an empty line.
    EXPECT_NE(log.find("before\n\n======= ZENTA internal error"), std::string::npos) << log;
    EXPECT_NE(log.find(", code: 00000008\n"), std::string::npos) << log;
}

TEST_F(ErrorHandlerTest, FaultInsideTheHandlerEndsWithoutASecondReport)
{
    MakeTool();
    int status = RunChild([] {
        SetLastDataFileSource(FaultingSource);
        InstallInternalErrorHandler();
        std::raise(SIGBUS);
    });
    EXPECT_EQ(status, 255);
    // Absence cannot be polled for, so a tool started by mistake gets 300 ms to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(dir_ / (std::string(ErrorReportToolName) + ".args")));
    EXPECT_FALSE(fs::exists(dir_ / "ZENTA.log"));
}

TEST_F(ErrorHandlerTest, UnhandledExceptionIsAnInternalError)
{
    MakeTool();
    int status = RunChild([] {
        InstallInternalErrorHandler();
        CallNoexcept(Throw);
    });
    EXPECT_EQ(status, 255);
    std::vector<std::string> args = ToolArguments();
    ASSERT_EQ(args.size(), 13u);
    // 6 is SIGABRT, which is how an unhandled exception is reported; its text goes to the log.
    EXPECT_EQ(args[2], "0x00000006");
    std::string log = Slurp(dir_ / "ZENTA.log");
    EXPECT_NE(log.find("Unhandled exception: boom\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ZENTA internal error"), std::string::npos) << log;
}

// The child is this program again, run with the sanitizer's own per-thread signal stacks off so
// that only the program's stack can catch the overflow; the variable tells it to overflow.
TEST_F(ErrorHandlerTest, StackOverflowOnAnotherThreadIsReported)
{
    if (const char* dir = std::getenv("ZENTA_OVERFLOW_DIR")) {
        // SetUp has run in this process too and chose a new directory; the parent's, which holds
        // the tool, must replace it.
        SetProgramDir(std::string(dir) + "/");
        InstallInternalErrorHandler();
        // An overflowing thread has no stack left for a signal handler, and alternate signal
        // stacks belong to single threads, so the worker must come from StartThread.
        std::thread worker = StartThread([] { Overflow(0); });
        worker.join();
        _exit(0);
    }
    MakeTool();
    int status = RunChild([this] {
        std::string dirVar = "ZENTA_OVERFLOW_DIR=" + dir_.string();
        std::string asan = "ASAN_OPTIONS=use_sigaltstack=0:detect_leaks=0";
        // The filter names this one test, so the new process goes straight to the branch above.
        std::string filter = "--gtest_filter=ErrorHandlerTest.StackOverflowOnAnotherThreadIsReported";
        char* argv[] = {const_cast<char*>("tests_common"), filter.data(), nullptr};
        char* envp[] = {dirVar.data(), asan.data(), nullptr};
        execve("/proc/self/exe", argv, envp);
        // Reached only when execve fails; 1 cannot be mistaken for the handler's 255.
        _exit(1);
    });
    EXPECT_EQ(status, 255);
    std::vector<std::string> args = ToolArguments();
    ASSERT_EQ(args.size(), 13u);
    EXPECT_EQ(args[2], "0x0000000B");
}
