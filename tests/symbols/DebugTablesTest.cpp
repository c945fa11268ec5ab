// Debug-information tables, line services, the memory cache and the breakpoint records, called
// directly: nothing in this edition loads a debug image or opens a breakpoint dialog.
#include "symbols/DebugTables.h"

#include "SymbolTestSupport.h"
#include "common/Message.h"
#include "programmer/Chip.h"
#include "symbols/BaseTypes.h"
#include "symbols/BreakpointDialogs.h"
#include "symbols/SymbolFormat.h"
#include "symbols/EvalHook.h"
#include "frame/main/NeighbourHooks.h"
#include <QComboBox>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The list is a function-local static, so it outlives each test. Record adds to it, the fixture's
// SetUp empties it, and some tests clear it again midway to look at later messages alone.
std::vector<std::string>& Shown()
{
    static std::vector<std::string> v;
    return v;
}

// Acts as the message handler and turns each message into one comparable string: the flags, then
// every argument after a bar. Flags "m" with the number 5115 become "m|5115". Format strings are
// not expanded, so a %s stays visible in the recorded text.
int Record(const char* flags, FmtArgs args)
{
    // A std::string must not be built from a null pointer, so missing flags become an empty text.
    std::string text = flags ? flags : "";
    for (const FmtArg& a : args)
        text += "|" + (a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.u));
    Shown().push_back(text);
    return 1;
}

// Writes the low byte first: 0x1234 goes out as 0x34, 0x12. The hand-built records below depend on
// this order.
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so all four bytes run from lowest to highest.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

// Builds one short line record of 8 bytes: line (2), address (4), file (1) and a zero byte. The
// test of a truncated block counts on this size.
void ShortLine(std::vector<uint8_t>& b, uint16_t line, uint32_t address, uint8_t file)
{
    Put16(b, line);
    Put32(b, address);
    b.push_back(file);
    b.push_back(0);
}

// The tables, the message handler and the duplicate-line switch are process-wide, so the fixture
// puts them into a known state before each test and back afterwards.
class DebugTablesTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        // Read before Record is installed; otherwise TearDown would put Record itself back.
        previous = GetMessageHandler();
        SetMessageHandler(&Record);
        Shown().clear();
        ::ClearSymbolInfo(true);
    }
    void TearDown() override
    {
        ::ClearSymbolInfo(true);
        // Reset here rather than in the test that sets it, because a failing ASSERT leaves the
        // test body early.
        KeepDupSourceLines = 0;
        SetMessageHandler(previous);
        SymbolFixture::TearDown();
    }
    MessageHandler previous = nullptr;
};

} // namespace

TEST_F(DebugTablesTest, LinesAreSortedAndDuplicatesDroppedUnlessKept)
{
    // With empty tables a lookup gives null, even for address 0.
    EXPECT_EQ(::FindLineByAddress(0), nullptr);
    EXPECT_FALSE(HasDebugSymbols());
    std::vector<uint8_t> b;
    ShortLine(b, 12, 0x200, 1);
    ShortLine(b, 10, 0x100, 1);
    ShortLine(b, 11, 0x100, 1); // the later of the two at 0x100 in file 1 stays
    ShortLine(b, 13, 0x100, 2);
    ASSERT_TRUE(LoadLineRecords(b, 4, true));
    const auto& lines = TheDebugTables().lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->line, 11);
    EXPECT_EQ(lines[1]->line, 13);
    ASSERT_NE(::FindLineByAddress(0x200), nullptr);
    EXPECT_EQ(::FindLineByAddress(0x200)->line, 12);
    // FindLineByAddress wants the exact start of a line, while FindLineContaining gives the index
    // of the last line starting at or before the address. For 0x180 that is index 1, the second of
    // the two at 0x100; below the first line it is -1.
    EXPECT_EQ(::FindLineByAddress(0x180), nullptr);
    EXPECT_EQ(FindLineContaining(0x180), 1);
    EXPECT_EQ(FindLineContaining(0x50), -1);
    uint32_t address = 0;
    ASSERT_TRUE(FindAddressOfLine(1, 12, 5, address));
    EXPECT_EQ(address, 0x200u);
    EXPECT_TRUE(LinesHaveNoColumns());

    ::ClearSymbolInfo(true);
    // The switch acts while records are loaded, so the tables are emptied and the same block is
    // read again.
    KeepDupSourceLines = 1;
    ASSERT_TRUE(LoadLineRecords(b, 4, true));
    EXPECT_EQ(TheDebugTables().lines.size(), 4u);
    // A block that ends inside a record keeps what came before.
    ::ClearSymbolInfo(true);
    // Eleven bytes hold one whole record of 8 and three bytes of the next. The call reports
    // failure, yet the first record stays in the table.
    EXPECT_FALSE(LoadLineRecords(std::span<const uint8_t>(b.data(), 11), 2, true));
    EXPECT_EQ(TheDebugTables().lines.size(), 1u);
}

