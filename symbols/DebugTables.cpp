// Debug-information tables and their services.
#include "symbols/DebugTables.h"

#include "common/AppRunner.h"
#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Chip.h"
#include "symbols/AddressRanges.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Turns the debug image found after an external loader has run into the tables behind source-level
// lookups. ReadDebugImageFile writes the image's data to the chip and keeps the record blocks raw;
// BuildDebugTables decodes them in an order the records depend on, then drops the raw bytes. All
// results share one set of tables beside the global symbol list: lines owns the entries in address
// order, and lineView points to the same entries in source order. The lookups search these tables
// until ClearSymbolInfo empties them. MemoryCache stands apart and joins adjacent chip writes into
// larger ones.
DebugTables& TheDebugTables()
{
    static DebugTables tables;
    return tables;
}

// ---- module ranges ------------------------------------------------------------------------------

void SModuleAreas::Add(uint32_t low, uint32_t high)
{
    AddAddressRange(ranges_, low, high);
    // AddAddressRange appends the merged range at the end, so the ascending order has to be
    // restored after each call.
    std::sort(ranges_.begin(), ranges_.end());
}

bool SModuleAreas::Holds(uint32_t address) const
{
    return AddressRangesHold(ranges_, address);
}

// ---- raw record reading -------------------------------------------------------------------------

