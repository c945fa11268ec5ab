// The scripts' built-ins for target memory and run control: units of a buffer's sub-level read
// and written through the chip, checksums, saving a range, address limits, and the protocol of
// starting and stopping the (inert) target, which makes a script wait like any other wait.
#include "script/builtins/BuiltinsTarget.h"

#include "buffers/BufferFiles.h"
#include "common/Paths.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/NeighbourHooks.h"
#include "programmer/Chip.h"
#include "programmer/ChipZENTA.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/HandlerFamilies.h"
#include "script/builtins/ProgrammerBuiltins.h"

#include <QMetaObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum : uint16_t {
    kMsgEndBeforeStart = 5078, // "End address should be greater than start address"
    kMsgCannotCreate = 5230,   // "Unable to create file: '%s'"
    kMsgTooShortArray = 5264,  // "Too short array"
    kMsgInvalidProcessor = 5267, // "Invalid target processor '%s'"
};

constexpr uint32_t kCheckSumBlock = 8192;

TargetRunState g_run;

uint16_t SpaceArg(unsigned index)
{
    return static_cast<uint16_t>(ArgWord(index));
}

// The slots of the one-address built-ins, read straight: these run once per byte of a loop.
inline uint32_t Slot(unsigned index)
{
    return Interp().argWords[index];
}

uint32_t LittleEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Whole units move in and out of a little-endian 32-bit word: the unit at the lower address
// forms the low-order part.
uint32_t ReadValue(Chip& chip, uint32_t address, uint16_t space, uint16_t units)
{
    uint8_t bytes[4] = {};
    if (units)
        chip.ReadUnits(bytes, address, units, space);
    return LittleEndian(bytes);
}

void WriteValue(Chip& chip, uint32_t address, uint16_t space, uint16_t units, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    if (units)
        chip.WriteUnits(bytes, address, units, space);
}

// The chip and the checked address of a one-address access; null when either is refused.
Chip* CheckedChip(uint16_t space, uint32_t address)
{
    Chip* chip = TheChip();
    if (!chip || !::CheckScriptAddress(space, address))
        return nullptr;
    return chip;
}

// Units that make up `bytes` bytes (2 or 4): with wider units fewer, with 4-byte units no word.
uint16_t UnitsOf(Chip& chip, uint16_t space, uint16_t bytes)
{
    const uint16_t unit = chip.GetUnitSize(space);
    return unit ? static_cast<uint16_t>(bytes / unit) : 0;
}

// The units of a one-address access: one unit (bytes 0) or those that make up 2 or 4 bytes.
uint16_t AccessUnits(Chip& chip, uint16_t space, uint16_t bytes)
{
    return bytes ? UnitsOf(chip, space, bytes) : 1;
}

// The chip and the units of a one-address access whose first and last units the space holds;
// null when the check refuses either address (it names the one it refuses).
Chip* CheckedAccess(uint16_t space, uint32_t address, uint16_t bytes, uint16_t& units)
{
    Chip* chip = CheckedChip(space, address);
    if (!chip)
        return nullptr;
    units = AccessUnits(*chip, space, bytes);
    if (units > 1 && !::CheckScriptAddress(space, address + units - 1u))
        return nullptr;
    return chip;
}

// Reads at a checked address. While the buffer check is installed the buffer chip checks and
// reads in one lookup; whatever it does not take goes through the installed check, which reports
// a refusal.
uint32_t ReadAt(uint16_t bytes)
{
    const uint32_t address = Slot(0);
    const auto space = static_cast<uint16_t>(Slot(1));
    if (ChipZENTA* chip = BufferCheckedChip()) {
        uint8_t raw[4] = {};
        if (chip->ReadValidUnits(space, address, AccessUnits(*chip, space, bytes), raw))
            return LittleEndian(raw);
    }
    uint16_t units = 0;
    Chip* chip = CheckedAccess(space, address, bytes, units);
    return chip ? ReadValue(*chip, address, space, units) : 0;
}

