// The library-call and message built-ins from compiled scripts: functions of the C library by
// name, a library of our own loaded by the script with its arguments in reverse, and messages
// exchanged with a second program through the transport.
#include "BuiltinCaseSupport.h"

#include "platform/Directories.h"
#include "script/RunControl.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace scripttest;

namespace {

class LibraryCases : public BuiltinCases {};

TEST_P(LibraryCases, PrintOrReport)
{
    Check(GetParam());
}

// The test library lies beside the test program; scripts name it by its full path.
std::string CallsLibrary()
{
    return ProgramDir() + "libscriptcalls.so";
}

INSTANTIATE_TEST_SUITE_P(Builtins, LibraryCases,
    ::testing::Values(
        BuiltinCase{"API calls the C library with a text and with values",
                    "void main() { char c = -3; printf(\"%lu %lu %lu %lu\", API(\"strlen\", \"hello\"), API(\"abs\", -7),"
                    " API(\"labs\", -70000L), API(\"abs\", c)); }",
                    "5 7 70000 3"},
        BuiltinCase{"API with a name that no library exports",
                    "void main() { API(\"NoSuchFunction\", 1); printf(\"after\"); }", "",
                    "API():  Unable to find function 'NoSuchFunction'"},
        BuiltinCase{"a library that cannot be loaded gives 0",
                    "void main() { printf(\"%lu\", LoadLibrary(\"./missing-library.so\")); }", "0"},
        BuiltinCase{"a handle that names no library finds no function",
                    "void main() { CallLibraryFunction(77, \"Digits3\", 1, 2, 3); }", "",
                    "CallLibraryFunction():  Unable to find function 'Digits3'"}));

class LibraryCalls : public CompiledScriptTest {};

TEST_F(LibraryCalls, ALoadedLibraryTakesTheArgumentsInReverseAndWritesArrays)
{
    std::string lib = CallsLibrary();
    EXPECT_EQ(Run("void main() { unsigned long h; char text[16];\n"
                  " h = LoadLibrary(\"" + lib + "\");\n"
                  " printf(\"%d \", h != 0);\n"
                  " printf(\"%lu \", CallLibraryFunction(h, \"Digits3\", 1, 2, 3));\n"
                  " printf(\"%ld \", CallLibraryFunction(h, \"Sum64\", 5L, -8L));\n"
                  " printf(\"%lu %s \", CallLibraryFunction(h, \"Greet\", text), text);\n"
                  " FreeLibrary(h);\n"
                  " CallLibraryFunction(h, \"Digits3\", 1, 2, 3); }"),
              "1 321 -3 5 hello ");
    EXPECT_EQ(FirstErrorLine(), "CallLibraryFunction():  Unable to find function 'Digits3'") << "freed";
}

TEST_F(LibraryCalls, ExchangesMessagesWithAnotherProgram)
{
    char pattern[] = "/tmp/script-transport-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    // The other program sends on channel 21, waits for its delivery, then for an answer on 22.
    pid_t peer = fork();
    if (peer == 0) {
        std::string program = ProgramDir() + "transport_peer";
        execl(program.c_str(), "transport_peer", "21", nullptr);
        _exit(127);
    }
    std::string out = Run("void main() { LastMessageInt = 0; WaitGetMessage(21);\n"
                          " printf(\"%lX %u \", LastMessageLong, LastMessageInt);\n"
                          " WaitSendMessage(22, 2, 0xCAFE0002);\n"
                          " printf(\"sent\"); }");
    for (int i = 0; i < 1000 && out.find("sent") == std::string::npos; ++i) {
        PollWaitingScripts();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out = fixture.Output();
    }
    EXPECT_EQ(out, "CAFE0001 1 sent") << fixture.Errors();
    int status = 0;
    for (int i = 0; i < 500 && waitpid(peer, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(peer, &status, WNOHANG) == 0) {
        kill(peer, SIGKILL);
        waitpid(peer, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program got the answer";
    std::filesystem::remove_all(pattern);
}

TEST_F(LibraryCalls, AReceiveWithAMessageWaitingGoesOnAtOnce)
{
    char pattern[] = "/tmp/script-transport-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    // A script of this program sends; its own receive takes the message, which delivers it.
    std::string out = Run("void main() { WaitSendMessage(5, 9, 0x10000); printf(\"delivered\"); }", "S");
    EXPECT_EQ(out, "");
    out = Run("void main() { LastMessageLong = 1; WaitGetMessage(5); printf(\"%lX %u\", LastMessageLong, LastMessageInt); }",
              "R");
    EXPECT_EQ(out, "10000 9");
    PollWaitingScripts();
    EXPECT_EQ(fixture.Output(), "10000 9delivered");
    std::filesystem::remove_all(pattern);
}

// The real program, started in a scratch directory that holds START.CMD: a library the script
// left loaded is freed by the script engine's exit routine, after the main function has returned,
// and the exit routines after it still write the input histories.
class LibraryAtExit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("zenta-library-exit-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "SIM");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Starts the program on the script; with a signal, sends SIGTERM once the script has said it
    // runs. The exit status, or -1 when the program did not end by itself within a minute.
    int RunProgram(const std::string& script, bool signal)
    {
        std::ofstream(dir_ / "START.CMD") << script;
        const std::string program = ProgramDir() + "zenta";
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + dir_.string(),
                                        "XDG_RUNTIME_DIR=" + dir_.string(), "ZENTA_SIM_DIR=" + (dir_ / "SIM").string()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "QT_QPA_PLATFORM" && key != "HOME" && key != "XDG_RUNTIME_DIR" && key != "ZENTA_SIM_DIR")
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char demo[] = "/M1";
        char* argv[] = {const_cast<char*>(program.c_str()), demo, nullptr};
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
        std::filesystem::current_path(old);
        if (spawned != 0)
            return -1;
        int status = 0;
        pid_t done = 0;
        bool signalled = !signal;
        for (int i = 0; i < 1200 && done == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!signalled && std::filesystem::exists(dir_ / "running")) {
                ::kill(pid, SIGTERM);
                signalled = true;
            }
            done = waitpid(pid, &status, WNOHANG);
        }
        if (done == 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::filesystem::path dir_;
};

TEST_P(LibraryAtExit, TheProgramEndsCleanlyAndWritesItsHistories)
{
    const bool signal = GetParam();
    const std::string script = signal ? "void main() { unsigned long h; unsigned long f; long n;\n"
                                        " h = LoadLibrary(\"libm.so.6\"); f = fopen(\"running\", \"w\"); fclose(f);\n"
                                        " for (;;) n++; }\n"
                                      : "int main() { unsigned long h; h = LoadLibrary(\"libm.so.6\"); ExitProgram();\n"
                                        " return 0; }\n";
    EXPECT_EQ(RunProgram(script, signal), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ZP48.HST"));
}

INSTANTIATE_TEST_SUITE_P(EndedBy, LibraryAtExit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AClosingSignal" : "ExitProgram";
                         });

} // namespace