namespace {

// A bounds-checked cursor over little-endian records. A read that does not fit returns false and
// leaves its output alone, so callers can chain reads with && and test once. It only views the
// bytes, which must outlive it.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
    bool Has(size_t n) const { return pos_ + n <= bytes_.size(); }
    bool U8(uint8_t& v) { return Take(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Take(b, 2))
            return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Take(b, 4))
            return false;
        // The top byte is widened to unsigned before the shift, as a shift by 24 could otherwise
        // reach the sign bit of int. Bytes 78 56 34 12 give 0x12345678.
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // A name is a length byte followed by that many characters without a terminator, so "main"
    // takes 5 bytes.
    bool Name(std::string& s)
    {
        uint8_t n = 0;
        if (!U8(n) || !Has(n))
            return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (!Has(n))
            return false;
        pos_ += n;
        return true;
    }
    size_t Pos() const { return pos_; }

private:
    bool Take(void* out, size_t n)
    {
        if (!Has(n))
            return false;
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// The outcome is told by ok together with the pointer: ok false means the record is cut short, ok
// true with null means an unknown tag. Some cases return an object even when ok is false, so ok
// must be tested first.
std::unique_ptr<STypeIndex> ReadTypeRecord(Reader& r, bool& ok)
{
    ok = false;
    uint8_t tag = 0;
    if (!r.U8(tag))
        return nullptr;
    switch (tag) {
    case TagPointer: {
        uint16_t target = 0;
        uint8_t attr = 0;
        ok = r.U16(target) && r.U8(attr);
        return std::make_unique<TIPointer>(target, attr);
    }
    case TagArray: {
        uint16_t element = 0;
        uint32_t total = 0, count = 0;
        // The record holds the total size before the element count, while the constructor takes
        // them the other way round.
        ok = r.U16(element) && r.U32(total) && r.U32(count);
        return std::make_unique<TIArray>(element, count, total);
    }
    case TagStruct:
    case TagUnion: {
        std::string name;
        uint32_t size = 0;
        uint16_t members = 0;
        if (!r.Name(name) || !r.U32(size) || !r.U16(members))
            return nullptr;
        auto st = std::make_unique<TIStruct>(tag, size, name);
        for (uint16_t i = 0; i < members; ++i) {
            SUMember m;
            // Only struct members carry an offset in the record; a union member starts directly
            // with its name.
            if ((tag == TagStruct && !r.U32(m.offset)) || !r.Name(m.name) || !r.U16(m.type))
                return nullptr;
            st->members.push_back(std::move(m));
        }
        ok = true;
        return st;
    }
    case TagBits: {
        uint8_t width = 0, offset = 0;
        uint16_t base = 0;
        ok = r.U8(width) && r.U8(offset) && r.U16(base);
        return std::make_unique<TIBits>(base, width, offset);
    }
    case TagFunction: {
        uint16_t result = 0;
        uint8_t attr = 0, n = 0;
        if (!r.U16(result) || !r.U8(attr) || !r.U8(n))
            return nullptr;
        auto f = std::make_unique<TIFunction>(result);
        f->attributes = attr;
        for (uint8_t i = 0; i < n; ++i) {
            uint16_t a = 0;
            if (!r.U16(a))
                return nullptr;
            f->arguments.push_back(a);
        }
        ok = true;
        return f;
    }
    case TagAttrib: {
        uint8_t attr = 0;
        uint16_t type = 0;
        ok = r.U8(attr) && r.U16(type);
        return std::make_unique<TIAttrib>(type, attr);
    }
    default:
        KindMessage("Unknown type index tag", 0, nullptr, 102);
        ok = true; // the record has no known length: the rest of the block cannot be read
        return nullptr;
    }
}

// Indexed by the class number of a symbol record, after 16 has been taken off a scoped class. The
// order belongs to the record format: class 3 is a constant, class 11 an SFR.
constexpr uint32_t kKindOfClass[12] = {KindLabel,   KindVariable, KindVariable, KindConstant,
                                       KindVariable, KindVariable, KindTypedef,  KindDebugObject,
                                       KindRegister, KindEnumConst, KindSegment, KindSfr};

} // namespace

bool LoadTypeRecords(std::span<const uint8_t> block, uint16_t count)
{
    Reader r(block);
    for (uint16_t i = 0; i < count; ++i) {
        bool ok = false;
        auto rec = ReadTypeRecord(r, ok);
        if (!ok)
            return false;
        if (!rec)
            return true; // an unknown tag ends the block (reported)
        // A result of 0 counts as a refusal and ends the load; the records appended before it
        // stay.
        if (AppendTypeRecord(std::move(rec)) == 0)
            return false;
    }
    return true;
}

// Decodes one symbol record: 10 fixed bytes, then the name with its length byte, so a symbol
// called "main" takes 15 bytes. The size goes to used, by which the caller finds the next record.
std::unique_ptr<SSymbol> SymbolFromRecord(std::span<const uint8_t> record, size_t& used)
{
    Reader r(record);
    uint8_t cls = 0, space = 0;
    uint32_t address = 0;
    uint16_t type = 0, scope = 0;
    std::string name;
    if (!r.U8(cls) || !r.U8(space) || !r.U32(address) || !r.U16(type) || !r.U16(scope) || !r.Name(name))
        return nullptr;
    used = r.Pos();
    // Classes 16 to 27 are the scoped forms of 0 to 11: class 17 is a variable like class 1.
    // Numbers 12 to 15 and those from 28 on give null.
    bool scoped = cls >= 16;
    uint8_t base = scoped ? static_cast<uint8_t>(cls - 16) : cls;
    if (base >= 12)
        return nullptr;
    auto s = std::make_unique<SSymbol>(name.c_str());
    // Space 0xAA is a mark for a constant and not a real space; it overrides the class, and the
    // symbol gets space 0.
    s->kind = space == 0xAA ? uint32_t{KindConstant} : kKindOfClass[base];
    s->space = space == 0xAA ? 0 : space;
    s->address = address;
    s->SetType(type);
    s->scope = scope;
    // Scope 0xFFFF makes the symbol global even when its class is a scoped one. The class decides
    // between local and static only for other scopes.
    s->storage = scope == 0xFFFF ? uint32_t{StorageGlobal} : scoped ? uint32_t{StorageLocal} : uint32_t{StorageStatic};
    s->persistent = 0;
    return s;
}

bool LoadSymbolRecords(std::span<const uint8_t> block, uint16_t count, uint8_t list)
{
    size_t offset = 0;
    DebugTables& t = TheDebugTables();
    for (uint16_t i = 0; i < count; ++i) {
        size_t used = 0;
        // Once offset reaches the end of the block the span is empty and no symbol results, so a
        // count larger than the block holds ends in failure.
        auto s = SymbolFromRecord(block.subspan(std::min(offset, block.size())), used);
        if (!s)
            return false;
        // The raw pointer is taken before the symbol moves into the global list, because the
        // scopes below are linked to it.
        SSymbol* raw = s.get();
        bool function = false;
        if (STypeIndex* rec = raw->Record())
            function = rec->tag == TagFunction;
        ::GlobalSymbols().Add(std::move(s));
        // A scope names its function by the byte offset of the symbol record and the number of the
        // list, not by an index. After a first record of 15 bytes, a function in the second one
        // owns the scopes whose ownerRecord is 15. The scopes must therefore be loaded before the
        // symbols.
        if (function)
            for (SScope& scope : t.scopes)
                if (!scope.owner && scope.ownerRecord == offset && scope.ownerList == list)
                    scope.owner = raw;
        offset += used;
    }
    for (size_t i = 0; i < ::GlobalSymbols().Count(); ++i)
        if (!::GlobalSymbols().At(i)->persistent)
            t.debugSymbolsPresent = true;
    return true;
}

// Reads line records of 8 bytes, or of 14 with the three extra column and line fields. A block
// that is cut short returns false, but the entries read until then are still sorted and entered in
// both tables.
bool LoadLineRecords(std::span<const uint8_t> block, uint16_t count, bool shortRecords)
{
    DebugTables& t = TheDebugTables();
    Reader r(block);
    bool complete = true;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t line = 0;
        uint32_t address = 0;
        uint8_t file = 0, extra = 0;
        if (!r.U16(line) || !r.U32(address) || !r.U8(file) || !r.U8(extra)) {
            complete = false;
            break;
        }
        if (shortRecords) {
            t.lines.push_back(std::make_unique<LineEntry>(address, line, file, extra));
            continue;
        }
        auto l = std::make_unique<LongLineNumber>();
        l->address = address;
        l->line = line;
        l->file = file;
        l->extra = extra;
        if (!r.U16(l->firstColumn) || !r.U16(l->ownLine) || !r.U16(l->lastColumn)) {
            complete = false;
            break;
        }
        t.lines.push_back(std::move(l));
    }
    // FindLineByAddress and FindLineContaining search by halving and depend on this address order.
    // Entries at one address follow by line number.
    std::stable_sort(t.lines.begin(), t.lines.end(), [](const auto& a, const auto& b) {
        return a->address != b->address ? a->address < b->address : a->GetLine() < b->GetLine();
    });
    if (!KeepDupSourceLines) {
        // Of two neighbours at one address in one file the later stays.
        std::vector<std::unique_ptr<LineEntry>> kept;
        for (size_t i = 0; i < t.lines.size(); ++i) {
            bool next = i + 1 < t.lines.size() && t.lines[i + 1]->address == t.lines[i]->address &&
                        t.lines[i + 1]->file == t.lines[i]->file;
            if (!next)
                kept.push_back(std::move(t.lines[i]));
        }
        t.lines = std::move(kept);
    }
    // The view holds plain pointers into lines, so it is rebuilt only after the dropped entries
    // are gone.
    t.lineView.clear();
    for (auto& l : t.lines)
        t.lineView.push_back(l.get());
    std::stable_sort(t.lineView.begin(), t.lineView.end(), [](const LineEntry* a, const LineEntry* b) {
        if (a->file != b->file)
            return a->file < b->file;
        if (a->GetLine() != b->GetLine())
            return a->GetLine() < b->GetLine();
        if (a->GetFirstColumn() != b->GetFirstColumn())
            return a->GetFirstColumn() < b->GetFirstColumn();
        if (a->GetLastColumn() != b->GetLastColumn())
            return a->GetLastColumn() < b->GetLastColumn();
        return a->address < b->address;
    });
    return complete;
}