void WriteAt(uint16_t bytes)
{
    const uint32_t address = Slot(0), value = Slot(2);
    const auto space = static_cast<uint16_t>(Slot(1));
    if (ChipZENTA* chip = BufferCheckedChip()) {
        const uint8_t raw[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        if (chip->WriteValidUnits(space, address, AccessUnits(*chip, space, bytes), raw))
            return;
    }
    uint16_t units = 0;
    if (Chip* chip = CheckedAccess(space, address, bytes, units))
        WriteValue(*chip, address, space, units, value);
}

uint32_t GetByte(StackFrame&)
{
    // The result is an unsigned int: a 4-byte unit is read whole and its low half returned.
    return ReadAt(0) & 0xFFFF;
}

uint32_t GetWord(StackFrame&)
{
    return ReadAt(2) & 0xFFFF;
}

uint32_t GetDword(StackFrame&)
{
    return ReadAt(4);
}

uint32_t SetByte(StackFrame&)
{
    WriteAt(0);
    return 0;
}

uint32_t SetWord(StackFrame&)
{
    WriteAt(2);
    return 0;
}

uint32_t SetDword(StackFrame&)
{
    WriteAt(4);
    return 0;
}

// GetMemory and SetMemory: the array's storage, when it holds `count` units of the space.
uint8_t* MemoryArray(StackFrame& frame, Chip*& chip, uint16_t& count, uint32_t& first, uint16_t& space)
{
    count = static_cast<uint16_t>(ArgWord(1));
    first = ArgWord(2);
    space = SpaceArg(3);
    chip = TheChip();
    if (!chip || !::CheckScriptAddress(space, first) || !::CheckScriptAddress(space, first + count - 1u))
        return nullptr;
    // An array without storage of its own (a window list) holds nothing.
    CFSymbol* array = ArgArray(0, frame);
    const uint32_t unit = chip->GetUnitSize(space);
    const uint32_t capacity = array && unit ? ArrayBytes(*array) / unit : 0;
    uint8_t* data = array ? array->Data() : nullptr;
    if (capacity < count || !data) {
        RaiseBuiltinError(kMsgTooShortArray);
        return nullptr;
    }
    return data;
}

uint32_t GetMemory(StackFrame& frame)
{
    Chip* chip = nullptr;
    uint16_t count = 0, space = 0;
    uint32_t first = 0;
    if (uint8_t* data = MemoryArray(frame, chip, count, first, space))
        chip->ReadUnits(data, first, count, space);
    return 0;
}

uint32_t SetMemory(StackFrame& frame)
{
    Chip* chip = nullptr;
    uint16_t count = 0, space = 0;
    uint32_t first = 0;
    if (uint8_t* data = MemoryArray(frame, chip, count, first, space))
        chip->WriteUnits(data, first, count, space);
    return 0;
}

// Both ends checked, the end not below the start; false when refused (reported).
bool CheckRange(Chip*& chip, uint16_t space, uint32_t start, uint32_t end)
{
    chip = TheChip();
    if (!chip || !::CheckScriptAddress(space, start) || !::CheckScriptAddress(space, end))
        return false;
    if (end < start) {
        RaiseBuiltinError(kMsgEndBeforeStart);
        return false;
    }
    return true;
}

uint32_t CheckSum(StackFrame&)
{
    const uint32_t start = ArgWord(0), end = ArgWord(1);
    const uint16_t space = SpaceArg(2);
    Chip* chip = nullptr;
    if (!CheckRange(chip, space, start, end))
        return 0;
    const uint32_t unit = chip->GetUnitSize(space);
    std::vector<uint8_t> block(size_t(unit) * kCheckSumBlock);
    const uint32_t n = end - start;
    uint32_t sum = 0;
    uint32_t address = start;
    auto add = [&](uint32_t units) {
        chip->ReadUnits(block.data(), address, static_cast<uint16_t>(units), space);
        for (size_t i = 0; i < size_t(units) * unit; ++i)
            sum += block[i];
        address += units;
    };
    for (uint32_t b = 0; b < n / kCheckSumBlock; ++b)
        add(kCheckSumBlock);
    add(n % kCheckSumBlock + 1);
    return sum;
}

// Whether the file could be created or rewritten where it names, asked of the system without
// touching it: a trial save would copy a file that is written in place and put it back once
// before the real save does the same.
bool FileCanBeCreated(const std::string& name)
{
    const std::string path = ResolvePath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return !S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    if (errno != ENOENT)
        return false;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

uint32_t SaveData(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const std::string name(StringArg(0, frame));
    const uint16_t format = static_cast<uint16_t>(ArgWord(1));
    const uint16_t space = SpaceArg(2);
    const uint32_t start = ArgWord(3), end = ArgWord(4);
    Chip* chip = nullptr;
    if (!CheckRange(chip, space, start, end))
        return 0;
    if (name.empty() || !FileCanBeCreated(name)) {
        RaiseBuiltinError(kMsgCannotCreate, name);
        return 0;
    }
    // The save hook writes through a temporary file under its own busy scope, "Saving file...".
    BufferSaveHook(format, space, name, start, end);
    return 0;
}

uint32_t MinAddr(StackFrame&)
{
    Chip* chip = TheChip();
    return chip ? chip->GetFirstAddress(SpaceArg(0)) : 0;
}

uint32_t MaxAddr(StackFrame&)
{
    Chip* chip = TheChip();
    return chip ? chip->GetLastAddress(SpaceArg(0)) : 0;
}

bool ChipRunning()
{
    Chip* chip = TheChip();
    return chip && chip->IsRunning();
}

bool AlwaysTrue(CommandFile*)
{
    return true;
}

bool TargetStopped(CommandFile*)
{
    return !g_run.started && !ChipRunning();
}

void WaitWith(StackFrame& frame, WaitPredicate predicate)
{
    frame.running->waitPredicate = predicate;
    frame.running->state = ScriptState::Waiting;
}

// The main window's command 22232 runs one idle pass, once the running step has returned.
void PostIdlePass()
{
    if (ApWindow* window = MainWindow())
        QMetaObject::invokeMethod(window, [window] { window->ProcessCommand(CM_IDLEPASS); }, Qt::QueuedConnection);
}

uint32_t Run(StackFrame& frame)
{
    if (ChipRunning())
        return 0;
    WaitWith(frame, &AlwaysTrue);
    g_run.started = 1;
    g_run.mode = 0;
    PostIdlePass();
    return 0;
}

uint32_t RunTo(StackFrame& frame)
{
    if (ChipRunning() || !::CheckScriptAddress(0, ArgWord(0)) || ChipRunning())
        return 0;
    WaitWith(frame, &TargetStopped);
    g_run.started = 1;
    g_run.mode = 2;
    g_run.runToAddress = ArgWord(0);
    PostIdlePass();
    return 0;
}

uint32_t WaitStop(StackFrame& frame)
{
    if (!TargetStopped(frame.running))
        WaitWith(frame, &TargetStopped);
    return 0;
}

uint32_t Stop(StackFrame& frame)
{
    if (!ChipRunning())
        return 0;
    TheChip()->Stop();
    return WaitStop(frame);
}

uint32_t Reset(StackFrame&)
{
    DbgReset(nullptr);
    return 0;
}

uint32_t ResetTimeCounter(StackFrame&)
{
    if (Chip* chip = TheChip())
        chip->ResetTimeCounter();
    return 0;
}

uint32_t SelectChip(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    const std::string name(StringArg(0, frame));
    Chip* chip = TheChip();
    if (!chip || !chip->SelectProcessor(name.c_str()))
        RaiseBuiltinError(kMsgInvalidProcessor, name);
    return 0;
}

uint32_t Origin(StackFrame&)
{
    if (Chip* chip = TheChip())
        ShowAddressInWindows(chip->GetCurrentPC());
    return 0;
}

uint32_t ReloadProgram(StackFrame&)
{
    if (ChipRunning())
        return 0;
    if (ApWindow* window = MainWindow())
        window->CmReload();
    return 0;
}

// Projects belong to the debugger edition.
uint32_t Inert(StackFrame&)
{
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_GetByte", &GetByte},       {"Bi_GetWord", &GetWord},
    {"Bi_GetDword", &GetDword},     {"Bi_SetByte", &SetByte},
    {"Bi_SetWord", &SetWord},       {"Bi_SetDword", &SetDword},
    {"Bi_GetMemory", &GetMemory},   {"Bi_SetMemory", &SetMemory},
    {"Bi_CheckSum", &CheckSum},     {"Bi_SaveData", &SaveData},
    {"Bi_MinAddr", &MinAddr},       {"Bi_MaxAddr", &MaxAddr},
    {"Bi_Run", &Run},               {"Bi_RunTo", &RunTo},
    {"Bi_Stop", &Stop},             {"Bi_WaitStop", &WaitStop},
    {"Bi_Reset", &Reset},           {"Bi_ResetTimeCounter", &ResetTimeCounter},
    {"Bi_SelectChip", &SelectChip}, {"Bi_Origin", &Origin},
    {"Bi_ReloadProgram", &ReloadProgram},
    {"Bi_LoadProject", &Inert},     {"Bi_CloseProject", &Inert},
};

} // namespace

TargetRunState& TargetRun()
{
    return g_run;
}

std::span<const NamedHandler> TargetHandlers()
{
    return kHandlers;
}
