// Starting the program's own threads.
#pragma once

#include <functional>
#include <thread>

// Every thread the program starts comes from here. The thread gets its own alternate signal
// stack before body runs, so that the internal-error handler still runs when that thread's
// stack overflows (the handler's stack belongs to the thread that installed it).
std::thread StartThread(std::function<void()> body);

// Gives the calling thread an alternate signal stack for as long as the object lives; nothing
// is changed when the thread already has one.
class AlternateSignalStack {
public:
    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    void* memory_ = nullptr;
};
