// The scripts' built-ins for waiting, stepping and breakpoints.
//
// The target behind steps and breakpoints is inert here: the built-ins keep their checks and
// reach the chip's operations, which do nothing. The chip's time count never advances either,
// so Wait measures its time on the wall clock instead.
#include "script/builtins/HandlerFamilies.h"

#include "frame/UtilityOps.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// The deadline of a Wait, kept in the script's wait bytes: a 32-bit wait value would wrap
// within the longest wait a script may ask for (about 71 minutes).
void StoreDeadline(CommandFile* script, Clock::time_point deadline)
{
    const int64_t ticks = deadline.time_since_epoch().count();
    script->waitData.resize(sizeof ticks);
    std::memcpy(script->waitData.data(), &ticks, sizeof ticks);
}

// The time test: the poll of waiting scripts resumes the script once its deadline is reached.
bool DeadlineReached(CommandFile* script)
{
    int64_t ticks = 0;
    if (script->waitData.size() != sizeof ticks)
        return true;
    std::memcpy(&ticks, script->waitData.data(), sizeof ticks);
    return Clock::now().time_since_epoch().count() >= ticks;
}

// Wall-clock microseconds, whatever the target's frequency: the target's time count stands still.
uint32_t Wait(StackFrame& frame)
{
    StoreDeadline(frame.running, Clock::now() + std::chrono::microseconds(ArgWord(0)));
    frame.running->waitPredicate = &DeadlineReached;
    frame.running->state = ScriptState::Waiting;
    return 0;
}

Chip* IdleChip()
{
    Chip* chip = TheChip();
    return chip && !chip->IsRunning() ? chip : nullptr;
}

uint32_t Step(StackFrame&)
{
    if (Chip* chip = IdleChip())
        chip->Step();
    return 0;
}

uint32_t HStep(StackFrame&)
{
    if (Chip* chip = IdleChip())
        chip->HighLevelStep();
    return 0;
}

uint32_t RedrawScreen(StackFrame&)
{
    RefreshAllWindows(1);
    return 0;
}

// ---- Breakpoints ----------------------------------------------------------------------------

template <void (Chip::*Operation)(uint32_t)>
uint32_t AtAddress(StackFrame&)
{
    const uint32_t address = ArgWord(0);
    if (!::CheckScriptAddress(0, address))
        return 0;
    if (Chip* chip = TheChip())
        (chip->*Operation)(address);
    return 0;
}

// Both ends are checked before anything is set: a refused last address leaves the range alone.
template <void (Chip::*Operation)(uint32_t, uint32_t)>
uint32_t OverRange(StackFrame&)
{
    const uint32_t first = ArgWord(0), last = ArgWord(1);
    if (!::CheckScriptAddress(0, first) || !::CheckScriptAddress(0, last))
        return 0;
    if (Chip* chip = TheChip())
        (chip->*Operation)(first, last);
    return 0;
}

// The shell's list of code breakpoints is emptied through the chip, then every window shows it.
uint32_t ClearAllBreaks(StackFrame&)
{
    if (Chip* chip = TheChip())
        chip->RemoveAllBreaks();
    RefreshAllWindows(1);
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_Wait", &Wait},
    {"Bi_Step", &Step},
    {"Bi_HStep", &HStep},
    {"Bi_RedrawScreen", &RedrawScreen},
    {"Bi_SetBreak", &AtAddress<&Chip::SetBreakpoint>},
    {"Bi_ClearBreak", &AtAddress<&Chip::ClearBreakpoint>},
    {"Bi_SetBreaksRange", &OverRange<&Chip::SetBreakpointRange>},
    {"Bi_ClearBreaksRange", &OverRange<&Chip::ClearBreakpointRange>},
    {"Bi_ClearAllBreaks", &ClearAllBreaks},
};

} // namespace

std::span<const NamedHandler> StepHandlers()
{
    return kHandlers;
}