// Each record takes 25 bytes, 14 of them skipped. ScopeRange uses a scope number as an index into
// this table, so the order of the records must be kept. Owners are filled in later by
// LoadSymbolRecords.
bool LoadScopeRecords(std::span<const uint8_t> block, uint16_t count)
{
    Reader r(block);
    for (uint16_t i = 0; i < count; ++i) {
        SScope s;
        if (!r.U32(s.low) || !r.U32(s.high) || !r.Skip(4) || !r.U16(s.ownerRecord) || !r.U8(s.ownerList) || !r.Skip(10))
            return false;
        TheDebugTables().scopes.push_back(s);
    }
    return true;
}

bool LoadModuleRecords(std::span<const uint8_t> block, uint16_t count)
{
    Reader r(block);
    for (uint16_t i = 0; i < count; ++i) {
        SModule m;
        uint16_t ranges = 0;
        if (!r.U16(ranges) || !r.U8(m.kind) || !r.Name(m.name))
            return false;
        // The number of ranges stands at the front of the record, but the ranges themselves follow
        // only after the name.
        for (uint16_t k = 0; k < ranges; ++k) {
            uint32_t low = 0, high = 0;
            if (!r.U32(low) || !r.U32(high))
                return false;
            m.areas.Add(low, high);
        }
        TheDebugTables().modules.push_back(std::move(m));
    }
    return true;
}

