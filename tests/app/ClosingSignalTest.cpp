// The real program in a child on the offscreen platform, sent a closing signal during an auto
// programming and with a script's scanf prompt open: it ends on its own with status 0, its session
// and input histories written and the chip whole. Installed where its user cannot write, with
// boxes that wait, a signal's close still ends without waiting on a box.
#include "ScratchDirectory.h"
#include "tests/common/Unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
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

// The program installed as usual, in a directory its user cannot write, where an earlier run of
// the administrator's left the device options (VELTA.OPS); the user's program runs on a platform
// whose boxes wait for an answer. VELTA.OPS, read at the start, is written back once the main
// window is gone, and cannot be: a closing signal's close says so on standard error instead of in
// a box nobody answers, and the program ends with status 0.
TEST_F(ClosingSignal, WhereTheProgramDirectoryIsNotWritableTheCloseWaitsOnNoBox)
{
    // The program's directory as an installation has it: owned by root, read-only to the user, and
    // holding all the user's program needs (a file under two names where the file system allows,
    // else a copy: nothing under the checkout is needed).
    fs::permissions(scratch_.Path(), fs::perms(0755));
    const fs::path installed = scratch_.Path() / "installed";
    fs::create_directory(installed);
    fs::permissions(installed, fs::perms(0755));
    for (const fs::directory_entry& entry : fs::directory_iterator(program_.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tests_", 0) == 0 || name == "fuzz_replay")
            continue;
        std::error_code ec;
        fs::copy(entry.path(), installed / name, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) {
            fs::remove_all(installed / name);
            fs::copy(entry.path(), installed / name, fs::copy_options::recursive);
        }
    }
    const fs::path program = installed / "zenta";
    ASSERT_TRUE(fs::exists(program));
    const fs::path options = installed / "VELTA.OPS";
    const std::string stored = "[Atmel AT89C51]\nVerify after programming=1\n";
    WriteAll(options, stored);
    fs::permissions(options, fs::perms(0644));
    // The user's working directory, with the simulated chips.
    const fs::path home = scratch_.Path() / "home";
    fs::create_directories(home / "SIM");
    ASSERT_TRUE(unprivileged::GiveTo(home.string(), 0755));
    ASSERT_TRUE(unprivileged::GiveTo((home / "SIM").string(), 0755));
    const fs::path stderrFile = home / "stderr.txt";
    const fs::path log = home / "ZENTA.log";

    // The program as the user, on the platform named: "offscreen" answers every box itself,
    // "minimal" shows Qt's own boxes, which wait.
    auto startAsUser = [&](const char* platform, const std::string& up = "Paint()") {
        fs::remove(log);
        std::vector<std::string> args = {program.string(), "/M1", "/G"};
        std::vector<std::string> env = {"QT_QPA_PLATFORM=" + std::string(platform), "HOME=" + home.string(),
                                        "PATH=/usr/bin:/bin", "ZENTA_SIM_DIR=" + (home / "SIM").string(),
                                        // The sanitizers' own settings name files under the checkout.
                                        "ASAN_OPTIONS=detect_leaks=0", "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"};
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(unprivileged::Group()) != 0 ||
                                   setuid(unprivileged::User()) != 0))
                _exit(126);
            const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, 2) < 0 || chdir(home.c_str()) != 0)
                _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        ASSERT_GT(pid_, 0);
        // Up to the point named (the frame painted, unless a row says otherwise): a signal now
        // closes it.
        ASSERT_TRUE(WaitFor([&] {
            siginfo_t ended {};
            const bool gone = waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                              ended.si_pid != 0;
            return gone || ReadAll(log).find(up) != std::string::npos;
        }));
        ASSERT_NE(ReadAll(log).find(up), std::string::npos) << ReadAll(stderrFile);
    };

    // The user's first run, with the demonstration programmer; its options remember it.
    ASSERT_NO_FATAL_FAILURE(startAsUser("offscreen"));
    kill(pid_, SIGTERM);
    ASSERT_EQ(Wait(), 0) << ReadAll(stderrFile);

    // The demonstration programmer's list waits while the frame is set up: a signal there ends
    // the program too, its device options said on standard error as the start-up unwinds.
    ASSERT_NO_FATAL_FAILURE(startAsUser("minimal", "ApWindow::SetupWindow()"));
    kill(pid_, SIGTERM);
    EXPECT_EQ(Wait(), 0) << ReadAll(stderrFile);
    EXPECT_EQ(ReadAll(options), stored);

    std::string userOptions = ReadAll(home / "ZP48.OPT");
    const size_t demo = userOptions.find("DemoProgName=\n");
    ASSERT_NE(demo, std::string::npos) << userOptions;
    userOptions.insert(demo + std::string("DemoProgName=").size(), "ZP48");
    WriteAll(home / "ZP48.OPT", userOptions);

    const std::string failure = "Unable to create file: '" + options.string() + "':";
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        ASSERT_NO_FATAL_FAILURE(startAsUser("minimal"));
        kill(pid_, signal);
        // Ends by itself: a box would wait for an OK nobody gives, and the test would end it.
        EXPECT_EQ(Wait(), 0) << ReadAll(stderrFile);
        const std::string said = ReadAll(stderrFile);
        // On one line, with the reason.
        const size_t at = said.find(failure);
        const size_t end = at == std::string::npos ? at : said.find('\n', at);
        EXPECT_EQ(at == std::string::npos ? "" : said.substr(at, end - at), failure + " Permission denied") << said;
        EXPECT_EQ(ReadAll(options), stored) << "the administrator's device options stay as they were";
    }
}

} // namespace
