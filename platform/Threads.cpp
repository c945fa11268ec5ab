// Threads with an alternate signal stack of their own.
#include "platform/Threads.h"

#include <csignal>
#include <cstdlib>
#include <utility>

namespace {

// As large as the handler's own stack on the first thread.
constexpr size_t kAltStackSize = 65536;

} // namespace

AlternateSignalStack::AlternateSignalStack()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    memory_ = std::malloc(kAltStackSize);
    if (!memory_)
        return;
    stack_t alt{};
    alt.ss_sp = memory_;
    alt.ss_size = kAltStackSize;
    if (sigaltstack(&alt, nullptr) != 0) {
        std::free(memory_);
        memory_ = nullptr;
    }
}

AlternateSignalStack::~AlternateSignalStack()
{
    if (!memory_)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    std::free(memory_);
}

std::thread StartThread(std::function<void()> body)
{
    return std::thread([body = std::move(body)] {
        AlternateSignalStack stack;
        body();
    });
}