bool LoadFileRecords(std::span<const uint8_t> block, uint16_t count)
{
    // Three 16-bit fields, a length byte and 128 bytes for the name make 135. Every record gets a
    // Reader of its own at a multiple of that size, so the unused rest of a short name needs no
    // skipping.
    constexpr size_t kFileRecord = 135;
    for (uint16_t i = 0; i < count; ++i) {
        if (block.size() < (static_cast<size_t>(i) + 1) * kFileRecord)
            return false;
        Reader r(block.subspan(static_cast<size_t>(i) * kFileRecord, kFileRecord));
        uint16_t unused = 0, time = 0, date = 0;
        std::string name;
        if (!r.U16(unused) || !r.U16(time) || !r.U16(date) || !r.Name(name))
            return false;
        SFile f;
        // The date is kept above the time, so a later date gives the larger number whatever the
        // time.
        f.lastWrite = (static_cast<uint64_t>(date) << 16) | time;
        // Found on disk: spelled as there; else the recorded name stays for the merge of equal names.
        bool found = false;
        std::string path = ResolvePath(name, found);
        f.name = found ? path : name;
        TheDebugTables().files.push_back(std::move(f));
    }
    return true;
}

// The image is a flag byte, data blocks of address, length and bytes up to a block of length 0,
// then the raw record blocks. A file that ends early is reported and returns false, though data
// blocks read before that have already gone to the chip.
bool ReadDebugImageFile(const std::string& path, uint16_t space)
{
    std::ifstream in(path, std::ios::binary);
    auto fail = [&path] {
        DoMessage("m", 5280u, path);
        return false;
    };
    if (!in)
        return fail();
    auto read = [&in](void* dst, size_t n) { return static_cast<bool>(in.read(static_cast<char*>(dst), static_cast<std::streamsize>(n))); };
    auto u16 = [&read](uint16_t& v) {
        uint8_t b[2];
        if (!read(b, 2))
            return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    };
    DebugTables& t = TheDebugTables();
    uint8_t flags = 0;
    if (!read(&flags, 1))
        return fail();
    t.headerFlags = flags;
    Chip* chip = TheChip();
    // At least 1, since the block length is divided by it below.
    uint16_t unit = chip ? std::max<uint16_t>(chip->GetUnitSize(space), 1) : 1;
    std::vector<uint8_t> data;
    for (;;) {
        uint8_t a[4];
        uint16_t length = 0;
        // The closing block has an address too, so all six bytes are read before its length of 0
        // is recognised.
        if (!read(a, 4) || !u16(length))
            return fail();
        if (length == 0)
            break;
        data.resize(length);
        if (!read(data.data(), length))
            return fail();
        uint32_t address = a[0] | (a[1] << 8) | (a[2] << 16) | (static_cast<uint32_t>(a[3]) << 24);
        // The length counts bytes but the chip takes units: 6 bytes with a unit of 2 are 3 units.
        // Without a chip the data is read and dropped, which keeps the stream in step for the
        // record blocks.
        if (chip)
            chip->WriteUnits(data.data(), address, static_cast<uint16_t>(length / unit), space);
    }
    // The blocks follow in the order of the Raw... indices by which BuildDebugTables picks them. A
    // block of size 0 has its three header fields and no bytes.
    for (RawBlock& block : t.raw) {
        uint16_t size = 0, count = 0, unused = 0;
        if (!u16(size) || !u16(count) || !u16(unused))
            return fail();
        block.bytes.resize(size);
        block.count = count;
        if (size && !read(block.bytes.data(), size))
            return fail();
    }
    return true;
}

