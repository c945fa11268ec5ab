// A second program for the transport's tests: loads VOLKAR.DLL from its own directory, sends
// one message on a channel, waits until it is taken, then waits for the answer on the next
// channel. Exits 0 when the answer is 0xCAFE0002 with word 2.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    char exe[4096] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
        return 3;
    std::string dir(exe);
    dir.erase(dir.rfind('/') + 1);
    void* library = dlopen((dir + "VOLKAR.DLL").c_str(), RTLD_NOW);
    if (!library)
        return 3;
    auto send = reinterpret_cast<uint32_t (*)(uint32_t, uint16_t, uint16_t)>(dlsym(library, "SENDMESSAGE"));
    auto delivered = reinterpret_cast<uint32_t (*)(uint32_t, uint16_t, uint16_t)>(dlsym(library, "ISDELIVERED"));
    auto get = reinterpret_cast<uint32_t (*)(uint32_t*, uint16_t*, uint16_t)>(dlsym(library, "GETMESSAGE"));
    if (!send || !delivered || !get)
        return 4;
    auto channel = static_cast<uint16_t>(std::atoi(argv[1]));
    send(0xCAFE0001, 1, channel);
    bool taken = false;
    for (int i = 0; i < 1000 && !taken; ++i) {
        taken = delivered(0xCAFE0001, 1, channel) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!taken)
        return 5;
    uint32_t value = 0;
    uint16_t word = 0;
    for (int i = 0; i < 1000; ++i) {
        if (get(&value, &word, static_cast<uint16_t>(channel + 1)))
            return value == 0xCAFE0002 && word == 2 ? 0 : 6;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 7;
}
