// Chip, the base target model: dormant here except for what every edition shares.
#include "programmer/Chip.h"

#include "common/FrameOptions.h"
#include "common/LowLevel.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/main/NeighbourHooks.h"
#include "platform/Directories.h"
#include "programmer/DeviceSelection.h"

#include <cstring>

namespace {

// Implements the base target object, which other code reaches through TheChip. Choosing a
// processor runs from SelectChip, which looks up the driver's name in CPU.DEF, through
// SelectDevice to SetChip, which loads that driver or falls back to the default one. Register
// access by name searches the driver's table first and the symbols second, and leaves its outcome
// in a flag. Memory access and address spaces have only neutral answers here, which derived
// classes can override.
Chip* g_chip = nullptr;
bool g_registerAccessOk = false;

} // namespace

std::string CutText(std::string_view text, size_t n)
{
    return std::string(text.substr(0, n));
}

Chip* TheChip()
{
    return g_chip;
}

// Only the pointer is stored: a chip set earlier is not deleted here. The free functions below
// accept a null chip.
void SetTheChip(Chip* chip)
{
    g_chip = chip;
}

std::string& ProgramVersionText()
{
    static std::string version = "Undefined";
    return version;
}

Chip::Chip()
{
    cpuDef = std::make_unique<INIStream>(ResolvePath(ProgramDir() + "CPU.DEF"), 1);
    cpuDefFound = cpuDef->opened != 0;
    // The names are copied first and the sections removed afterwards, so that the list is not
    // changed while it is being walked. The test matches any name that begins with "Defines".
    std::vector<std::string> defines;
    for (const SectionItem s : cpuDef->Sections())
        if (s->Name().rfind("Defines", 0) == 0)
            defines.emplace_back(s->Name());
    for (const std::string& s : defines)
        cpuDef->RemoveSection(s.c_str());
}

Chip::~Chip() = default;

void Chip::SelectDevice(const char* deviceName)
{
    const char* chosen = deviceName && *deviceName ? deviceName : defaultChipName.c_str();
    if (!SetChip(chosen))
        return;
    ClearSymbolInfo(1);
    BuildSfrList(GlobalSymbols());
    PatchMenu();
    CloseDeviceWindows();
}

// A successful fallback also returns true; name then holds the default chip's name, which is how a
// caller can tell.
bool Chip::SetChip(const char* chipNameText)
{
    name = chipNameText ? chipNameText : "";
    ClearSymbolInfo(0);
    if (LoadTargetDriver((ProgramDir() + "CPU\\" + name + targetDriverExt).c_str()))
        return true;
    name = defaultChipName;
    return LoadTargetDriver((ProgramDir() + "CPU\\" + name + targetDriverExt).c_str());
}

bool Chip::LoadTargetDriver(const char* path)
{
    return targetDriver.LoadTargetDriver(path);
}

uint32_t Chip::ReadRegister(const RegisterRecord* record)
{
    return targetDriver.ReadRegister(record);
}

void Chip::WriteRegister(const RegisterRecord* record, uint32_t value)
{
    targetDriver.WriteRegister(record, value);
}

bool Chip::SelectChip(const char* processorName)
{
    std::string text;
    cpuDef->section = processorName ? processorName : "";
    cpuDef->GetString("SDriver", "", text);
    // With hardware set, an empty driver name passes without a message, and SelectDevice puts in
    // the default itself.
    if (!hardware && text.empty()) {
        DoMessage("m", 5267u, processorName ? processorName : "");
        text = defaultChipName;
    }
    chipName = CutText(processorName ? processorName : "", 63);
    SelectDevice(text.c_str());
    return true;
}

char Chip::GetSpaceLetter(uint16_t)
{
    return '?';
}

const char* Chip::GetSpaceName(uint16_t)
{
    return nullptr;
}

uint32_t Chip::GetLastAddress(uint16_t)
{
    return 1;
}

uint32_t Chip::GetFirstAddress(uint16_t)
{
    return 1;
}

uint8_t Chip::GetSpaceByName(const char*)
{
    return 0xFF;
}

uint8_t Chip::GetSpaceByLetter(char)
{
    return 0xFF;
}

bool Chip::CheckFrequency(uint32_t hz)
{
    if (hz == 0) {
        DoMessage("m", 5025u);
        return false;
    }
    return true;
}

bool Chip::IsAddressValid(uint32_t, uint16_t space, uint32_t address)
{
    return GetFirstAddress(space) <= address && address <= GetLastAddress(space);
}