// Decodes the raw blocks. Types and scopes come before the symbols, because LoadSymbolRecords
// looks up a symbol's type record to recognise a function and then links it to its scopes. The
// loaders append, so tables already filled keep their entries.
void BuildDebugTables()
{
    DebugTables& t = TheDebugTables();
    LoadTypeRecords(t.raw[RawTypes].bytes, t.raw[RawTypes].count);
    // Bit 0 of the header flags selects the short line records.
    LoadLineRecords(t.raw[RawLines].bytes, t.raw[RawLines].count, t.headerFlags & 1);
    LoadScopeRecords(t.raw[RawScopes].bytes, t.raw[RawScopes].count);
    LoadFileRecords(t.raw[RawFiles].bytes, t.raw[RawFiles].count);
    LoadModuleRecords(t.raw[RawModules].bytes, t.raw[RawModules].count);
    LoadSymbolRecords(t.raw[RawSymbols1].bytes, t.raw[RawSymbols1].count, 0);
    LoadSymbolRecords(t.raw[RawSymbols2].bytes, t.raw[RawSymbols2].count, 1);
    for (RawBlock& b : t.raw)
        b = RawBlock{};
    // Unless bit 4 is set, files beyond the last one that has a line are cut off. The view is
    // sorted by file, so its last entry has the highest number: if that is 3, four files stay.
    // This must precede the merge, which renumbers the files.
    if (!(t.headerFlags & 0x10) && !t.lineView.empty()) {
        size_t used = static_cast<size_t>(t.lineView.back()->file) + 1;
        if (t.files.size() > used)
            t.files.resize(used);
    }
    // Files of one name become one: the lines of a later copy go to the first.
    for (size_t i = 0; i < t.files.size(); ++i) {
        for (size_t j = i + 1; j < t.files.size();) {
            if (t.files[j].name != t.files[i].name) {
                ++j;
                continue;
            }
            // With files a, b, a, d the lines of file 2 go to file 0, and those of file 3 become
            // file 2 to match the erased slot. The index j then stays put, as the next file has
            // moved into its place.
            for (auto& l : t.lines) {
                if (l->file == j)
                    l->file = static_cast<uint16_t>(i);
                else if (l->file > j)
                    --l->file;
            }
            t.files.erase(t.files.begin() + static_cast<long>(j));
        }
    }
    ::GlobalSymbols().SortSymbols();
    ::GlobalSymbols().RebuildSfrView();
    if (Neighbour::CaptionFlag == 0 && MainWindow())
        MainWindow()->SetTitleText(CurrentProgramName());
}

