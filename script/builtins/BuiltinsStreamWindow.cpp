// The scripts' built-ins of stream windows: opening, writing, and the three waits for input.
#include "script/builtins/WindowFamilies.h"

#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"
#include "script/windows/StreamWindow.h"

#include <algorithm>
#include <cstring>

namespace {

// Gives null both when the handle check yields no window and when the window is of another kind,
// so callers need a single test.
StreamWindow* StreamArg(unsigned index)
{
    return dynamic_cast<StreamWindow*>(CheckStreamWindowHandle(ArgWord(index)));
}

// The script gets the new window's handle, or 0 when the argument is refused or no window opens.
uint32_t OpenStream(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    StreamWindow* window = OpenStreamWindow(std::string(StringArg(0, frame)));
    return window ? window->Handle() : 0;
}

uint32_t Wprintf(StackFrame& frame)
{
    StreamWindow* window = StreamArg(0);
    if (!window || !CheckStringArg(1, frame))
        return 0;
    // The text goes to the window as it stands: a '|' is a character like any other.
    window->Write(FormatScriptArgs(1, frame));
    return 0;
}

// Does not block: it records what the script waits for, marks it as waiting and returns at once.
// With a bad handle the state stays untouched, so the script runs on.
uint32_t WaitForInput(WaitPredicate wait, StackFrame& frame)
{
    StreamWindow* window = StreamArg(0);
    if (!window)
        return 0;
    // The predicate gets the window by its handle, not by a pointer.
    frame.running->waitValue = window->Handle();
    frame.running->waitPredicate = wait;
    frame.running->state = ScriptState::Waiting;
    return 0;
}

uint32_t Wgetchar(StackFrame& frame)
{
    return WaitForInput(&StreamCharWait, frame);
}

uint32_t Wgethex(StackFrame& frame)
{
    return WaitForInput(&StreamHexWait, frame);
}

uint32_t Wgetstring(StackFrame& frame)
{
    return WaitForInput(&StreamStringWait, frame);
}

// A result of 0 can also mean that the handle was refused.
uint32_t LastChar(StackFrame&)
{
    StreamWindow* window = StreamArg(0);
    return window ? window->CurrentEvent().int1 : 0;
}

// Copies the window's input line into the script's array, cut to fit, and returns the number of
// bytes copied without the terminator.
uint32_t LastString(StackFrame& frame)
{
    StreamWindow* window = StreamArg(0);
    if (!window)
        return 0;
    CFSymbol* buffer = ArgArray(1, frame);
    uint8_t* data = buffer ? buffer->Data() : nullptr;
    const size_t room = buffer ? ArrayBytes(*buffer) : 0;
    // An array without elements has no room even for the terminator: nothing is written.
    if (!data || room == 0)
        return 0;
    const std::string& line = window->InputLine();
    // One byte is kept for the terminator: a line of 12 characters and an array of 10 bytes give n
    // = 9, with the zero in data[9]. The script is not told of the cut.
    const size_t n = std::min(line.size(), room - 1);
    std::memcpy(data, line.data(), n);
    data[n] = 0;
    return static_cast<uint32_t>(n);
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_OpenStreamWindow", &OpenStream}, {"Bi_wprintf", &Wprintf},       {"Bi_wgetchar", &Wgetchar},
    {"Bi_LastChar", &LastChar},           {"Bi_wgethex", &Wgethex},       {"Bi_wgetstring", &Wgetstring},
    {"Bi_LastString", &LastString},
};

} // namespace

std::span<const NamedHandler> StreamWindowHandlers()
{
    return kHandlers;
}
