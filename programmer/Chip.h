// Chip: the one target object. Everything outside device programming reads and writes device
// memory, asks for address ranges and unit sizes, and selects a device through it.
#pragma once

#include "common/INIStream.h"
#include "programmer/TargetDriver.h"

#include <cstdint>
#include <memory>
#include <string>

class ChipZENTA;

class Chip {
public:
    Chip();
    virtual ~Chip();
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    virtual void SelectDevice(const char* name);
    virtual bool SetChip(const char* name);
    virtual bool LoadTargetDriver(const char* path);
    virtual uint32_t ReadRegister(const RegisterRecord* record);
    virtual void WriteRegister(const RegisterRecord* record, uint32_t value);
    virtual bool SelectChip(const char* processorName);
    virtual uint32_t GetPC() { return pc; }
    virtual void SetPC(uint32_t value) { pc = value; }
    virtual const char* GetTargetDriverName() { return targetDriver.GetTargetDriverName().c_str(); }
    virtual char GetSpaceLetter(uint16_t space);
    virtual const char* GetSpaceName(uint16_t space);
    virtual uint32_t GetLastAddress(uint16_t space);
    virtual uint32_t GetFirstAddress(uint16_t space);
    virtual uint8_t GetSpaceByName(const char* name);
    virtual uint16_t CanSetFrequency() { return 1; }
    virtual bool CheckFrequency(uint32_t hz);
    virtual void OnRefresh() {}
    virtual uint16_t QueryLocation(uint16_t, uint32_t) { return 0xFFFF; }
    virtual void HStep() {}
    virtual void Step() {}
    virtual void BeforeLoad() {}
    virtual bool IsAddressValid(uint32_t reserved, uint16_t space, uint32_t address);
    virtual bool HasDebugInfo();
    virtual void Stop();
    virtual uint32_t GetFrequency();
    virtual void SetFrequency(uint32_t) {}
    virtual uint32_t GetTimeCounterRaw() { return timeCounter; }
    virtual void SetBreak(uint32_t) {}
    virtual void ClearBreak(uint32_t) {}
    virtual void SetBreaksRange(uint32_t, uint32_t) {}
    virtual void ClearBreaksRange(uint32_t, uint32_t) {}
    virtual bool IsBreak(uint32_t) { return false; }
    virtual void RemoveAllBreaks() {}
    virtual uint32_t GetAddressFlags(uint32_t address);
    virtual uint32_t GetExtraAddressFlags(uint32_t) { return 0; }
    virtual void ResetTimeCounter() {}
    virtual bool IsRunning();
    virtual long double GetTimeCounter() = 0;
    virtual uint32_t MicrosecondsToTicks(uint32_t microseconds);
    virtual uint32_t GetTimeCounterValue() { return GetTimeCounterRaw(); }
    virtual bool SaveConfig(INIStream& options);
    virtual bool LoadConfig(INIStream& options);
    virtual void SaveSession(INIStream&) {}
    virtual void LoadSession(INIStream&) {}
    virtual void OnLanguageChanged() {}
    virtual uint16_t GetUnitSize(uint16_t) { return 1; }
    virtual void OnOptionsLoaded() {}
    virtual uint8_t GetSpaceByLetter(char letter);
    virtual void ReadUnits(uint8_t* dst, uint32_t address, uint16_t count, uint16_t space);
    virtual void WriteUnits(const uint8_t* src, uint32_t address, uint16_t count, uint16_t space);
    virtual void WriteBytes(const uint8_t* src, uint32_t byteAddress, uint16_t count, uint16_t space);
    virtual uint16_t GetSpaceCount() { return 0; }
    virtual void PatchMenu() {}
    virtual void AfterLoad() {}
    virtual void OnRunStateChanged() {}
    virtual uint16_t CanAccessSfr() = 0;
    virtual uint16_t GetSfrSpace() { return 0xFFFF; }
    virtual void ReadBits(uint8_t* dst, uint32_t bitAddress, uint32_t count, uint16_t space);
    virtual void WriteBits(const uint8_t* src, uint32_t bitAddress, uint32_t count, uint16_t space);
    virtual bool HasDebugMenuItem() { return true; }
    virtual bool SupportsDataBreaks() { return true; }
    virtual const RegisterRecord* GetRegisterTable() { return targetDriver.GetRegisterTable(); }
    virtual uint32_t ReadRegisterByName(const char* name);
    virtual void WriteRegisterByName(const char* name, uint32_t value);
    // The chip whose spaces are buffer sub-levels, for callers that resolve a space once and
    // then move its units directly; null for every other chip.
    virtual ChipZENTA* AsChipZENTA() { return nullptr; }