// Builds each kind of record byte by byte. The records refer to one another by index or offset, so
// the order and size of the fields matter as much as their values.
TEST_F(DebugTablesTest, RecordsGiveTypesSymbolsModulesAndScopes)
{
    std::vector<uint8_t> types = {TagPointer};
    Put16(types, TypeUChar);
    types.push_back(2);
    types.push_back(TagFunction);
    Put16(types, TypeInt);
    types.push_back(0);
    types.push_back(1);
    Put16(types, TypeUChar);
    types.push_back(9); // unknown tag
    ASSERT_TRUE(LoadTypeRecords(types, 3));
    ASSERT_EQ(TypeTable().size(), 2u);
    // The unknown tag adds no type but is reported once, and the load still returns true.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("Unknown type index tag"), std::string::npos);

    // The scope is loaded before its owner exists. It names the owner by record offset, and the
    // checks further down show that this leads to main once the symbols are in.
    std::vector<uint8_t> scope;
    Put32(scope, 0x100);
    Put32(scope, 0x1FF);
    Put32(scope, 0);
    Put16(scope, 0); // owned by the record at offset 0 of list 0
    scope.push_back(0);
    // The fields above take 15 bytes (4 + 4 + 4 + 2 + 1); zeros fill the scope record up to its
    // 25.
    scope.resize(25);
    ASSERT_TRUE(LoadScopeRecords(scope, 1));

    std::vector<uint8_t> syms = {0, 0};
    Put32(syms, 0x100);
    // Type numbers of loaded records start at FirstTypeRecord, so adding 1 picks the second one,
    // the function.
    Put16(syms, FirstTypeRecord + 1);
    Put16(syms, 0xFFFF);
    syms.push_back(4);
    for (char c : std::string("main"))
        syms.push_back(static_cast<uint8_t>(c));
    // The second record starts here. Its leading bytes have to come back as KindConstant and
    // StorageLocal in the checks below.
    syms.push_back(16 + 1);
    syms.push_back(0xAA);
    Put32(syms, 42);
    Put16(syms, TypeInt);
    Put16(syms, 0);
    syms.push_back(1);
    syms.push_back('k');
    ASSERT_TRUE(LoadSymbolRecords(syms, 2, 0));
    EXPECT_TRUE(HasDebugSymbols());
    SSymbol* k = nullptr;
    // Walks the whole table instead of looking the name up, so the result does not depend on which
    // scope is current.
    for (size_t i = 0; i < ::GlobalSymbols().Count(); ++i)
        if (::GlobalSymbols().At(i)->name == "k")
            k = ::GlobalSymbols().At(i);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->kind, KindConstant);
    EXPECT_EQ(k->storage, StorageLocal);
    // Both ends of a scope belong to it: 0x1FF is still inside, 0x200 is not.
    ASSERT_NE(FindScopeAt(0x180), nullptr);
    EXPECT_EQ(FindScopeAt(0x180)->owner->name, "main");
    EXPECT_EQ(FindScopeAt(0x200), nullptr);
    // No module record has been loaded at this point, yet the address already has the name "main".
    EXPECT_STREQ(GetModuleNameAt(0x1FF), "main");

    std::vector<uint8_t> mods;
    // The leading 3 matches the three address pairs that follow the name.
    Put16(mods, 3);
    mods.push_back(1);
    mods.push_back(4);
    for (char c : std::string("util"))
        mods.push_back(static_cast<uint8_t>(c));
    // The pairs are 0x10-0x1F, 0x20-0x2F and 0x40-0x4F. The first two touch and are joined to
    // 0x10-0x2F, which leaves two ranges with a gap that holds 0x35.
    for (uint32_t v : {0x10u, 0x1Fu, 0x20u, 0x2Fu, 0x40u, 0x4Fu})
        Put32(mods, v);
    ASSERT_TRUE(LoadModuleRecords(mods, 1));
    const SModuleAreas& areas = TheDebugTables().modules.at(0).areas;
    ASSERT_EQ(areas.Ranges().size(), 2u);
    EXPECT_EQ(areas.Ranges()[0], std::make_pair(0x10u, 0x2Fu));
    EXPECT_TRUE(areas.Holds(0x45));
    EXPECT_FALSE(areas.Holds(0x35));

    // Module names compare without regard to case: cnt@UTIL is the static cnt of util.
    InstallDebugScopes();
    SSymbol* cnt = AddGlobalSymbol("cnt", KindVariable, TypeUChar, 8, 0);
    cnt->storage = StorageStatic;
    // For a static symbol, scope 0 leads to module 0, which is util, and not to the loaded scope 0
    // owned by main.
    cnt->scope = 0;
    EXPECT_EQ(::LookupSymbol(0, "cnt@UTIL"), cnt);
    EXPECT_EQ(::LookupSymbol(0, "cnt@other"), nullptr);
    // The scope hook is process-wide, so it is taken out before the next test looks up names.
    SetSymbolScopes(nullptr);
}