// Checks the files, runs the external loader and builds the tables from the image. formatCode must
// be set beforehand; since ClearSymbolInfo resets it to 0, clearing has to come before setting it.
bool LoadDebugImage(uint16_t space, const char* objectFile, const char* sourceFile)
{
    DebugTables& t = TheDebugTables();
    std::string object = ProgramDirPath(objectFile ? objectFile : "");
    if (!FileExists(object)) {
        DoMessage("m", 5229u, objectFile ? objectFile : "");
        return false;
    }
    // For format codes 4, 8 and 11 a missing source file does not stop the load.
    if (t.formatCode != 4 && t.formatCode != 8 && t.formatCode != 11 && !FileExists(sourceFile ? sourceFile : "")) {
        DoMessage("m", 5229u, sourceFile ? sourceFile : "");
        return false;
    }
    // Any result but 0 is a failure code, which also selects the text shown with the message.
    if (uint16_t code = RunExternalLoader(sourceFile ? sourceFile : "", object.c_str())) {
        const char* text = LoadRcDataText(6449, code);
        DoMessage("m", 6449u, code, text ? text : "");
        return false;
    }
    const char* dir = std::getenv("QVTMP");
    // The variable's value is put in front as it is, with no separator added: "/tmp/" gives
    // "/tmp/(SDB)". If it is unset, the name is relative to the current directory.
    std::string temp = std::string(dir ? dir : "") + "(SDB)";
    bool ok = ReadDebugImageFile(temp, space);
    // The image is kept only after a good read with tracing or debugging on; a failed read removes
    // it in either case.
    if (!ok || !(TraceFlag() || DebugFlag()))
        std::remove(temp.c_str());
    if (ok)
        BuildDebugTables();
    return ok;
}

// ---- services ---------------------------------------------------------------------------------

void ClearSymbolInfo(bool dropAll)
{
    DebugTables& t = TheDebugTables();
    // The notice goes out while the tables are still filled.
    NotifyDebugInfoCleared();
    TypeTable().clear();
    // The view is emptied before the entries it points to are destroyed.
    t.lineView.clear();
    t.lines.clear();
    t.scopes.clear();
    t.files.clear();
    t.modules.clear();
    ::ResetSymbolTable(::GlobalSymbols(), dropAll);
    t.formatCode = 0;
    t.debugSymbolsPresent = false;
    if (Neighbour::CaptionFlag == 0 && MainWindow())
        MainWindow()->SetTitleText(CurrentProgramName());
    t.headerFlags = 0;
    for (RawBlock& b : t.raw)
        b = RawBlock{};
}

// Finds only a line that starts exactly at the address; of several there, the first in the table,
// which has the lowest line number. FindLineContaining is the one for addresses inside a line.
const LineEntry* FindLineByAddress(uint32_t address)
{
    const auto& lines = TheDebugTables().lines;
    auto it = std::lower_bound(lines.begin(), lines.end(), address,
                               [](const std::unique_ptr<LineEntry>& l, uint32_t a) { return l->address < a; });
    return it != lines.end() && (*it)->address == address ? it->get() : nullptr;
}

bool HasDebugSymbols()
{
    return TheDebugTables().debugSymbolsPresent;
}

bool HasLineAtAddress(uint32_t address)
{
    return ::FindLineByAddress(address) != nullptr;
}

// Gives the index of the last entry at or below the address, or -1 before the first one. With
// lines at 0x100 and 0x108, address 0x105 gives 0 and 0x108 gives 1. Entries have no end, so every
// address past the last line belongs to it.
long FindLineContaining(uint32_t address)
{
    const auto& lines = TheDebugTables().lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), address,
                               [](uint32_t a, const std::unique_ptr<LineEntry>& l) { return a < l->address; });
    if (it == lines.begin())
        return -1;
    return static_cast<long>(it - lines.begin()) - 1;
}

bool FindAddressOfLine(uint16_t file, uint16_t line, uint16_t column, uint32_t& address)
{
    // Both column limits are inclusive, and the first match in source order wins.
    for (const LineEntry* l : TheDebugTables().lineView)
        if (l->file == file && l->GetLine() == line && column >= l->GetFirstColumn() && column <= l->GetLastColumn()) {
            address = l->address;
            return true;
        }
    return false;
}

bool LinesHaveNoColumns()
{
    const auto& view = TheDebugTables().lineView;
    // The first entry in source order answers for the whole table; a last column of 0xFFFF means
    // that it has no column range.
    return view.empty() || view.front()->GetLastColumn() == 0xFFFF;
}

// Where scopes overlap, the one loaded first wins. A scope without an owner is passed over, so a
// result always has a function symbol.
const SScope* FindScopeAt(uint32_t address)
{
    for (const SScope& s : TheDebugTables().scopes)
        if (s.owner && address >= s.low && address <= s.high)
            return &s;
    return nullptr;
}

