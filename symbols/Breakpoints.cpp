// Breakpoint records.
#include "symbols/Breakpoints.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "common/Message.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Chip.h"
#include "symbols/AddressRanges.h"
#include "symbols/Evaluator.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TargetMemory.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

// Keeps two sorts of breakpoint: code breakpoints as closed address ranges in one shared object,
// built on first use, and memory-access breakpoints as records in the container that
// DataBreakPoints() returns. A memory-access record comes from an expression, or from editor
// fields that are all checked before the record is touched. On a hit, the record's text and the
// values of its log expressions form one line for the log file, and a message can report the stop.
// Code ranges carry no such actions; they are only added, cut, toggled and turned into text.
CodeBreakRanges& UncondBreakPoints()
{
    static CodeBreakRanges ranges;
    return ranges;
}

// Null also comes back for an item of another type, so a loop that runs until null ends at the
// first such item.
MABreakPoint* DataBreakAt(uint32_t i)
{
    SContainer& items = DataBreakPoints().items;
    return i < items.count ? dynamic_cast<MABreakPoint*>(items.items[i]) : nullptr;
}

void CodeBreakRanges::AddRange(uint32_t low, uint32_t high)
{
    AddAddressRange(ranges_, low, high);
}

void CodeBreakRanges::RemoveRange(uint32_t low, uint32_t high)
{
    // The two ends may come in either order.
    if (high < low)
        std::swap(low, high);
    std::vector<std::pair<uint32_t, uint32_t>> kept;
    for (const auto& r : ranges_) {
        if (r.second < low || r.first > high) {
            kept.push_back(r);
            continue;
        }
        // Removing 0x20-0x2F from 0x10-0x3F keeps 0x10-0x1F here and 0x30-0x3F below. Neither low
        // - 1 nor high + 1 can wrap, because each is computed only when the range reaches past
        // that end.
        if (r.first < low)
            kept.emplace_back(r.first, low - 1);
        if (r.second > high)
            kept.emplace_back(high + 1, r.second);
    }
    ranges_ = std::move(kept);
}

bool CodeBreakRanges::Contains(uint32_t address) const
{
    return AddressRangesHold(ranges_, address);
}

void CodeBreakRanges::Toggle(uint32_t address)
{
    if (Contains(address))
        RemoveRange(address, address);
    else
        AddRange(address, address);
}

namespace {

// Gives "[name]  " and the address when a symbol names it, else the address alone. The chip
// supplies the number format of the space; without a chip it is four hexadecimal digits.
std::string AddressWithName(uint32_t address, uint16_t space)
{
    std::string out;
    char name[128];
    AddressKey key;
    key.address = address;
    key.space = space;
    key.size = 1;
    if (NameForAddress(sizeof name, name, key))
        out = Format("[%s]  ", name);
    Chip* chip = TheChip();
    return out + Format(chip ? chip->GetAddrFormat(space) : "%04X", address);
}

} // namespace

std::string CodeBreakRanges::RangeText(uint32_t low, uint32_t high, uint16_t space)
{
    return AddressWithName(low, space) + " ... " + AddressWithName(high, space);
}

bool MABreakPoint::IsEqual(const BaseObject* other) const
{
    auto* o = dynamic_cast<const MABreakPoint*>(other);
    // Access type and the disabled state stay out of the comparison. AddDataBreakpoint relies on
    // this to find a record on the same bytes whatever its access.
    return o && Addr == o->Addr && NumBytes == o->NumBytes && AddrSpace == o->AddrSpace;
}

bool MABreakPoint::IsGreater(const BaseObject* other) const
{
    auto* o = dynamic_cast<const MABreakPoint*>(other);
    if (!o)
        return false;
    return std::tie(AddrSpace, Addr, NumBytes) > std::tie(o->AddrSpace, o->Addr, o->NumBytes);
}

void MABreakPoint::Enable()
{
    Disabled = 0;
    SwitchOn();
}

void MABreakPoint::Disable()
{
    Disabled = 1;
    SwitchOff();
}