TEST_F(DebugTablesTest, ClearingKeepsTheRegistersAndDropsRuntimeTypes)
{
    AddGlobalSymbol("P1", KindSfr, TypeUChar, 0x90, 1, 1);
    AddGlobalSymbol("tmp", KindVariable, TypeUChar, 4, 0);
    AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 4, 4));
    // The register view is derived from the symbol table, so it is rebuilt after P1 has been added
    // and before an address is looked up in it.
    RebuildSfrView(::GlobalSymbols());
    EXPECT_TRUE(IsSfrAddress(0x90));
    ::ClearSymbolInfo(false);
    // Clearing with false empties the type table completely but only thins out the symbols. The
    // fixture passes true instead.
    EXPECT_TRUE(TypeTable().empty());
    EXPECT_NE(::LookupSymbol(0, "P1"), nullptr);
    EXPECT_EQ(::LookupSymbol(0, "tmp"), nullptr);
}

namespace {

// A chip with 256 bytes of memory that notes the address and length of each write, so a test can
// tell how many writes reached it and how they were grouped.
class CacheChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 1; }
    // One byte per unit makes addresses, unit counts and byte counts the same number throughout
    // these tests.
    uint16_t GetUnitSize(uint16_t) override { return 1; }
    // Must stay one less than the size of the bytes array, because WriteUnits copies without
    // checking the range itself.
    uint32_t GetLastAddress(uint16_t) override { return 255; }
    void WriteUnits(const uint8_t* src, uint32_t a, uint16_t n, uint16_t) override
    {
        writes.emplace_back(a, n);
        std::memcpy(bytes + a, src, n);
    }
    std::vector<std::pair<uint32_t, uint16_t>> writes;
    uint8_t bytes[256] = {};
};

} // namespace

