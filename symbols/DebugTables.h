// Debug-information tables: line numbers, scopes, source files and modules, the loaders of
// their records from a debug image, the line services, and the write-combining memory cache.
// No debug image is loaded in this edition: the tables stay empty unless a loader is called.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class SSymbol;

// A line-number entry (the short form); the long form adds its own line and a column range.
struct LineEntry {
    LineEntry(uint32_t a = 0, uint16_t l = 0, uint16_t f = 0, uint32_t x = 0) : address(a), line(l), file(f), extra(x) {}
    virtual ~LineEntry() = default;
    virtual uint16_t GetLine() const { return line; }
    virtual uint16_t GetFirstColumn() const { return 1; }
    virtual uint16_t GetLastColumn() const { return 0xFFFF; }
    virtual std::unique_ptr<LineEntry> Clone() const { return std::make_unique<LineEntry>(*this); }

    uint32_t address;
    uint16_t line;
    uint16_t file;
    uint32_t extra;
};
using SLineNumber = LineEntry;

struct LongLineNumber : LineEntry {
    uint16_t ownLine = 0, firstColumn = 1, lastColumn = 0xFFFF;
    uint16_t GetLine() const override { return ownLine; }
    uint16_t GetFirstColumn() const override { return firstColumn; }
    uint16_t GetLastColumn() const override { return lastColumn; }
    std::unique_ptr<LineEntry> Clone() const override { return std::make_unique<LongLineNumber>(*this); }
};

struct SScope {
    uint32_t low = 0, high = 0;
    SSymbol* owner = nullptr;
    uint16_t ownerRecord = 0xFFFF; // before linking: the owner's record offset
    uint8_t ownerList = 0;
};

struct SFile {
    uint64_t lastWrite = 0;
    std::string name;
    uint8_t flag = 0;
};

// Closed address ranges; overlapping and adjacent ranges merge.
class SModuleAreas {
public:
    void Add(uint32_t low, uint32_t high);
    bool Holds(uint32_t address) const;
    const std::vector<std::pair<uint32_t, uint32_t>>& Ranges() const { return ranges_; }

private:
    std::vector<std::pair<uint32_t, uint32_t>> ranges_;
};

struct SModule {
    uint8_t kind = 0;
    std::string name;
    SModuleAreas areas;
};

// One table block of a debug image as it was read: its records and their count.
struct RawBlock {
    std::vector<uint8_t> bytes;
    uint16_t count = 0;
};
// The order of the blocks in an image.
enum : size_t { RawTypes, RawSymbols1, RawSymbols2, RawFiles, RawScopes, RawLines, RawModules, RawCount };

struct DebugTables {
    RawBlock raw[RawCount];
    std::vector<std::unique_ptr<LineEntry>> lines; // by address, then line
    std::vector<LineEntry*> lineView;              // by file, line, column range, address
    std::vector<SScope> scopes;
    std::vector<SFile> files;
    std::vector<SModule> modules;
    uint8_t headerFlags = 0; // bit 0 short line records, bit 1 leading underscores
    uint8_t formatCode = 0;
    bool debugSymbolsPresent = false;
};
DebugTables& TheDebugTables();

// ---- loaders of raw image records (little-endian, byte-packed) ----
// Each answers false for a block that ends inside a record; what was read before stays.
bool LoadTypeRecords(std::span<const uint8_t> block, uint16_t count);
bool LoadLineRecords(std::span<const uint8_t> block, uint16_t count, bool shortRecords);
bool LoadScopeRecords(std::span<const uint8_t> block, uint16_t count);
bool LoadModuleRecords(std::span<const uint8_t> block, uint16_t count);
// Symbol records of one list into the global table; offsets are the records' positions in the list.
bool LoadSymbolRecords(std::span<const uint8_t> block, uint16_t count, uint8_t list);
// The symbol a record describes (kind, storage, address, type, name), or null for a damaged one.
std::unique_ptr<SSymbol> SymbolFromRecord(std::span<const uint8_t> record, size_t& used);

bool LoadFileRecords(std::span<const uint8_t> block, uint16_t count);
// Reads a converted debug image (header flags, program data written into the space, the seven
// table blocks); false (reported) for a file that ends early.
bool ReadDebugImageFile(const std::string& path, uint16_t space);
// Runs the loaders on the raw blocks, frees them, trims and merges the source files, sorts the
// symbol table.
void BuildDebugTables();
// The converter on the source and object files, then its image: false (reported) on failure.
bool LoadDebugImage(uint16_t space, const char* objectFile, const char* sourceFile);

// ---- line and table services ----
// Frees the debug information, resets the symbol table and restores the caption.
void ClearSymbolInfo(bool dropAll);
const LineEntry* FindLineByAddress(uint32_t address);
bool HasDebugSymbols();
bool HasLineAtAddress(uint32_t address);
// Index of the main-table entry whose range (up to the next entry's address) holds the
// address; -1 for none.
long FindLineContaining(uint32_t address);
bool FindAddressOfLine(uint16_t file, uint16_t line, uint16_t column, uint32_t& address);
bool LinesHaveNoColumns();
const SScope* FindScopeAt(uint32_t address);
// The line entry whose range holds the chip's code address starts at address.
bool IsPcInLine(uint32_t address);
// The address of the line after the one at the code address, 0xFFFFFFFF when none.
uint32_t NextLineAddress();
struct LineSegment {
    uint16_t firstColumn;
    uint16_t lastColumn;
    uint8_t flags;
    bool operator==(const LineSegment&) const = default;
};
// The column ranges of a source line with their address flags; the last has first column 0.
std::vector<LineSegment> GetLineSegments(uint16_t file, uint16_t line);
// NameForAddress into out; its length, 0 when none is found.
size_t NameAtAddress(uint32_t address, uint16_t space, uint16_t size, uint32_t codeAddress, std::string& out);
bool IsSfrAddress(uint32_t address);
bool GetSourceFileName(std::string& out, uint16_t n);
bool IsCSourceFile(uint16_t n);

// Loads data into a memory space in blocks: consecutive writes are combined.
class MemoryCache {
public:
    MemoryCache(uint32_t count, uint16_t space);
    ~MemoryCache();
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;
    // Units at address; false (reported) for a block past the space's end.
    bool Write(const uint8_t* data, uint32_t address, uint32_t count);
    void Flush();
    uint32_t HighestAddress() const { return highest_; }

private:
    uint16_t space_;
    uint16_t unit_;
    uint32_t capacity_; // units
    std::vector<uint8_t> buffer_;
    uint32_t start_ = 0;
    uint32_t highest_ = 0;
};

// The lookup's scopes and modules come from these tables.
void InstallDebugScopes();
// Start-up hands ClearSymbolInfo and FindLineByAddress to the chip.
void InstallDebugInfoServices();
