// Breakpoint records of a debugger back end: code-breakpoint address ranges and memory-access
// (data) breakpoints. The chip of this edition acts on none of them.
#pragma once

#include "common/SContainer.h"
#include "frame/main/DebuggerServices.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class INIStream;
class QWidget;

// Closed code-breakpoint address ranges.
class CodeBreakRanges {
public:
    // Widens the ranges that hold or touch [low, high] into one, which is appended.
    void AddRange(uint32_t low, uint32_t high);
    // Removes [low, high] from every range: inside ranges go, overlapping ones are cut, a range
    // that strictly holds it is split in two.
    void RemoveRange(uint32_t low, uint32_t high);
    bool Contains(uint32_t address) const;
    void Toggle(uint32_t address);
    void Clear() { ranges_.clear(); }
    const std::vector<std::pair<uint32_t, uint32_t>>& Ranges() const { return ranges_; }
    // "[name]  " before an end that has a symbolic name, the ends joined by " ... ".
    static std::string RangeText(uint32_t low, uint32_t high, uint16_t space);

private:
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
};
CodeBreakRanges& UncondBreakPoints();

// A breakpoint with actions on a hit: a line in its container's log file, a message.
class CplxBreakPoint : public BaseObject {
public:
    uint16_t Log = 0;
    uint16_t Stop = 0;
    std::string LogString; // log expressions, separated by "," or ";"

    virtual void Enable() {}
    virtual void Disable() {}
    // The record's section of a saved configuration.
    virtual void Save(INIStream& stream, uint32_t index) const { (void)stream, (void)index; }
    virtual std::string Text() const { return {}; }
    // Edits the record in its dialog; true when the edit was confirmed. A new record's editor
    // starts without an address.
    virtual bool Edit(QWidget* parent, bool isNew) { (void)parent, (void)isNew; return false; }
    virtual bool IsDisabled() const { return false; }
};

// Sections of saved memory-access breakpoints begin with this prefix and end with the index.
inline constexpr const char* kDataBreakSectionPrefix = "MemAccBr_";

// A memory-access (data) breakpoint.
class MABreakPoint : public CplxBreakPoint {
public:
    uint16_t Disabled = 0;
    uint32_t Addr = 0;
    uint16_t NumBytes = 1;
    uint16_t AddrSpace = 0;
    uint16_t Read = 0;
    uint16_t Write = 0;
    std::string Comment;

    // Same address, byte count and space.
    bool IsEqual(const BaseObject* other) const override;
    // By space, address and byte count.
    bool IsGreater(const BaseObject* other) const override;
    void Enable() override;
    void Disable() override;
    // Keys Write, Read, AddrSpace (the space's name), NumBytes, Addr, Disabled, Comment,
    // LogString, Log and Stop in the section "MemAccBr_<index>".
    void Save(INIStream& stream, uint32_t index) const override;
    // "Enabled, [comment] M:01234H, 2 Byte(s), Read/Write"
    std::string Text() const override;
    bool Edit(QWidget* parent, bool isNew) override;
    bool IsDisabled() const override { return Disabled != 0; }
    // Set the break in the target and take it out again: the chip of this edition has no data
    // breaks, so both do nothing.
    virtual void SwitchOn() {}
    virtual void SwitchOff() {}
    uint16_t* DisabledFlag() { return &Disabled; }
};

// The memory-access breakpoint at index i of DataBreakPoints(), or null.
MABreakPoint* DataBreakAt(uint32_t i);

// A breakpoint on the object an expression names (message 5115-5118 tell what happened).
// False when the expression has no address.
bool AddDataBreakpoint(const char* expression, bool write);

// The log line of a hit record: its text after the first blank, then "expression=value" for each
// log expression (a "/A", "/B", "/D" or "/H" suffix picks the form; hexadecimal by default).
std::string BreakpointLogLine(const MABreakPoint& record);
// A hit: the line appended to the log file (made with its header when new) when Log is set,
// the hit reported when Stop is set. kindName is the container's kind, such as "Memory access".
void LogBreakpointHit(const MABreakPoint& record, const std::string& logFile, const char* kindName);

// What the memory-access breakpoint editor (template 20900, which the resources do not hold)
// takes from its fields.
struct DataBreakFields {
    std::string address;  // expression, field 20548
    std::string numBytes; // field 20534
    std::string logString; // field 21021
    bool read = false, write = false, log = false, stop = false, disabled = false;
    uint16_t space = 0;
};
// The editor's OK: the record from the fields, or the id of the field that refuses them
// (reported): 20548 address, 20534 byte count, 21021 log expressions, 0xFFFF no access type.
// A count running past the space's end is cut to end there; a count of 0 becomes 1.
uint32_t ApplyDataBreakFields(const DataBreakFields& fields, MABreakPoint& record);