// Follows a buffer of 8 units through a joined run, a jump to another address, a block too large
// to hold and a block past the end.
TEST_F(DebugTablesTest, TheMemoryCacheCombinesConsecutiveBlocks)
{
    CacheChip chip;
    Chip* old = TheChip();
    SetTheChip(&chip);
    {
        // The inner block ends the cache's life before the final counts, so whatever it still
        // holds has reached the chip by then.
        MemoryCache cache(8, 0);
        const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        // 0x10 + 3 is 0x13, so the second block continues the first, and 6 units still fit into 8.
        // Nothing is written yet.
        EXPECT_TRUE(cache.Write(data, 0x10, 3));
        EXPECT_TRUE(cache.Write(data + 3, 0x13, 3));
        EXPECT_TRUE(chip.writes.empty());
        EXPECT_TRUE(cache.Write(data, 0x40, 2)); // not a continuation: the first run goes out
        ASSERT_EQ(chip.writes.size(), 1u);
        EXPECT_EQ(chip.writes[0], std::make_pair(0x10u, uint16_t{6}));
        EXPECT_TRUE(cache.Write(data, 0x80, 16)); // larger than the buffer: straight through
        // 0xF8 + 9 - 1 is 0x100, one past the last address 0xFF, so the block is refused and
        // reported.
        EXPECT_FALSE(cache.Write(data, 0xF8, 9));
        // The block of 16 at 0x80 ends at 0x8F. The refused block does not raise this mark.
        EXPECT_EQ(cache.HighestAddress(), 0x8Fu);
    }
    // The three writes are 6 units at 0x10, 2 at 0x40 and 16 at 0x80.
    ASSERT_EQ(chip.writes.size(), 3u);
    // 0x15 is the last unit of the joined run and holds data[5], which is 6; this proves the
    // second block landed behind the first.
    EXPECT_EQ(chip.bytes[0x15], 6);
    EXPECT_EQ(chip.bytes[0x41], 2);
    ASSERT_FALSE(Shown().empty());
    EXPECT_NE(Shown().back().find("beyond the address space upper boundary"), std::string::npos);
    SetTheChip(old);
}

// Ranges include both ends and stay sorted and apart. Each step works on the result of the one
// before, so their order matters.
TEST(BreakpointRecordsTest, RangesWidenCutSplitAndToggle)
{
    CodeBreakRanges r;
    r.AddRange(10, 20);
    r.AddRange(30, 40);
    // 21 directly follows 20, so 10-20 grows to 10-25 although the two do not overlap.
    r.AddRange(21, 25); // touches the first
    ASSERT_EQ(r.Ranges().size(), 2u);
    EXPECT_TRUE(r.Contains(25));
    EXPECT_FALSE(r.Contains(26));
    // 5-35 overlaps 10-25 and 30-40; the union runs from the lowest start, 5, to the highest end,
    // 40.
    r.AddRange(5, 35); // swallows both
    ASSERT_EQ(r.Ranges().size(), 1u);
    EXPECT_EQ(r.Ranges()[0], std::make_pair(5u, 40u));
    r.RemoveRange(10, 12); // strictly inside: split
    EXPECT_EQ(r.Ranges(), (std::vector<std::pair<uint32_t, uint32_t>>{{5, 9}, {13, 40}}));
    // These two cut across an edge: 5-9 loses 5 and 6, and 13-40 loses 38 to 40. The parts of the
    // removed span that hold nothing are ignored.
    r.RemoveRange(0, 6);
    r.RemoveRange(38, 50);
    EXPECT_EQ(r.Ranges(), (std::vector<std::pair<uint32_t, uint32_t>>{{7, 9}, {13, 37}}));
    // Turning 8 off splits 7-9 into 7 and 9; turning it on again fills the gap.
    r.Toggle(8);
    EXPECT_FALSE(r.Contains(8));
    r.Toggle(8);
    EXPECT_TRUE(r.Contains(8));
    // The highest 32-bit address has no successor, so a removal up to it shows that the arithmetic
    // at the end of a range does not wrap.
    r.RemoveRange(0, 0xFFFFFFFF);
    EXPECT_TRUE(r.Ranges().empty());
}

