// The scripts' built-in LoadProgram: a data file into a buffer's sub-level, through the same
// load sequence as the Load dialog, Re-load and the command line.
#include "buffers/BufferFiles.h"
#include "frame/NeighbourHooks.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/HandlerFamilies.h"

namespace {

enum : uint16_t { kMsgTooLongFileName = 5261 };

// A file name holds at most 259 characters and its terminator.
constexpr size_t kMaxFileName = 259;

uint32_t LoadProgram(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const std::string name(StringArg(0, frame));
    if (name.size() > kMaxFileName) {
        RaiseBuiltinError(kMsgTooLongFileName);
        return 0;
    }
    const uint16_t format = static_cast<uint16_t>(ArgWord(1));
    const uint16_t space = static_cast<uint16_t>(ArgWord(2));
    const uint32_t address = ArgWord(3);
    if (!::CheckScriptAddress(space, address))
        return 0;
    // The settings stay for the operator's later Re-load; the readers report their own errors,
    // and the load redraws every window when it ends.
    LoadProgramFile(name, format, space, address);
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_LoadProgram", &LoadProgram},
};

} // namespace

std::span<const NamedHandler> ProgramLoadHandlers()
{
    return kHandlers;
}
