// A built-in that waits inside its call (delay, a serial receive) keeps the windows responsive by
// pumping messages; while it pumps, its script may be terminated, which the wait must notice.
#pragma once

#include <cstdint>
#include <functional>

class CommandFile;

// Pumps messages until `done` answers true or `milliseconds` have passed, sleeping briefly
// between pumps rather than spinning. Answers true when `done` ended the wait; false on the
// time-out and at once when the script was stopped or terminated meanwhile (the caller then
// returns without touching the script any further).
bool PumpedWait(CommandFile* script, uint32_t milliseconds, const std::function<bool()>& done);

// True while the script may go on after a pumped wait.
bool ScriptGoesOn(const CommandFile* script);
