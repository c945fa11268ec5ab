// Breakpoint records of a debugger back end: code-breakpoint address ranges and memory-access
// (data) breakpoints. The chip of this edition acts on none of them.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A memory-access breakpoint.
struct MABreakPoint {
    uint16_t Log = 0;
    uint16_t Stop = 0;
    std::string LogString;
    uint16_t Disabled = 0;
    uint32_t Addr = 0;
    uint16_t NumBytes = 1;
    uint16_t AddrSpace = 0;
    uint16_t Read = 0;
    uint16_t Write = 0;
    std::string Comment;

    bool IsEqual(const MABreakPoint& other) const
    {
        return Addr == other.Addr && NumBytes == other.NumBytes && AddrSpace == other.AddrSpace;
    }
    // "Enabled, [comment] M:01234H, 2 Byte(s), Read/Write"
    std::string Text() const;
};

// The memory-access breakpoints and the name of their log file.
struct MABreakPointList {
    std::vector<std::unique_ptr<MABreakPoint>> items;
    std::string logFile = "breaks.log";
};
MABreakPointList& DataBreakPoints();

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

// Template 21311 " Code Breakpoints Range": a start address and an end address (the start when
// empty) of a code-breakpoint range. OK keeps the dialog open on an address that does not
// evaluate, lies outside the space, or an end below the start.
class UbrkRange : public SDialog {
public:
    enum : uint32_t { Template = 21311, IdStart = 21314, IdEnd = 21315 };
    UbrkRange(const char* title, uint16_t space, QWidget* parent = nullptr);
    void CmOk() override;

    uint32_t low = 0;
    uint32_t high = 0;

private:
    uint16_t space_;
    std::string start_;
    std::string end_;
};
