// Waiting inside a built-in without freezing the windows.
#include "script/builtins/PumpedWait.h"

#include "common/MessagePump.h"
#include "script/CommandFile.h"

#include <chrono>
#include <thread>

bool ScriptGoesOn(const CommandFile* script)
{
    // A null script counts as going on, so a wait without one ends only by `done` or the deadline.
    return !script || (!script->destroyed && !script->stopRequest && script->state != ScriptState::Cancelled);
}

bool PumpedWait(CommandFile* script, uint32_t milliseconds, const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Tested before the deadline, so a wait of 0 ms still asks once; an empty `done` makes
        // this a plain delay.
        if (done && done())
            return true;
        auto now = Clock::now();
        if (now >= deadline)
            return false;
        PumpMessages();
        // Checked straight after pumping, so `done` is not asked again for a stopped script.
        if (!ScriptGoesOn(script))
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(1)));
    }
}
