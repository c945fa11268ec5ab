// The message transport as scripts reach it: the library loaded by name, its three entries, and
// messages that travel between two processes of one user and never to another user.
#include "common/Unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SendFn = uint32_t (*)(uint32_t, uint16_t, uint16_t);
using GetFn = uint32_t (*)(uint32_t*, uint16_t*, uint16_t);

class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has a socket directory of its own, as a user session has.
        char pattern[] = "/tmp/transport-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", pattern, 1);
        library = dlopen("./VOLKAR.DLL", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        send = reinterpret_cast<SendFn>(dlsym(library, "SENDMESSAGE"));
        delivered = reinterpret_cast<SendFn>(dlsym(library, "ISDELIVERED"));
        get = reinterpret_cast<GetFn>(dlsym(library, "GETMESSAGE"));
        ASSERT_TRUE(send && delivered && get);
    }
    void TearDown() override
    {
        if (library)
            dlclose(library);
        std::filesystem::remove_all(runtime);
    }

    // Polls GETMESSAGE for up to five seconds.
    bool Receive(uint16_t channel, uint32_t& value, uint16_t& word)
    {
        for (int i = 0; i < 500; ++i) {
            if (get(&value, &word, channel))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string runtime;
    void* library = nullptr;
    SendFn send = nullptr;
    SendFn delivered = nullptr;
    GetFn get = nullptr;
};

TEST_F(Transport, AMessageIsDeliveredWhenTakenOnItsChannel)
{
    uint32_t value = 0;
    uint16_t word = 0;
    EXPECT_EQ(get(&value, &word, 3), 0u);

    send(0x12345678, 0xBEEF, 3);
    send(0x11, 0x22, 3);
    EXPECT_EQ(delivered(0x12345678, 0xBEEF, 3), 0u);
    EXPECT_EQ(get(&value, &word, 4), 0u) << "another channel";
    ASSERT_EQ(get(&value, &word, 3), 1u);
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(delivered(0x12345678, 0xBEEF, 3), 1u);
    EXPECT_EQ(delivered(0x11, 0x22, 3), 0u);
    ASSERT_EQ(get(&value, &word, 3), 1u) << "messages come in the order sent";
    EXPECT_EQ(value, 0x11u);
    EXPECT_EQ(get(&value, &word, 3), 0u);
}

TEST_F(Transport, TravelsBetweenTwoProcessesBothWays)
{
    // The other program is started afresh, as a second instance of the shell would be.
    pid_t child = fork();
    if (child == 0) {
        execl("./transport_peer", "transport_peer", "9", nullptr);
        _exit(127);
    }
    uint32_t value = 0;
    uint16_t word = 0;
    bool received = Receive(9, value, word);
    if (!received)
        kill(child, SIGKILL);
    ASSERT_TRUE(received);
    EXPECT_EQ(value, 0xCAFE0001u);
    EXPECT_EQ(word, 1);
    send(0xCAFE0002, 2, 10);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(delivered(0xCAFE0002, 2, 10), 1u);
}

TEST_F(Transport, AnotherUserIsRefused)
{
    send(0x5555, 5, 11);
    std::string dir = runtime + "/zenta-transport";
    std::string socket = dir + "/" + std::to_string(getpid()) + ".sock";
    ASSERT_TRUE(std::filesystem::exists(socket));
    // Open the way to the socket, so that only the library's own check stands between.
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(socket.c_str(), 0777), 0);
    int got = unprivileged::Run([&] {
        // Through the library: the directory is not the caller's, so the transport stays silent.
        uint32_t value = 0;
        uint16_t word = 0;
        if (get(&value, &word, 11))
            return 1;
        // Straight to the socket: the server refuses a peer of another user.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 3;
        unsigned char request[4] = {'T', 0, 11, 0};
        unsigned char reply[7] = {};
        // The server may close before the request is written: that is a refusal too.
        if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != 4)
            return 0;
        return read(fd, reply, sizeof reply) == 7 && reply[0] == 1 ? 2 : 0;
    });
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(delivered(0x5555, 5, 11), 0u) << "the message still waits for its own user";
}

} // namespace
