// Waiting without freezing the window: pumping the application's waiting messages.
#include "common/MessagePump.h"

#include <chrono>
#include <thread>

namespace {

PumpHook g_pump = nullptr;

} // namespace

void SetPumpHook(PumpHook hook)
{
    g_pump = hook;
}

void PumpMessages()
{
    if (g_pump)
        g_pump();
}

void Delay(uint16_t ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        PumpMessages();
        auto now = Clock::now();
        if (now >= deadline)
            break;
        // A short sleep between pumps keeps the window responsive without spinning the processor.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(1)));
    }
}