bool IsPcInLine(uint32_t address)
{
    Chip* chip = TheChip();
    long i = FindLineContaining(chip ? chip->GetCurrentPC() : 0);
    // True only for the start address of the line that holds the PC; an address further inside
    // that line gives false.
    return i >= 0 && TheDebugTables().lines[static_cast<size_t>(i)]->address == address;
}

uint32_t NextLineAddress()
{
    Chip* chip = TheChip();
    uint32_t pc = chip ? chip->GetCurrentPC() : 0;
    const DebugTables& t = TheDebugTables();
    const auto& view = t.lineView;
    for (size_t i = 0; i < view.size(); ++i) {
        // The search starts at the first entry exactly at the PC, and under format code 3 only at
        // one whose extra is 12. From there it goes on in source order, so the address returned
        // may lie below the PC. 0xFFFFFFFF means that there is none.
        if (view[i]->address != pc || (t.formatCode == 3 && view[i]->extra != 12))
            continue;
        for (size_t k = i + 1; k < view.size(); ++k)
            if (view[k]->address != pc)
                return view[k]->address;
        return 0xFFFFFFFF;
    }
    return 0xFFFFFFFF;
}

// Collects the column ranges that code occupies on one source line, with their address flags. An
// entry is taken when the line equals its line field or its GetLine(), so one whose two numbers
// differ shows up on both lines.
std::vector<LineSegment> GetLineSegments(uint16_t file, uint16_t line)
{
    std::vector<LineSegment> out;
    Chip* chip = TheChip();
    for (const LineEntry* l : TheDebugTables().lineView) {
        if (l->file != file || (l->line != line && l->GetLine() != line))
            continue;
        LineSegment seg;
        seg.firstColumn = l->line == line ? l->GetFirstColumn() : 1;
        seg.lastColumn = l->GetLine() == line ? l->GetLastColumn() : 0xFFFF;
        seg.flags = static_cast<uint8_t>(chip ? chip->GetAddressFlags(l->address) : 0);
        if (IsPcInLine(l->address))
            seg.flags |= 0x10;
        // Only a repeat of the segment just before is left out.
        if (out.empty() || !(out.back() == seg))
            out.push_back(seg);
    }
    // A segment of zeros closes the list, so even a line without code returns one element.
    out.push_back(LineSegment{0, 0, 0});
    return out;
}

size_t NameAtAddress(uint32_t address, uint16_t space, uint16_t size, uint32_t codeAddress, std::string& out)
{
    char name[256];
    AddressKey key;
    key.address = address;
    key.space = space;
    key.size = size;
    key.codeAddress = codeAddress;
    out.clear();
    if (!NameForAddress(sizeof name, name, key))
        return 0;
    out = name;
    return out.size();
}

bool IsSfrAddress(uint32_t address)
{
    for (const SSymbol* s : ::GlobalSymbols().SfrView())
        if (s->address == address)
            return true;
    return false;
}

bool GetSourceFileName(std::string& out, uint16_t n)
{
    const auto& files = TheDebugTables().files;
    if (n >= files.size())
        return false;
    out = files[n].name;
    return true;
}

bool IsCSourceFile(uint16_t n)
{
    std::string name;
    if (!GetSourceFileName(name, n))
        return false;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return false;
    // The first letter of the extension decides, in either case: "main.cpp" and "defs.H" both
    // count.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + 1])));
    return c == 'C' || c == 'H';
}

// ---- memory cache -------------------------------------------------------------------------------

MemoryCache::MemoryCache(uint32_t count, uint16_t space) : space_(space)
{
    Chip* chip = TheChip();
    // At least 1, because buffer sizes are divided by it.
    unit_ = chip ? std::max<uint16_t>(chip->GetUnitSize(space), 1) : 1;
    capacity_ = count;
}

// Units still in the buffer reach the chip here at the latest.
MemoryCache::~MemoryCache()
{
    Flush();
}

