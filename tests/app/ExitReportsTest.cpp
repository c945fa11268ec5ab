// What the exit routines report reaches the user after the program's windows are gone: through
// standard error, never through the message service or resources already freed.
#include "AppTestSupport.h"
#include "common/FileSave.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "editor/FileHistory.h"
#include "frame/options/InputHistory.h"
#include "platform/ExitRoutines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int FailEveryWrite(SaveStep step, const std::string&, uint64_t, size_t)
{
    return step == SaveStep::Write ? EIO : 0;
}

} // namespace

// Both history files fail to be written at exit: each failure is said on standard error; the
// input histories with the full path of the file in the current directory and the reason.
TEST(ExitReports, HistoriesThatCannotBeWrittenAreReported)
{
    RunProgram([](ApWindow&) {});
    TheInputHistory().Add(new HistoryItem("typed"), 1);
    FilePositionHistory().records.emplace_back("/tmp/some file.c", 1, 2, 3, 4);
    SetSaveFault(&FailEveryWrite);
    // As at exit: the program's message service is gone.
    const MessageHandler service = GetMessageHandler();
    SetMessageHandler(nullptr);
    testing::internal::CaptureStderr();
    SaveFileHistory();
    SaveInputHistories();
    const std::string said = testing::internal::GetCapturedStderr();
    SetMessageHandler(service);
    SetSaveFault(nullptr);
    TheInputHistory().Clear();
    EXPECT_NE(said.find("Unable to create file"), std::string::npos) << said;
    EXPECT_NE(said.find("FILESDB.HST"), std::string::npos) << said;
    EXPECT_NE(said.find(".HST"), said.rfind(".HST")) << said;
    const std::string histories = std::filesystem::current_path().string() + "/" + HistoriesFileName();
    EXPECT_NE(said.find("Unable to create file: '" + histories + "':\nInput/output error\n"), std::string::npos) << said;
}

// An exit routine that reports after the static objects were destroyed, as at the end of a run,
// finds the program's texts still there. It runs in a new process of this test program, where the
// exit routines are hooked before the texts are first used, as in the program.
TEST(ExitReports, AReportFromAnExitRoutineAfterStaticDestruction)
{
    if (std::getenv("ZENTA_EXIT_REPORT_CHILD")) {
        RegisterExitRoutine(101, [] { DoMessage("me", 5230u, "ZP48.HST"); });
        SetMessageHandler(nullptr);
        LoadResString(5230);
        std::exit(0);
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        dup2(pipeFds[1], 1);
        setenv("ZENTA_EXIT_REPORT_CHILD", "1", 1);
        // The process ends without tearing down what its start made: no leak check there.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const char* argv[] = {"tests_app", "--gtest_filter=ExitReports.AReportFromAnExitRoutineAfterStaticDestruction",
                              nullptr};
        execv("/proc/self/exe", const_cast<char**>(argv));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("Unable to create file: 'ZP48.HST'"), std::string::npos) << said;
}