    // The names the buffer-file, symbol, editor and script layers call these operations by.
    bool ReadUnitsChecked(bool quiet, uint16_t space, uint16_t count, uint32_t address, uint8_t* dst);
    uint32_t GetCurrentPC() { return GetPC(); }
    uint8_t FindSpaceByName(const char* spaceName) { return GetSpaceByName(spaceName); }
    char GetSpaceLetter(uint16_t space, uint32_t) { return GetSpaceLetter(space); }
    uint16_t GetAliasSpace(uint16_t, uint32_t) { return 0xFFFF; }
    uint16_t GetBitSpace() { return 0xFFFF; }
    bool SelectProcessor(const char* processorName) { return SelectChip(processorName); }
    const RegisterRecord* GetBuiltinSfrs() { return GetRegisterTable(); }
    uint32_t ReadSfr(const char* sfrName) { return ReadRegisterByName(sfrName); }
    void WriteSfr(uint32_t value, const char* sfrName) { WriteRegisterByName(sfrName, value); }
    uint32_t GetTimeCount() { return GetTimeCounterValue(); }
    float CountsToTime(uint32_t) { return 0.0f; }
    uint32_t MicrosecondsToCounts(uint32_t microseconds) { return MicrosecondsToTicks(microseconds); }
    bool IsFrequencyValid(uint32_t hz) { return CheckFrequency(hz); }
    void HighLevelStep() { HStep(); }
    void SetBreakpoint(uint32_t address) { SetBreak(address); }
    void ClearBreakpoint(uint32_t address) { ClearBreak(address); }
    void SetBreakpointRange(uint32_t first, uint32_t last) { SetBreaksRange(first, last); }
    void ClearBreakpointRange(uint32_t first, uint32_t last) { ClearBreaksRange(first, last); }

    // "%04X" or "%08lX" by the space's last address; the same with "0...H".
    const char* GetAddrFormat(uint16_t space);
    const char* GetAddrFormatH(uint16_t space);

    std::string name; // manufacturer "^" device
    uint16_t defaultSpace = 0;
    const uint8_t* codeSpace = nullptr;
    const uint8_t* dataSpace = nullptr;
    const char* defineName = "__CHIP";
    const char* targetDriverExt = ".DRV";
    std::string defaultChipName;
    uint8_t accessError = 0;
    uint8_t shortWrite = 0;
    uint8_t canBreakOnRead = 1;
    uint8_t canBreakOnWrite = 1;
    uint8_t hardware = 0;
    uint8_t directRegisterAccess = 0;
    std::unique_ptr<INIStream> cpuDef;
    bool cpuDefFound = false;
    std::string chipName;      // at most 63 characters
    std::string defaultDevice; // at most 63 characters

protected:
    TargetDriver targetDriver;
    uint32_t pc = 0;
    uint32_t timeCounter = 0;
};

// The one chip; null before the main window made it.
Chip* TheChip();
void SetTheChip(Chip* chip);

uint8_t GetChipAccessError();
void ClearChipAccessError();
uint8_t GetAddrSpaceByLetter(char letter);
// Units of a space, with the range checked: out of range gives zeros, false and (unless quiet)
// message 6675.
bool ReadSymbolBytes(Chip* chip, bool quiet, uint16_t space, uint32_t count, uint32_t address, uint8_t* dst);
// The register-access success flag of ReadRegisterByName and WriteRegisterByName.
bool RegisterAccessSucceeded();
// The program's version text ("Undefined" until VERSION.INI gave one; at most 74 characters).
std::string& ProgramVersionText();
// Texts are cut to the system's fixed sizes.
std::string CutText(std::string_view text, size_t n);