// Takes count units, not bytes, for the given address. A true result may mean only that they are
// buffered; they reach the chip at the next Flush.
bool MemoryCache::Write(const uint8_t* data, uint32_t address, uint32_t count)
{
    if (count == 0)
        return true;
    Chip* chip = TheChip();
    if (!chip)
        return false;
    uint32_t last = chip->GetLastAddress(space_);
    // The sum is made in 64 bits so that a block near the top of the address range cannot wrap and
    // pass the test. A block that crosses the limit is refused whole.
    if (static_cast<uint64_t>(address) + count - 1 > last) {
        const char* name = chip->GetSpaceName(space_);
        DoMessage("s",
                  "Attempt to load data to address space '%s' at address %08lXH, block length = %u which is beyond "
                  "the address space upper boundary (%08lXH)",
                  name ? name : "", address, count, last);
        return false;
    }
    highest_ = std::max(highest_, address + count - 1);
    // A block that would fill the buffer goes straight to the chip. What is buffered goes first,
    // so that writes to the same address keep their order.
    if (count >= capacity_) {
        Flush();
        for (uint32_t done = 0; done < count;) {
            // WriteUnits takes a 16-bit count, so 0x18000 units go as 0xFFFF and then 0x8001.
            uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(count - done, 0xFFFF));
            chip->WriteUnits(data + static_cast<size_t>(done) * unit_, address + done, n, space_);
            done += n;
        }
        return true;
    }
    uint32_t buffered = static_cast<uint32_t>(buffer_.size() / unit_);
    // The buffer holds one unbroken run. With start 0x100 and 16 units in it, only a block at
    // 0x110 can join, and only if the total stays within the capacity.
    if (!buffer_.empty() && (address != start_ + buffered || buffered + count > capacity_))
        Flush();
    if (buffer_.empty())
        start_ = address;
    buffer_.insert(buffer_.end(), data, data + static_cast<size_t>(count) * unit_);
    return true;
}

void MemoryCache::Flush()
{
    Chip* chip = TheChip();
    if (!buffer_.empty() && chip)
        chip->WriteUnits(buffer_.data(), start_, static_cast<uint16_t>(buffer_.size() / unit_), space_);
    buffer_.clear();
}

namespace {

// The loaded tables as the lookup's scopes and modules.
class DebugScopes final : public SymbolScopes {
public:
    bool ScopeRange(uint16_t scope, uint32_t& low, uint32_t& high) const override
    {
        const auto& scopes = TheDebugTables().scopes;
        if (scope >= scopes.size())
            return false;
        low = scopes[scope].low;
        high = scopes[scope].high;
        return true;
    }
    bool ModuleHolds(uint16_t module, uint32_t pc) const override
    {
        const auto& modules = TheDebugTables().modules;
        return module < modules.size() && modules[module].areas.Holds(pc);
    }
    int FindModule(const std::string& name) const override
    {
        const auto& modules = TheDebugTables().modules;
        // Names match without regard to case. The sizes are compared first, which keeps std::equal
        // from reading past the shorter name.
        for (size_t i = 0; i < modules.size(); ++i)
            if (modules[i].name.size() == name.size() &&
                std::equal(name.begin(), name.end(), modules[i].name.begin(), [](char a, char b) {
                    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                }))
                return static_cast<int>(i);
        return -1;
    }
    bool NamesHaveLeadingUnderscore() const override { return TheDebugTables().headerFlags & 2; }
};

} // namespace

void InstallDebugScopes()
{
    // Static, because its address is handed on and used after this function returns.
    static DebugScopes scopes;
    SetSymbolScopes(&scopes);
}

// Connects the tables to the symbol lookup and to the hooks through which other code clears the
// symbols or finds a line.
void InstallDebugInfoServices()
{
    InstallDebugScopes();
    Neighbour::SymbolServices& hooks = Neighbour::SymbolHooks();
    hooks.clearSymbolInfo = [](uint8_t dropAll) { ::ClearSymbolInfo(dropAll != 0); };
    hooks.findLineByAddress = &::FindLineByAddress;
}
