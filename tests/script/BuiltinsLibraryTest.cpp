// The library-call and message built-ins from compiled scripts: functions of the C library by
// name, a library of our own loaded by the script with its arguments in reverse, and messages
// exchanged with a second program through the transport.
#include "BuiltinCaseSupport.h"

#include "platform/Directories.h"
#include "script/RunControl.h"

#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

} // namespace