TEST_F(DebugTablesTest, DataBreakpointsByExpressionAndTheirText)
{
    // The breakpoint list is shared by the whole process; it is emptied here and again at the end.
    DataBreakPoints().items.Flush();
    AddGlobalSymbol("word", KindVariable, TypeUInt, 0x20, 0);
    ASSERT_TRUE(AddDataBreakpoint("word", false));
    // The same expression with the other access widens the existing breakpoint instead of adding
    // one: the count stays 1 and both Read and Write are set.
    ASSERT_TRUE(AddDataBreakpoint("word", true));
    ASSERT_EQ(DataBreakPoints().items.count, 1u);
    MABreakPoint& b = *DataBreakAt(0);
    // The length comes from the type of the symbol: an unsigned int takes 2 bytes.
    EXPECT_EQ(b.NumBytes, 2);
    EXPECT_TRUE(b.Read && b.Write);
    b.Comment = "counter";
    EXPECT_EQ(b.Text(), "Enabled, [counter] ?:00020H, 2 Byte(s), Read/Write");
    // A sum is a plain value with no address to watch, so it is refused.
    EXPECT_FALSE(AddDataBreakpoint("1+2", true));
    std::vector<std::string> ids;
    for (const std::string& s : Shown())
        ids.push_back(s);
    EXPECT_EQ(ids, (std::vector<std::string>{"m|5115", "m|5117", "m|5118"}));
    DataBreakPoints().items.Flush();
}

// Checks the log line alone first, then the file, then the message shown on a stop.
TEST_F(DebugTablesTest, AHitIsLoggedWithItsExpressionsAndStopsWithAMessage)
{
    AddGlobalSymbol("word", KindVariable, TypeUInt, 0x20, 0);
    mem.spaces[0].bytes[0x20] = 0x2C;
    MABreakPoint b;
    b.Addr = 0x20;
    b.NumBytes = 2;
    b.Write = 1;
    b.Log = 1;
    b.Stop = 1;
    // Expressions are separated by a semicolon or comma with blanks ignored, and the letter after
    // the slash picks the format. 0x2C appears as 44, as 0x2C when no letter is given, and as
    // 101100b.
    b.LogString = "word/D; word ,word/b";
    EXPECT_EQ(BreakpointLogLine(b), "?:00020H, 2 Byte(s), Write, word=44, word=0x2C, word=101100b");
    // One unknown format letter replaces the whole list of values, including the valid second
    // expression.
    b.LogString = "word/Q, word";
    EXPECT_EQ(BreakpointLogLine(b), "?:00020H, 2 Byte(s), Write, Invalid log expression");

    b.LogString = "word";
    std::string file = (std::filesystem::temp_directory_path() / "zenta-breaks.log").string();
    // The log is appended to and gets its heading only when it is new, so a file left by an
    // earlier run would break the exact comparison below.
    std::filesystem::remove(file);
    LogBreakpointHit(b, file, "Memory access");
    LogBreakpointHit(b, file, "Memory access");
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    EXPECT_EQ(all, "Breakpoints Log\n?:00020H, 2 Byte(s), Write, word=0x2C\n?:00020H, 2 Byte(s), Write, word=0x2C\n");
    ASSERT_FALSE(Shown().empty());
    // The message carries the breakpoint's full text with "Enabled", which the log line leaves
    // out.
    EXPECT_EQ(Shown().back(), "ts|Breakpoint|%s breakpoint true:\n%s|Memory access|Enabled, ?:00020H, 2 Byte(s), Write");
}

