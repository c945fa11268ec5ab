// The real program in a child on the offscreen platform, sent a closing signal during an auto
// programming and with a script's scanf prompt open: it ends on its own with status 0, its session
// and input histories written and the chip whole.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the signal is in the process's mask of that name ("SigCgt:" caught, "SigIgn:" ignored).
bool SignalMask(pid_t pid, const std::string& mask, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(mask, 0) == 0)
            return (std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Waits until the condition holds; false after two minutes, however loaded the machine.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ClosingSignal : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(program_))
            GTEST_SKIP() << "zenta is not built in the program directory";
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // The program in the scratch directory, its standard error in a file there.
    void Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), copy_.string());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid_, copy_.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit status; a program still running after two minutes is killed and fails the test.
    int Wait()
    {
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            ADD_FAILURE() << "the program did not end";
        }
        pid_ = 0;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The session file and the input histories, written at the program's end.
    void ExpectSessionAndHistories()
    {
        EXPECT_TRUE(fs::exists(scratch_.Path() / "ZENTA.SES")) << "session";
        EXPECT_TRUE(fs::exists(scratch_.Path() / "ZP48.HST")) << "input histories";
    }

    fs::path program_ = fs::absolute("zenta");
    ScratchDirectory scratch_{"zenta-signal-", true};
    // Started from the scratch directory's copy of the program directory, which it writes into.
    fs::path copy_ = scratch_.Path() / "zenta";
    pid_t pid_ = 0;
};

// While a 64 MB flash is programmed: two SIGTERMs (GNU timeout sends two) or a hang-up (the
// terminal closed) stop the run as the operator's Stop stops it, and the program ends once it has.
TEST_F(ClosingSignal, DuringAnAutoProgrammingTheRunStopsAndTheProgramEnds)
{
    std::ofstream("IMAGE.HEX") << ":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n";
    const struct {
        const char* name;
        std::vector<int> signals;
    } rows[] = {{"SIGTERM twice", {SIGTERM, SIGTERM}}, {"SIGHUP", {SIGHUP}}};
    const fs::path chip = scratch_.Path() / "SIM" / "Spansion_S29GL512P_Code.bin";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& written : {chip, scratch_.Path() / "ZENTA.SES", scratch_.Path() / "ZP48.HST"})
            fs::remove(written);
        Start({"/M1", "/CSpansion^S29GL512P", "/LIMAGE.HEX", "/A"});
        // The erase has written the chip's file: the blank check or the programming is under way.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(chip) && fs::file_size(chip) == 0x4000000; }));
        kill(pid_, row.signals[0]);
        // A second signal once the first was taken (two at once would reach the program as one).
        const std::string note = "the program ends when the programming run has ended";
        EXPECT_TRUE(WaitFor([&] { return ReadAll(scratch_.Path() / "stderr.txt").find(note) != std::string::npos; }))
            << ReadAll(scratch_.Path() / "stderr.txt");
        for (size_t i = 1; i < row.signals.size(); ++i)
            kill(pid_, row.signals[i]);
        EXPECT_EQ(Wait(), 0);
        ExpectSessionAndHistories();
        // Erased whole, and programmed no further than the image: every byte past it is blank.
        const std::string bytes = ReadAll(chip);
        ASSERT_EQ(bytes.size(), 0x4000000u);
        EXPECT_EQ(bytes.find_first_not_of('\xFF', 16), std::string::npos);
    }
}

// Started with hang-ups ignored (nohup): the program keeps them ignored, and a hang-up leaves it
// running; SIGTERM still closes it.
TEST_F(ClosingSignal, AHangUpIgnoredAtStartStaysIgnored)
{
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &before);
    Start({"/M1"});
    sigaction(SIGHUP, &before, nullptr);
    // Its close request is in place once it catches SIGTERM.
    ASSERT_TRUE(WaitFor([&] { return SignalMask(pid_, "SigCgt:", SIGTERM); }));
    EXPECT_TRUE(SignalMask(pid_, "SigIgn:", SIGHUP));
    EXPECT_FALSE(SignalMask(pid_, "SigCgt:", SIGHUP));
    kill(pid_, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Looked at without reaping it, so that its end is still there for Wait.
    siginfo_t ended {};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(ended.si_pid, 0) << "a hang-up ended the program";
    kill(pid_, SIGTERM);
    EXPECT_EQ(Wait(), 0);
    ExpectSessionAndHistories();
}

// A script waits in scanf's prompt: SIGTERM or SIGINT (Ctrl+C) ends the prompt by its Cancel
// answer, and the program ends.
TEST_F(ClosingSignal, WithAScanfPromptOpenThePromptIsCancelledAndTheProgramEnds)
{
    std::ofstream("START.CMD") << "int main()\n{\n    int v[1];\n    scanf(\"%d\", v);\n    return 0;\n}\n";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        for (const char* written : {"ZENTA.SES", "ZP48.HST", "ZENTA.log"})
            fs::remove(scratch_.Path() / written);
        Start({"/M1", "/G"});
        // The trace log names every dialog as it opens: the prompt box is the only one.
        ASSERT_TRUE(WaitFor([&] {
            return ReadAll(scratch_.Path() / "ZENTA.log").find("Dialog:  \"Prompt\"") != std::string::npos;
        }));
        kill(pid_, signal);
        EXPECT_EQ(Wait(), 0);
        ExpectSessionAndHistories();
        EXPECT_NE(ReadAll(scratch_.Path() / "ZENTA.log").find("Dialog selection: Cancel"), std::string::npos);
    }
}

} // namespace