bool Chip::HasDebugInfo()
{
    return DebugModuleCount > 0;
}

bool Chip::IsRunning()
{
    return false;
}

void Chip::Stop()
{
    if (IsRunning())
        SetStatusFlag();
}

uint32_t Chip::GetFrequency()
{
    return Frequency;
}

// The bits are independent: a source line (8) at the program counter (1) with a breakpoint (2)
// gives 11. A derived class can add more through GetExtraAddressFlags.
uint32_t Chip::GetAddressFlags(uint32_t address)
{
    uint32_t flags = 0;
    if (FindLineByAddress(address))
        flags |= 8;
    if (address == GetPC())
        flags |= 1;
    if (IsBreak(address))
        flags |= 2;
    return flags | GetExtraAddressFlags(address);
}

uint32_t Chip::MicrosecondsToTicks(uint32_t microseconds)
{
    // The product is formed in double because it can exceed 32 bits: 11059200 Hz times 1000
    // microseconds is 11059200000 before scaling. The result, 11059.2, is cut to 11059.
    return static_cast<uint32_t>(static_cast<double>(GetFrequency()) * microseconds * 1e-6);
}

void Chip::ReadUnits(uint8_t* dst, uint32_t, uint16_t count, uint16_t)
{
    // No target is reached in this edition: the caller sees zeros, never stale bytes.
    if (dst)
        std::memset(dst, 0, count);
}

void Chip::WriteUnits(const uint8_t*, uint32_t, uint16_t, uint16_t)
{
    shortWrite = 0;
}

namespace {

// The record of the register table whose length-prefixed name equals name without regard to case.
const RegisterRecord* FindRegister(const RegisterRecord* table, const char* name)
{
    for (const RegisterRecord* r = table; r && r->name; ++r) {
        // The first byte is the length of the text after it, so the view is built from both and
        // needs no terminator.
        std::string_view recordName(reinterpret_cast<const char*>(r->name + 1), r->name[0]);
        if (CompareNoCase(recordName, name) == 0)
            return r;
    }
    return nullptr;
}

} // namespace

// A result of 0 may be a real value or a failure; RegisterAccessSucceeded tells which, until the
// next access by name. Without a register table the symbols are not searched either.
uint32_t Chip::ReadRegisterByName(const char* registerName)
{
    g_registerAccessOk = false;
    const RegisterRecord* table = GetRegisterTable();
    if (!table || !registerName)
        return 0;
    if (const RegisterRecord* r = FindRegister(table, registerName)) {
        // accessError is cleared for this one read, so that an older error is not blamed on it,
        // and then put back, so that the older error is not lost.
        uint8_t saved = accessError;
        accessError = 0;
        uint32_t value = ReadRegister(r);
        g_registerAccessOk = accessError == 0;
        accessError = saved;
        return value;
    }
    if (SSymbol* symbol = LookupSymbol(0, registerName)) {
        uint32_t value = 0;
        g_registerAccessOk = ReadSymbolValue(symbol, &value) == 0;
        return value;
    }
    return 0;
}

void Chip::WriteRegisterByName(const char* registerName, uint32_t value)
{
    g_registerAccessOk = false;
    const RegisterRecord* table = GetRegisterTable();
    if (!table || !registerName)
        return;
    if (const RegisterRecord* r = FindRegister(table, registerName)) {
        WriteRegister(r, value);
        g_registerAccessOk = true;
        return;
    }
    if (SSymbol* symbol = LookupSymbol(0, registerName)) {
        WriteSymbolValue(symbol, value);
        g_registerAccessOk = true;
    }
}

bool RegisterAccessSucceeded()
{
    return g_registerAccessOk;
}

const char* Chip::GetAddrFormat(uint16_t space)
{
    // The width follows the space's last address and so is the same for the whole space: a last
    // address of 0xFFFF still gives four digits, 0x10000 gives eight.
    return GetLastAddress(space) < 0x10000 ? "%04X" : "%08lX";
}

const char* Chip::GetAddrFormatH(uint16_t space)
{
    // The leading 0 keeps a number such as 0FF00H from starting with a letter.
    return GetLastAddress(space) < 0x10000 ? "0%04XH" : "0%08lXH";
}

uint8_t GetChipAccessError()
{
    return g_chip ? g_chip->accessError : 0;
}

void ClearChipAccessError()
{
    if (g_chip)
        g_chip->accessError = 0;
}

uint8_t GetAddrSpaceByLetter(char letter)
{
    return g_chip ? g_chip->GetSpaceByLetter(letter) : 0xFF;
}