// Assembles a complete image in memory, reads it from a temporary file, and then reads a shortened
// copy to see it fail.
TEST_F(DebugTablesTest, AConvertedImageFillsTheMemoryAndTheTables)
{
    std::vector<uint8_t> f = {0x11}; // short lines, keep every source file
    // The memory part is a run of address, count and bytes; this entry puts 0xAB and 0xCD at 4 and
    // 5. A count of zero ends the run.
    Put32(f, 0x04);
    Put16(f, 2);
    f.push_back(0xAB);
    f.push_back(0xCD);
    Put32(f, 0);
    Put16(f, 0);
    // Appends one table block: its size in bytes, its record count, a zero word and then the
    // records. Sizes are cut to 16 bits, so a block must stay below 65536 bytes.
    auto block = [&f](const std::vector<uint8_t>& bytes, uint16_t count) {
        Put16(f, static_cast<uint16_t>(bytes.size()));
        Put16(f, count);
        Put16(f, 0);
        f.insert(f.end(), bytes.begin(), bytes.end());
    };
    std::vector<uint8_t> syms = {0, 0};
    Put32(syms, 0x100);
    Put16(syms, TypeInt);
    Put16(syms, 0xFFFF);
    syms.push_back(4);
    for (char c : std::string("main"))
        syms.push_back(static_cast<uint8_t>(c));
    std::vector<uint8_t> files;
    // Each file record takes 135 bytes, with the length of the name at offset 6 and the name from
    // offset 7. Files 0 and 2 are both called "a.c".
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> rec(135, 0);
        const char* name = i == 1 ? "b.c" : "a.c";
        rec[6] = 3;
        std::memcpy(rec.data() + 7, name, 3);
        files.insert(files.end(), rec.begin(), rec.end());
    }
    std::vector<uint8_t> lines;
    // The last byte of each line is a file number as it stands in the image. Number 2 has to
    // become 0 once the two "a.c" entries are joined.
    ShortLine(lines, 1, 0x100, 0);
    ShortLine(lines, 2, 0x104, 1);
    ShortLine(lines, 3, 0x108, 2);
    // A block header does not say what it holds, so its position decides. Empty blocks are written
    // too, or the later ones would be taken for something else.
    block({}, 0);
    block(syms, 1);
    block({}, 0);
    block(files, 3);
    block({}, 0);
    block(lines, 3);
    block({}, 0);
    std::filesystem::path path = std::filesystem::temp_directory_path() / "zenta-image(SDB)";
    // The stream is a temporary that closes at the end of this statement, so the data is on disk
    // before the file is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));

    CacheChip chip;
    Chip* old = TheChip();
    // The chip has to be in place before reading, since the image's bytes are written to it on the
    // way.
    SetTheChip(&chip);
    ASSERT_TRUE(ReadDebugImageFile(path.string(), 0));
    EXPECT_EQ(chip.bytes[4], 0xAB);
    EXPECT_EQ(chip.bytes[5], 0xCD);
    // Reading the file fills the chip; the tables are checked only after this second step.
    BuildDebugTables();
    const DebugTables& t = TheDebugTables();
    ASSERT_EQ(t.files.size(), 2u); // the second "a.c" joined the first
    EXPECT_EQ(t.lines.at(2)->file, 0);
    EXPECT_EQ(t.lines.at(1)->file, 1);
    EXPECT_NE(::LookupSymbol(0, "main"), nullptr);
    EXPECT_TRUE(HasDebugSymbols());
    EXPECT_TRUE(IsCSourceFile(1));

    // The terminating address occupies bytes 9 to 12 counted from 0, so a file of 12 bytes ends
    // one byte short of it.
    std::filesystem::resize_file(path, 12);
    EXPECT_FALSE(ReadDebugImageFile(path.string(), 0));
    std::filesystem::remove(path);
    // Compares only the first seven characters; the text after the number is left out.
    EXPECT_EQ(Shown().back().substr(0, 7), "m|5280|");
    SetTheChip(old);
}

// Three lines four bytes apart, in file 0. The code address is first set inside a line and then
// exactly at its start.
TEST_F(DebugTablesTest, LineServicesFollowTheCodeAddress)
{
    std::vector<uint8_t> b;
    ShortLine(b, 10, 0x100, 0);
    ShortLine(b, 11, 0x104, 0);
    ShortLine(b, 12, 0x108, 0);
    ASSERT_TRUE(LoadLineRecords(b, 3, true));
    CacheChip chip;
    Chip* old = TheChip();
    SetTheChip(&chip);
    chip.SetPC(0x106);
    // 0x106 lies between the starts 0x104 and 0x108, so it belongs to the line at 0x104.
    EXPECT_TRUE(IsPcInLine(0x104));
    EXPECT_FALSE(IsPcInLine(0x100));
    EXPECT_EQ(NextLineAddress(), 0xFFFFFFFFu); // no line starts at the code address
    chip.SetPC(0x104);
    EXPECT_EQ(NextLineAddress(), 0x108u);
    // Short records have no columns, so one segment spans columns 1 to 0xFFFF, followed by an
    // entry whose firstColumn is 0.
    std::vector<LineSegment> segs = GetLineSegments(0, 11);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].firstColumn, 1);
    EXPECT_EQ(segs[0].lastColumn, 0xFFFF);
    EXPECT_TRUE(segs[0].flags & 0x10);
    EXPECT_EQ(segs[1].firstColumn, 0);
    std::string name;
    EXPECT_EQ(NameAtAddress(0x30, 0, 1, 0, name), 0u);
    SetTheChip(old);
}

