// The scripts' built-ins for the C library: strings, memory, streams, conversions and time.
#include "script/builtins/CLibArgs.h"

#include "script/CFSymbol.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"

#include <cstring>
#include <vector>

// Turns array arguments of the C library built-ins into a TextArg (start, length, room, owning
// array) that stays within the array's bytes, and turns a found pointer back into a script index.
// Text is resolved either up to a required zero byte or up to a count; a failed resolve has
// already reported its error and leaves the output untouched. The family tables are joined into
// one handler list.
bool ResolveTerminated(unsigned index, uint32_t offset, StackFrame& frame, TextArg& out)
{
    // An offset equal to the array's size is refused too: 10 bytes with offset 10 would need 11.
    CFSymbol* array = CheckArrayArgLength(offset + 1, index, frame);
    if (!array)
        return false;
    char* start = reinterpret_cast<char*>(array->Data()) + offset;
    const uint32_t room = ArrayBytes(*array) - offset;
    const void* zero = std::memchr(start, 0, room);
    if (!zero) {
        RaiseBuiltinError(5256);
        return false;
    }
    out = {start, uint32_t(static_cast<const char*>(zero) - start), room, array};
    return true;
}

bool ResolveCounted(unsigned index, uint32_t offset, uint32_t n, StackFrame& frame, TextArg& out)
{
    CFSymbol* array = CheckArrayArgLength(offset + 1, index, frame);
    if (!array)
        return false;
    char* start = reinterpret_cast<char*>(array->Data()) + offset;
    const uint32_t room = ArrayBytes(*array) - offset;
    const void* zero = std::memchr(start, 0, std::min(room, n));
    // Without a zero the full n is kept, not cut to room, so the next check can refuse it: 10
    // bytes, offset 4, n 8 needs 12 and fails, while a zero at byte 6 gives length 2 and passes.
    const uint32_t length = zero ? uint32_t(static_cast<const char*>(zero) - start) : n;
    if (!CheckArrayLength(offset + length, *array))
        return false;
    out = {start, length, room, array};
    return true;
}

uint32_t IndexResult(const TextArg& arg, const char* found)
{
    if (!found)
        return uint32_t(-1);
    // Counts from the array's first element, not from the offset: a hit 2 bytes into a text at
    // offset 4 gives 6.
    return uint32_t(found - reinterpret_cast<const char*>(arg.array->Data()));
}

std::span<const NamedHandler> CLibHandlers()
{
    // Built once, on the first call, and not changed afterwards, so returned spans stay valid.
    static const std::vector<NamedHandler> handlers = [] {
        std::vector<NamedHandler> all;
        for (auto part : {&CLibStringHandlers, &CLibStreamHandlers, &CLibRuntimeHandlers})
            for (const NamedHandler& h : part())
                all.push_back(h);
        return all;
    }();
    return handlers;
}