void MABreakPoint::Save(INIStream& stream, uint32_t index) const
{
    stream.PushSection();
    stream.section = Format("%s%u", kDataBreakSectionPrefix, index);
    Chip* chip = TheChip();
    const char* spaceName = chip ? chip->GetSpaceName(AddrSpace) : nullptr;
    stream << INIPut("Write", Write) << INIPut("Read", Read);
    // The space goes out by name when the chip has one for it, otherwise by number.
    if (spaceName && *spaceName)
        stream << INIPut("AddrSpace", spaceName);
    else
        stream << INIPut("AddrSpace", AddrSpace);
    stream << INIPut("NumBytes", NumBytes) << INIPut("Addr", Addr) << INIPut("Disabled", Disabled)
           << INIPut("Comment", Comment) << INIPut("LogString", LogString) << INIPut("Log", Log)
           << INIPut("Stop", Stop);
    stream.PopSection();
}

std::string MABreakPoint::Text() const
{
    std::string out = Disabled ? "Disabled, " : "Enabled, ";
    if (!Comment.empty())
        out += Format("[%s] ", Comment);
    Chip* chip = TheChip();
    char letter = chip ? chip->GetSpaceLetter(AddrSpace) : '?';
    TargetMemory* mem = GetTargetMemory();
    uint32_t last = chip ? chip->GetLastAddress(AddrSpace) : mem ? mem->GetLastAddress(AddrSpace) : 0;
    // The width follows the size of the space, not the address: with a last address of 0xFFFF,
    // 0x12 prints as 00012H, with 0x1FFFF as 000000012H.
    out += Format(last < 0x10000 ? "%c:0%04lXH" : "%c:0%08lXH", letter, Addr);
    const char* access = Read && Write ? "Read/Write" : Write ? "Write" : "Read";
    return out + Format(", %u Byte(s), %s", NumBytes, access);
}

bool AddDataBreakpoint(const char* expression, bool write)
{
    const ExprValue* r = EvaluateExpression(expression ? expression : "", '\0');
    // Results of kind OperandValue or 4 count as having no address unless they are a register.
    bool hasAddress = r->error == 0 && ((r->kind != OperandValue && r->kind != 4) || r->isRegister);
    if (!hasAddress) {
        DoMessage("m", 5118u);
        return false;
    }
    auto record = std::make_unique<MABreakPoint>();
    record->Addr = r->address;
    record->AddrSpace = r->space;
    // The object's type gives the byte count, held to 1-65535 so that a type of size 0 still
    // covers one byte.
    record->NumBytes = static_cast<uint16_t>(std::clamp<uint32_t>(GetTypeSize(r->type), 1, 0xFFFF));
    record->Read = write ? 0 : 1;
    record->Write = write ? 1 : 0;
    for (uint32_t i = 0; MABreakPoint* existing = DataBreakAt(i); ++i) {
        if (!existing->IsEqual(record.get()))
            continue;
        // An enabled record on the same bytes takes the new access in addition: a read breakpoint
        // asked for write becomes Read/Write.
        if (!existing->Disabled) {
            existing->Read |= record->Read;
            existing->Write |= record->Write;
            existing->Disabled = 0;
            DoMessage("m", 5117u);
            return true;
        }
        // A disabled record is revived only when its access is the same. Otherwise the search goes
        // on, and a new record may be added beside it.
        if (existing->Read == record->Read && existing->Write == record->Write) {
            existing->Disabled = 0;
            DoMessage("m", 5116u);
            return true;
        }
    }
    DataBreakPoints().items.Add(record.release());
    DoMessage("m", 5115u);
    return true;
}

