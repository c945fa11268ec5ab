// Register description files and the register and bit symbols made from them.
#include "symbols/SfrList.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/TextHelpers.h"
#include "common/TraceLog.h"
#include "frame/main/ApWindow.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/main/UtilityOps.h"
#include "platform/Directories.h"
#include "programmer/Chip.h"
#include "programmer/DeviceSelection.h"
#include "symbols/BaseTypes.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TargetMemory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// Makes symbols for a chip's registers and bits and carries out their reads and writes.
// BuildSfrList adds the chip's built-in records first, then the description file named in the
// processor's section, whose includes load before it. A file symbol whose kind and name are
// already in the table is dropped, so the earlier one wins. A bit field stores only its register's
// name and looks that register up in the global table on each uncached access. Other registers go
// through the chip, the debugger's direct access or the target memory. File symbols also keep
// their last value for reuse within one paint.
constexpr uint16_t kNoChipSpace = 0xFFFF;
constexpr uint32_t kBitNumberOutOfRange = 6840;
// Registers a bit field may pass through before the chain is taken as a loop.
constexpr int kMaxRegisterDepth = 8;

// Base 0 lets the text choose: "0x10" is 16, "010" is octal 8, and text without a number gives 0.
uint32_t ParseNumber(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

bool ReadText(INIStream& stream, const char* key, std::string& out)
{
    out.clear();
    return stream.GetString(key, nullptr, out);
}

// The default applies only when the key cannot be read; a value that is there but not numeric
// counts as 0.
uint32_t ReadNumber(INIStream& stream, const char* key, uint32_t def)
{
    std::string text;
    return ReadText(stream, key, text) ? ParseNumber(text) : def;
}

// The space of registers that name none: the chip's SFR space, or, in the programmer edition
// whose chip names none, the device's first buffer sub-level (the image the registers are in).
uint16_t DefaultSfrSpace()
{
    Chip* chip = TheChip();
    uint16_t space = chip ? chip->GetSfrSpace() : kNoChipSpace;
    return space == kNoChipSpace ? 0 : space;
}

// With no chip the answer is 0xFFFF, a space no register read from a file is given then, so
// comparisons with it fail.
uint16_t BitSpace()
{
    Chip* chip = TheChip();
    return chip ? chip->GetBitSpace() : kNoChipSpace;
}

bool SpaceExists(uint32_t space)
{
    Chip* chip = TheChip();
    if (chip && chip->GetSpaceName(static_cast<uint16_t>(space)))
        return true;
    TargetMemory* mem = GetTargetMemory();
    // 0xFF is excluded because the caller uses it as the mark of an invalid space.
    return space < 0xFF && mem && mem->GetUnitSize(static_cast<uint16_t>(space)) != 0;
}

bool DiagnosticMode()
{
    return TraceFlag() || DebugFlag();
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

SSINISfr* FindRegister(const std::string& name)
{
    // A bit field refers to a whole register; another bit of that name does not count.
    SymbolTable& table = ::GlobalSymbols();
    for (size_t i = 0; i < table.Count(); ++i) {
        SSymbol* s = table.At(i);
        // The first match decides: if that symbol was not made from a description file, the cast
        // gives null and the search ends.
        if (s->kind != KindSfrBit && CompareNames(s->name, name) == 0)
            return dynamic_cast<SSINISfr*>(s);
    }
    return nullptr;
}

// Counts nested register accesses across all symbols, reads and writes alike; at kMaxRegisterDepth
// a further one answers inaccessible.
int g_registerDepth = 0;

// The destructor lowers the count on every way out, including the early returns in WriteValue.
struct DepthScope {
    DepthScope() { ++g_registerDepth; }
    ~DepthScope() { --g_registerDepth; }
};

uint32_t FieldMask(uint8_t low, uint8_t high)
{
    // A high of 0xFF means a single bit, and a high below low is treated the same way.
    uint8_t top = high == 0xFF ? low : high;
    if (top < low)
        top = low;
    uint32_t width = static_cast<uint32_t>(top) - low + 1;
    // Shifting by 32 is undefined, hence the full-width case. Low 4 and high 6 give width 3, bits
    // 7 and the mask 0x70.
    uint32_t bits = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    return bits << low;
}

} // namespace

// ---- the symbol --------------------------------------------------------------------------

SSINISfr::SSINISfr(INIStream& stream)
{
    persistent = 1;
    std::string current = stream.section;
    // Keys are looked up in the stream's current section, so it is switched to the file-wide
    // defaults and back. The caller must have set it to the register's section, which also
    // supplies the name.
    stream.section = "Options";
    uint8_t defAccess = static_cast<uint8_t>(ReadNumber(stream, "Access", 0));
    uint8_t defParam = static_cast<uint8_t>(ReadNumber(stream, "AccessParam", 0));
    uint8_t defReverse = static_cast<uint8_t>(ReadNumber(stream, "Reverse", 0));
    stream.section = current;
    name = current;

    std::string spaceText;
    ReadText(stream, "AddrSpace", spaceText);
    uint32_t spaceNumber;
    // A leading letter means a space name known to the chip, anything else a number that must
    // exist, and no text the default space. 0xFF stands for a failed lookup until it is replaced
    // below.
    if (!spaceText.empty() && std::isalpha(static_cast<unsigned char>(spaceText[0]))) {
        Chip* chip = TheChip();
        spaceNumber = chip ? chip->FindSpaceByName(spaceText.c_str()) : 0xFF;
    } else if (!spaceText.empty()) {
        spaceNumber = ParseNumber(spaceText);
        if (!SpaceExists(spaceNumber))
            spaceNumber = 0xFF;
    } else {
        spaceNumber = DefaultSfrSpace();
    }
    // A bad space is reported but does not lose the register: it is loaded in the default space.
    if (spaceNumber == 0xFF) {
        DoMessage("s", "Invalid 'AddrSpace' record in '%s' file\nfor '%s' register", stream.fileName, name);
        spaceNumber = DefaultSfrSpace();
    }
    space = static_cast<uint16_t>(spaceNumber);

    sizeBytes = static_cast<uint16_t>(ReadNumber(stream, "Size", 1));
    access = static_cast<uint8_t>(ReadNumber(stream, "Access", defAccess));
    accessParam = static_cast<uint8_t>(ReadNumber(stream, "AccessParam", defParam));
    uint8_t isVirtual = static_cast<uint8_t>(ReadNumber(stream, "Virtual", 0));
    reverse = static_cast<uint8_t>(ReadNumber(stream, "Reverse", defReverse));
    ReadText(stream, "Descr", description);
    std::string sfr;
    ReadText(stream, "SFR", sfr);

    uint16_t type = TypeForSize(sizeBytes);
    // A size for which there is no base type is typed as an unsigned char, while sizeBytes keeps
    // the number as read.
    SetType(type == 0 ? uint16_t{TypeUChar} : type);
    // The virtual mark takes precedence over the bit space.
    kind = isVirtual ? uint32_t{KindDebugReg} : space == BitSpace() ? uint32_t{KindSfrBit} : uint32_t{KindSfr};

    if (!sfr.empty()) {
        // An SFR entry makes the symbol a bit whatever the kind chosen above, and its Addr key is
        // not read.
        kind = KindSfrBit;
        size_t dot = sfr.find('.');
        if (dot != std::string::npos) {
            registerName = sfr.substr(0, std::min<size_t>(dot, 31));
            const char* p = sfr.c_str() + dot + 1;
            char* end = nullptr;
            // "P1.6-4" gives register P1 with highBit 6 and lowBit 4; "P1.3" sets lowBit to 3 and
            // leaves highBit alone.
            unsigned long first = std::strtoul(p, &end, 0);
            unsigned long second = 0xFF;
            bool field = false;
            if (*end == '-' || *end == '.') {
                field = true;
                // Skipping the whole run accepts ".." as well as "-", and keeps strtoul from
                // taking the "-" as a minus sign.
                while (*end == '-' || *end == '.')
                    ++end;
                second = std::strtoul(end, nullptr, 0);
            }
            // Fields are cut from a 32-bit value, so bit numbers stop at 31. The refused mark
            // makes AddSfrSections discard the symbol.
            if (first >= 32 || (field && second >= 32)) {
                DoMessage("m", kBitNumberOutOfRange, stream.fileName, name);
                refused = true;
                return;
            }
            if (field) {
                highBit = static_cast<uint8_t>(first);
                lowBit = static_cast<uint8_t>(second);
            } else {
                lowBit = static_cast<uint8_t>(first);
            }
        }
    } else {
        std::string addr;
        if (ReadText(stream, "Addr", addr) && !addr.empty()) {
            uint32_t value = Neighbour::EvalInteger(addr.c_str(), 0);
            // Addr may be an expression; the error flag belongs to the evaluation just made, so it
            // is tested before anything else is evaluated.
            address = Neighbour::ExprErrorFlag ? 0 : value;
        }
    }
    storage = StorageGlobal;
    scope = kNoScope;
}

std::unique_ptr<SSymbol> SSINISfr::NewEmpty() const
{
    return std::make_unique<SSINISfr>();
}

// The cached value and its paint stamp are not taken over; they belong to the symbol that did the
// reading.
void SSINISfr::CopyFrom(const SSymbol& src)
{
    SSymbol::CopyFrom(src);
    if (auto* s = dynamic_cast<const SSINISfr*>(&src)) {
        access = s->access;
        accessParam = s->accessParam;
        reverse = s->reverse;
        sizeBytes = s->sizeBytes;
        description = s->description;
        registerName = s->registerName;
        lowBit = s->lowBit;
        highBit = s->highBit;
    }
}

bool SSINISfr::HasStorage() const
{
    // A bit reached through its register has no place of its own in memory, unless it lies in the
    // bit space.
    if (!registerName.empty() && space != BitSpace())
        return false;
    // The base class denies storage to debug registers. Those with an access code are read and
    // written through it, so they must answer true here or it would hand back the address as the
    // value.
    if (kind == KindDebugReg && access)
        return true;
    return SSymbol::HasStorage();
}

namespace {

bool DirectAccessAllowed()
{
    Chip* chip = TheChip();
    return chip && chip->CanAccessSfr() && chip->directRegisterAccess;
}

uint32_t LoadU32(const void* p)
{
    auto* b = static_cast<const uint8_t*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void StoreU32(void* p, uint32_t v)
{
    auto* b = static_cast<uint8_t*>(p);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int SSINISfr::ReadValue(uint16_t flags, void* dest)
{
    // Several reads of one register during the same paint reach the target once; the rest reuse
    // the low 32 bits kept from the first.
    if (PaintInProgress() && paintStamp == PaintCounter()) {
        StoreU32(dest, cachedValue);
        return kSymOk;
    }
    int result;
    if (!registerName.empty()) {
        SSINISfr* reg = FindRegister(registerName);
        // A missing register, one that names itself and a chain that is too deep all end here,
        // before any access.
        if (!reg || reg == this || g_registerDepth >= kMaxRegisterDepth)
            return kSymInaccessible;
        DepthScope depth;
        uint8_t value[8] = {};
        // The register applies its own byte reversal, so the bit numbers refer to its value as
        // shown.
        result = reg->ReadValue(0, value);
        if (result != kSymInaccessible) {
            uint32_t mask = FieldMask(lowBit, highBit);
            // For bits 6 to 4 of 0x5A the mask is 0x70, which leaves 0x50, and the shift gives 5.
            StoreU32(dest, (LoadU32(value) & mask) >> lowBit);
        }
    } else {
        Chip* chip = TheChip();
        if (kind == KindDebugReg && access == 0) {
            StoreU32(dest, DbgReadRegisterSfr());
            result = chip && chip->accessError ? kSymInaccessible : kSymOk;
        } else if (!DirectAccessAllowed() || access == 0 || kind == KindDebugReg) {
            // This class does its own reversal below, so the global one is switched off for the
            // call and then restored; with both on, the bytes would be turned twice.
            bool saved = g_ReverseByteOrder;
            g_ReverseByteOrder = false;
            result = SSymbol::ReadValue(flags, dest);
            g_ReverseByteOrder = saved;
        } else {
            StoreU32(dest, DbgReadSfrDirect(accessParam, sizeBytes - 1u, static_cast<uint16_t>(address)) & 0xFFFF);
            result = chip && chip->accessError ? kSymInaccessible : kSymOk;
        }
        if (reverse) {
            uint32_t n = std::min<uint32_t>(GetSize(), 8);
            std::reverse(static_cast<uint8_t*>(dest), static_cast<uint8_t*>(dest) + n);
        }
    }
    // Only good reads are kept, so a failed one is tried again at the next request in the same
    // paint.
    if (result == kSymOk) {
        cachedValue = LoadU32(dest);
        paintStamp = PaintCounter();
    }
    return result;
}

int SSINISfr::WriteValue(uint16_t flags, const void* src)
{
    uint8_t local[8] = {};
    // A full 8 bytes are copied, so src must hold that many even for a one-byte register. The copy
    // also leaves the caller's bytes untouched by the reversal.
    std::memcpy(local, src, 8);
    if (reverse) {
        uint32_t n = std::min<uint32_t>(GetSize(), 4);
        std::reverse(local, local + n);
    }
    if (!registerName.empty()) {
        SSINISfr* reg = FindRegister(registerName);
        if (!reg || reg == this || g_registerDepth >= kMaxRegisterDepth)
            return kSymInaccessible;
        DepthScope depth;
        uint8_t value[8] = {};
        // The neighbouring bits have to be known before the write; if the register cannot be read,
        // nothing is written.
        if (reg->ReadValue(0, value) == kSymInaccessible)
            return kSymInaccessible;
        uint32_t mask = FieldMask(lowBit, highBit);
        // Writing 3 to bits 6 to 4 of a register holding 0x5A keeps 0x0A, adds 0x30 and sends
        // 0x3A.
        uint32_t v = (LoadU32(value) & ~mask) | ((static_cast<uint32_t>(local[0]) << lowBit) & mask);
        uint8_t out[8] = {};
        StoreU32(out, v);
        return reg->WriteValue(0, out);
    }
    Chip* chip = TheChip();
    if (kind == KindDebugReg && access == 0) {
        DbgWriteRegisterSfr();
        return chip && chip->shortWrite ? kSymInaccessible : kSymOk;
    }
    // The same choice of path as in ReadValue; the two conditions must stay alike, or a register
    // would be read one way and written another.
    if (!DirectAccessAllowed() || access == 0 || kind == KindDebugReg) {
        // The bytes in local are already in their final order, so the global reversal must not act
        // on them again.
        bool saved = g_ReverseByteOrder;
        g_ReverseByteOrder = false;
        int result = SSymbol::WriteValue(flags, local);
        g_ReverseByteOrder = saved;
        return result;
    }
    DbgWriteSfrDirect(local[0] | (local[1] << 8), accessParam, sizeBytes - 1u, static_cast<uint16_t>(address));
    return chip && chip->shortWrite ? kSymInaccessible : kSymOk;
}

void SSINISfr::DescribeType(BoundedText& text, uint16_t flags)
{
    // Produces for example "SFR bitfield [P1.6..4]" or "SFR bit [P1.3]"; a highBit of 0xFF tells
    // the single bit.
    if (kind == KindSfrBit && !registerName.empty()) {
        text.Append(highBit != 0xFF ? "SFR bitfield " : "SFR bit ");
        if (highBit == 0xFF)
            text.Append(::Format("[%s.%u]", registerName, lowBit));
        else
            text.Append(::Format("[%s.%u..%u]", registerName, highBit, lowBit));
        return;
    }
    SSymbol::DescribeType(text, flags | kFmtBitPosition);
}

// Bit 0 of flags asks for any text at all, bit 1 adds a table of the register's bits, and bit 2
// adds each bit's own description to its row.
std::string SSINISfr::GetDescription(uint32_t flags) const
{
    if (!(flags & 1))
        return {};
    std::string out = description;
    if (kind == KindSfr && (flags & 2)) {
        std::vector<SSINISfr*> bits;
        SymbolTable& table = ::GlobalSymbols();
        for (size_t i = 0; i < table.Count(); ++i) {
            auto* b = dynamic_cast<SSINISfr*>(table.At(i));
            if (b && b->kind == KindSfrBit && b->registerName == name)
                bits.push_back(b);
        }
        if (!bits.empty()) {
            size_t width = 0;
            for (SSINISfr* b : bits)
                width = std::max(width, b->name.size());
            std::string rows[32];
            for (SSINISfr* b : bits) {
                uint8_t value[8] = {};
                int r = b->ReadValue(0, value);
                // A question mark shows a failed read. A field of several bits shows 1 as soon as
                // one of them is set.
                char c = r != kSymOk ? '?' : (LoadU32(value) ? '1' : '0');
                std::string line = ::Format("%-*s = %c", static_cast<int>(width), b->name, c);
                if ((flags & 4) && !b->description.empty())
                    line += "  " + b->description;
                // Rows are indexed by lowest bit. The first symbol for a bit keeps the row, and
                // later ones on the same bit are left out.
                if (b->lowBit < 32 && rows[b->lowBit].empty())
                    rows[b->lowBit] = line;
            }
            for (int bit = 7; bit >= 0; --bit)
                out += ::Format("\n%u: %s", bit, rows[bit].empty() ? std::string("-") : rows[bit]);
        }
    }
    // The description is written as a string literal's inside: its escapes are decoded.
    std::string decoded;
    const char* cursor = out.c_str();
    // Decoding runs over the joined text, so escapes in the bits' descriptions are decoded as
    // well.
    ParseStringLiteral(decoded, cursor);
    return decoded;
}

// ---- the chip's built-in list ---------------------------------------------------------------------

SSSfr::SSSfr(const RegisterRecord& r) : record(&r)
{
    persistent = 1;
    // The name is length-prefixed: byte 0 holds the length and the characters start at byte 1.
    // Only the record's address is kept, so the record must outlive the symbol.
    if (r.name)
        name.assign(reinterpret_cast<const char*>(r.name) + 1, r.name[0]);
    // The record's bytes after the name: the address in the first two, the virtual mark in the
    // eleventh, then the size code.
    address = r.driverData[0] | (r.driverData[1] << 8);
    bool isVirtual = r.driverData[10] != 0;
    kind = isVirtual ? uint32_t{KindDebugReg} : r.sizeCode == 1 ? uint32_t{KindSfrBit} : uint32_t{KindSfr};
    // Indexed by the size code: 0 and 1 give a byte, 2 a word and 3 a long; the mask keeps the
    // index inside the table.
    static const uint16_t kTypeOfSize[4] = {TypeUChar, TypeUChar, TypeUInt, TypeULong};
    SetType(kTypeOfSize[r.sizeCode & 3]);
    storage = StorageGlobal;
    scope = kNoScope;
    Chip* chip = TheChip();
    space = kind == KindSfr ? DefaultSfrSpace() : kind == KindSfrBit && chip ? chip->GetBitSpace() : 0;
}

std::unique_ptr<SSymbol> SSSfr::NewEmpty() const
{
    return std::make_unique<SSSfr>();
}

void SSSfr::CopyFrom(const SSymbol& src)
{
    SSymbol::CopyFrom(src);
    if (auto* s = dynamic_cast<const SSSfr*>(&src))
        record = s->record;
}

int SSSfr::ReadValue(uint16_t, void* dest)
{
    Chip* chip = TheChip();
    if (!chip || !record)
        return kSymInaccessible;
    // The flag is cleared so that it reports this read alone, then put back so that an earlier
    // error is not lost. A failure here shows only in the return value.
    uint8_t saved = chip->accessError;
    chip->accessError = 0;
    StoreU32(dest, chip->ReadRegister(record));
    bool ok = chip->accessError == 0;
    chip->accessError = saved;
    return ok ? kSymOk : kSymInaccessible;
}

int SSSfr::WriteValue(uint16_t, const void* src)
{
    Chip* chip = TheChip();
    if (!chip || !record)
        return kSymInaccessible;
    chip->WriteRegister(record, LoadU32(src));
    return kSymOk;
}

// ---- loading ---------------------------------------------------------------------------------

namespace {

// One file on the chain of includes being followed: its own sections wait until every file it
// includes has been loaded.
struct SfrFileFrame {
    // The key under which the file stands in onChain while its frame is on the chain.
    std::string path;
    std::unique_ptr<INIStream> stream;
    std::vector<std::string> includes;
    // Index of the include to follow next; once it reaches the end, the file's own sections are
    // due.
    size_t nextInclude = 0;
};

std::string SfrFilePath(const std::string& baseName)
{
    return ResolvePath(ProgramDir() + "SFR/" + baseName + ".SFR");
}

SfrFileFrame OpenSfrFile(std::string path)
{
    SfrFileFrame frame;
    // The stream is opened before path is moved from. A file that does not open yields a frame
    // without includes, which LoadSfrFile drops without adding symbols.
    frame.stream = std::make_unique<INIStream>(path, 1);
    frame.path = std::move(path);
    if (frame.stream->opened)
        if (const SectionItem options = frame.stream->FindSection("Options"))
            for (const INIItem item : options->Items())
                if (!item->IsRaw() && item->Key().rfind("Include", 0) == 0 && item->GetValue())
                    frame.includes.push_back(item->GetValue());
    return frame;
}

void AddSfrSections(INIStream& stream)
{
    std::vector<std::string> names;
    for (const SectionItem sec : stream.Sections())
        if (sec->Name() != "Options")
            names.emplace_back(sec->Name());
    SymbolTable& table = ::GlobalSymbols();
    Chip* chip = TheChip();
    for (const std::string& sectionName : names) {
        stream.section = sectionName;
        uint32_t invisible = ReadNumber(stream, "Invisible", 0);
        std::string usedBy;
        ReadText(stream, "UsedBy", usedBy);
        // Skipped before the symbol is built, so hidden sections raise no messages. Diagnostic
        // mode lifts only the Invisible mark; a UsedBy text must still contain an S in either
        // case, or be empty.
        if ((invisible && !DiagnosticMode()) || (!usedBy.empty() && Upper(usedBy).find('S') == std::string::npos))
            continue;
        auto symbol = std::make_unique<SSINISfr>(stream);
        if (symbol->refused)
            continue;
        bool duplicate = false;
        for (size_t i = 0; i < table.Count() && !duplicate; ++i)
            duplicate = table.At(i)->kind == symbol->kind && CompareNames(table.At(i)->name, symbol->name) == 0;
        if (duplicate)
            continue;
        // When the chip has no SFR access but brings a built-in list, virtual registers from files
        // are left out.
        if (symbol->kind == KindDebugReg && chip && !chip->CanAccessSfr() && chip->GetBuiltinSfrs())
            continue;
        table.Add(std::move(symbol));
    }
}

} // namespace

void LoadSfrFile(const char* baseName)
{
    if (!baseName || !*baseName)
        return;
    // A work list rather than recursion: a chain of includes of any length must not exhaust the
    // stack. Each file's includes load before its own sections, in file order; an include of a
    // file still waiting on the chain leads back into a loop and is cut.
    std::vector<SfrFileFrame> chain;
    // Holds only files still on the chain. One included from two separate branches is loaded
    // twice, and its second set of symbols falls to the duplicate check.
    std::unordered_set<std::string> onChain;
    auto follow = [&](std::string path) {
        onChain.insert(path);
        chain.push_back(OpenSfrFile(std::move(path)));
    };
    follow(SfrFilePath(baseName));
    while (!chain.empty()) {
        // This reference and include below point into the chain, which follow may reallocate;
        // neither may be used after that call.
        SfrFileFrame& top = chain.back();
        if (top.nextInclude < top.includes.size()) {
            const std::string& include = top.includes[top.nextInclude++];
            if (include.empty())
                continue;
            std::string path = SfrFilePath(include);
            if (!onChain.contains(path))
                follow(std::move(path));
            continue;
        }
        // Reached only when all includes are done: if A includes B and C, the sections are added
        // in the order B, C, A.
        if (top.stream->opened)
            AddSfrSections(*top.stream);
        onChain.erase(top.path);
        chain.pop_back();
    }
}

namespace {

// The processor's section of CPU.DEF: the selected device's "maker^device", else the chip name.
SectionItem ProcessorSection(Chip& chip)
{
    if (!chip.cpuDef)
        return {};
    std::vector<std::string> names;
    const DeviceSelectionState& s = Selection();
    if (s.manufacturerText[0] && s.deviceText[0])
        names.push_back(std::string(s.manufacturerText) + "^" + s.deviceText);
    names.push_back(chip.chipName);
    names.push_back(chip.name);
    // Each name is tried against all sections before the next, so the device's own section wins
    // over the chip's wherever it stands in the file. Case is ignored.
    for (const std::string& n : names) {
        if (n.empty())
            continue;
        for (const SectionItem sec : chip.cpuDef->Sections())
            if (Upper(std::string(sec->Name())) == Upper(n))
                return sec;
    }
    return {};
}

} // namespace

void BuildSfrList(SymbolTable& table)
{
    if (Frame().closing)
        return;
    Chip* chip = TheChip();
    if (chip) {
        // The list ends at the record whose name is null. Going first gives built-in registers
        // precedence over file entries of the same kind and name.
        if (const RegisterRecord* builtin = chip->GetBuiltinSfrs())
            for (const RegisterRecord* r = builtin; r->name; ++r)
                table.Add(std::make_unique<SSSfr>(*r));
        if (const SectionItem section = ProcessorSection(*chip)) {
            // The chip's definition stream is shared, so its current section is put back after the
            // lookup.
            std::string saved = chip->cpuDef->section;
            chip->cpuDef->section = section->Name();
            std::string file;
            ReadText(*chip->cpuDef, "SFRfile", file);
            chip->cpuDef->section = saved;
            // LoadSfrFile adds to the global table, so table has to be that one for the sort below
            // to cover the file's registers.
            if (!file.empty())
                LoadSfrFile(file.c_str());
        }
    }
    DbgInitSfrAccess();
    // Sorting and rebuilding the view come after both sources have been added, so that they take
    // in all the new symbols.
    table.SortSymbols();
    table.RebuildSfrView();
}

// Names are appended without clearing out, and one appears twice when a register and a bit share
// it.
void RegisterNames(std::vector<std::string>& out)
{
    SymbolTable& table = ::GlobalSymbols();
    table.FindFirst(std::string()); // sorts when needed
    for (size_t i = 0; i < table.Count(); ++i) {
        const SSymbol* s = table.At(i);
        if (s->kind == KindSfr || s->kind == KindSfrBit || s->kind == KindDebugReg)
            out.push_back(s->name);
    }
}

// Must run before the hooks are used to build the list or fetch names; a null table is ignored.
void InstallSfrServices()
{
    Neighbour::SymbolHooks().buildSfrList = [](SymbolTable* table) {
        if (table)
            BuildSfrList(*table);
    };
    Neighbour::SymbolHooks().registerNames = &RegisterNames;
}