TEST_F(DebugTablesTest, TheRangeDialogTakesAStartAndAnEndNotBelowIt)
{
    // The fields take expressions such as 2*4, so an evaluator is installed first. It is a
    // process-wide hook and is removed at the end.
    InstallExpressionEvaluator();
    // Fills and confirms a fresh dialog each time. An accepted dialog closes and a refused one
    // stays visible, so the result tells whether the range was taken.
    auto run = [](const char* start, const char* end, uint32_t& low, uint32_t& high) {
        UbrkRange d("Set", 0);
        d.show();
        qobject_cast<QComboBox*>(d.Item(UbrkRange::IdStart))->setEditText(start);
        qobject_cast<QComboBox*>(d.Item(UbrkRange::IdEnd))->setEditText(end);
        d.CmOk();
        low = d.low;
        high = d.high;
        return !d.isVisible();
    };
    uint32_t low = 0, high = 0;
    // An empty end means a range of one address: the end takes the value of the start.
    EXPECT_TRUE(run("0x10", "", low, high));
    EXPECT_EQ(low, 0x10u);
    EXPECT_EQ(high, 0x10u);
    EXPECT_TRUE(run("2*4", "0x20", low, high));
    EXPECT_EQ(low, 8u);
    EXPECT_EQ(high, 0x20u);
    Shown().clear();
    // The end 0x10 lies below the start 0x20, so the dialog reports it and stays open.
    EXPECT_FALSE(run("0x20", "0x10", low, high));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "m|5078");
    // The title is a text of the program's code page.
    UbrkRange titled("\xD3\xF7\xE0\xF1\xF2\xEE\xEA", 0);
    EXPECT_EQ(titled.windowTitle(), QString::fromUtf8("Участок"));
    EXPECT_FALSE(run("1+", "", low, high));
    Neighbour::SetExpressionEvaluator(nullptr);
}

// A nonzero result is the number of the first complaint. Each step repairs just the field
// complained about, which brings out the next check: address, length, log expression, then access.
TEST_F(DebugTablesTest, TheDataBreakpointFieldsAreCheckedLikeTheEditorsOk)
{
    InstallExpressionEvaluator();
    MABreakPoint r;
    DataBreakFields f;
    EXPECT_EQ(ApplyDataBreakFields(f, r), 20548u);
    f.address = "0x3C";
    EXPECT_EQ(ApplyDataBreakFields(f, r), 20534u);
    f.numBytes = "10";
    f.log = true;
    EXPECT_EQ(ApplyDataBreakFields(f, r), 21021u);
    f.logString = "x";
    // Neither read nor write is chosen yet, and this case has the special result 0xFFFF.
    EXPECT_EQ(ApplyDataBreakFields(f, r), 0xFFFFu);
    f.write = true;
    ASSERT_EQ(ApplyDataBreakFields(f, r), 0u);
    EXPECT_EQ(r.Addr, 0x3Cu);
    // 0x3C is 60, and 64 - 60 leaves room for 4 bytes of the 10 asked for.
    EXPECT_EQ(r.NumBytes, 4); // cut at the end of the 64-byte space
    f.numBytes = "0";
    ASSERT_EQ(ApplyDataBreakFields(f, r), 0u);
    // A length of 0 is raised to 1 and accepted.
    EXPECT_EQ(r.NumBytes, 1);
    // Looks only at the last three messages, so at least three must have been recorded.
    std::vector<std::string> tail(Shown().end() - 3, Shown().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"m|5113", "m|5112", "m|5114"}));
    Neighbour::SetExpressionEvaluator(nullptr);
}