std::string BreakpointLogLine(const MABreakPoint& record)
{
    std::string text = record.Text();
    // Text() begins with "Enabled, " or "Disabled, ", so cutting at the first blank removes just
    // the state.
    size_t blank = text.find(' ');
    std::string line = blank == std::string::npos ? text : text.substr(blank + 1);
    const std::string& list = record.LogString;
    size_t start = 0;
    // The last item sets start to size + 1, which ends the loop. Empty items, such as the one in
    // "a,,b", are skipped.
    while (start <= list.size()) {
        size_t end = list.find_first_of(",;", start);
        std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? list.size() + 1 : end + 1;
        size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
        uint16_t format = FormatHex;
        // The last slash always starts a suffix: "a/b" shows a in binary, and a quotient needs its
        // own suffix, as in "a/b/H". An unknown suffix ends the line there, with the values before
        // it kept.
        if (size_t slash = item.rfind('/'); slash != std::string::npos) {
            std::string letter = item.substr(slash + 1);
            char c = letter.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))) : '?';
            if (c == 'A')
                format = FormatChar;
            else if (c == 'B')
                format = FormatBinary;
            else if (c == 'D')
                format = FormatDecimal;
            else if (c != 'H')
                return line + ", Invalid log expression";
            item = item.substr(0, slash);
        }
        char value[256];
        FormatSymbolValue(sizeof value, format, GetSymbolFormatFlags() | kFmtValue, item.c_str(), value);
        line += Format(", %s=", item) + value;
    }
    return line;
}

void LogBreakpointHit(const MABreakPoint& record, const std::string& logFile, const char* kindName)
{
    if (record.Log) {
        struct stat st;
        // Existence is tested before fopen, since opening for append creates the file and the
        // header would then never be written.
        bool exists = ::stat(logFile.c_str(), &st) == 0;
        if (std::FILE* f = std::fopen(logFile.c_str(), "a")) {
            if (!exists)
                std::fputs("Breakpoints Log\n", f);
            std::fputs((BreakpointLogLine(record) + "\n").c_str(), f);
            std::fclose(f);
        } else {
            DoMessage("m", 5229u, logFile);
        }
    }
    if (record.Stop)
        DoMessage("ts", "Breakpoint", "%s breakpoint true:\n%s", kindName ? kindName : "", record.Text());
}

uint32_t ApplyDataBreakFields(const DataBreakFields& f, MABreakPoint& record)
{
    constexpr uint32_t kAddressField = 20548, kBytesField = 20534, kLogField = 21021, kAccess = 0xFFFF;
    if (f.address.find_first_not_of(" \t") == std::string::npos)
        return kAddressField;
    uint32_t address = Neighbour::EvalAddress(f.address.c_str(), static_cast<int16_t>(f.space), 0);
    if (Neighbour::ExprErrorFlag)
        return kAddressField;
    if (f.numBytes.find_first_not_of(" \t") == std::string::npos) {
        DoMessage("m", 5113u);
        return kBytesField;
    }
    uint32_t count = Neighbour::EvalInteger(f.numBytes.c_str(), 0);
    if (Neighbour::ExprErrorFlag)
        return kBytesField;
    if (f.log && f.logString.find_first_not_of(" \t") == std::string::npos) {
        DoMessage("m", 5112u);
        return kLogField;
    }
    if (!f.read && !f.write) {
        DoMessage("m", 5114u);
        return kAccess;
    }
    Chip* chip = TheChip();
    TargetMemory* mem = GetTargetMemory();
    // With neither chip nor target memory the limit is 0xFFFFFFFF.
    uint32_t last = chip ? chip->GetLastAddress(f.space) : mem ? mem->GetLastAddress(f.space) : 0xFFFFFFFF;
    if (count == 0)
        count = 1;
    // With a last address of 0xFFFF, address 0xFFFE and count 4 give 0x10001, so the count becomes
    // 2. The sum is made in 64 bits so that it cannot wrap. An address above the limit is left as
    // it is.
    if (address <= last && static_cast<uint64_t>(address) + count - 1 > last)
        count = last - address + 1;
    record.Addr = address;
    // NumBytes has 16 bits; without the limit a count of 0x10000 would be stored as 0.
    record.NumBytes = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    record.AddrSpace = f.space;
    record.Read = f.read;
    record.Write = f.write;
    record.Log = f.log;
    record.Stop = f.stop;
    record.Disabled = f.disabled;
    record.LogString = f.logString.substr(0, 255);
    return 0;
}
