// The symbol table: case rule, namesakes and their tie-breaks, reset, the register view, completion.
#include "symbols/SymbolTable.h"

#include "MemoryDouble.h"
#include "common/FrameOptions.h"
#include "symbols/BaseTypes.h"
#include "symbols/TypeRecords.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The table, the case rule and the installed scopes are global state. Each test therefore starts
// from an empty table with the case rule on, and leaves the same behind for the next one.
class SymbolTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSymbolTable(GlobalSymbols(), true);
        SDBCaseSensitive = 1;
    }
    void TearDown() override
    {
        // The scopes object is a local of the test body and no longer exists here, so the global
        // pointer to it must not stay set for a later test.
        SetSymbolScopes(nullptr);
        ResetSymbolTable(GlobalSymbols(), true);
        SDBCaseSensitive = 1;
    }
    SSymbol* Add(const char* name, uint32_t kind, uint32_t address, uint32_t storage = StorageGlobal,
                 uint16_t scope = kNoScope, uint8_t persistent = 0)
    {
        auto s = std::make_unique<SSymbol>(name);
        s->kind = kind;
        s->SetType(TypeUChar);
        s->address = address;
        s->storage = storage;
        s->scope = scope;
        s->persistent = persistent;
        // The pointer is taken before the move, because the table owns the symbol afterwards. It
        // stays usable only until a reset drops the symbol.
        SSymbol* raw = s.get();
        GlobalSymbols().Add(std::move(s));
        return raw;
    }
};

TEST_F(SymbolTableTest, CaseRuleDecidesWhetherP1FindsLowerCase)
{
    SSymbol* p1 = Add("P1", KindSfr, 0x90);
    Add("ACC", KindSfr, 0xE0);
    EXPECT_EQ(LookupSymbol(0, "P1"), p1);
    EXPECT_EQ(LookupSymbol(0, "p1"), nullptr);
    // The rule is read at each lookup: the same table answers "p1" differently as soon as the byte
    // changes, with no sorting or rebuilding in between.
    SDBCaseSensitive = 0;
    EXPECT_EQ(LookupSymbol(0, "p1"), p1);
    EXPECT_NE(LookupSymbol(0, "acc"), nullptr);
    SDBCaseSensitive = 1;
    EXPECT_EQ(LookupSymbol(0, "p1"), nullptr);
    // A name with a module part does not fall back to the plain P1; no scopes object is installed
    // here that could resolve "mod".
    EXPECT_EQ(LookupSymbol(0, "P1@mod"), nullptr);
}

TEST_F(SymbolTableTest, RegistersWinAtOnceUnlessFlagBitZero)
{
    SSymbol* var = Add("P1", KindVariable, 0x10);
    SSymbol* sfr = Add("P1", KindSfr, 0x90);
    // Kind is compared before address, so the register at 0x90 sorts ahead of the variable at
    // 0x10. That order is what makes the variable the later one in the second lookup below.
    GlobalSymbols().SortSymbols();
    EXPECT_EQ(LookupSymbol(0, "P1"), sfr);
    // With bit 0 the storage rules choose: both are global, the later one in order wins.
    EXPECT_EQ(LookupSymbol(1, "P1"), var);
}

// Scope 2 (0x140 to 0x160) lies inside scope 1 (0x100 to 0x1FF), both ends included, and module 7
// holds every address from 0x100 up. Any other scope number has no range, and any module name but
// "main" gives -1.
class TestScopes : public SymbolScopes {
public:
    bool ScopeRange(uint16_t scope, uint32_t& low, uint32_t& high) const override
    {
        if (scope == 1) {
            low = 0x100;
            high = 0x1FF;
            return true;
        }
        if (scope == 2) {
            low = 0x140;
            high = 0x160;
            return true;
        }
        return false;
    }
    bool ModuleHolds(uint16_t module, uint32_t pc) const override { return module == 7 && pc >= 0x100; }
    int FindModule(const std::string& name) const override { return name == "main" ? 7 : -1; }
    bool NamesHaveLeadingUnderscore() const override { return true; }
};

class PcMemory : public MemoryDouble {
public:
    // Lets a test move the code address by setting a field, which is how the local scopes are
    // entered and left.
    uint32_t GetCurrentPC() const override { return pc; }
    uint32_t pc = 0;
};

TEST_F(SymbolTableTest, LocalsThenStaticsThenGlobalsByTheCodeAddress)
{
    TestScopes scopes;
    SetSymbolScopes(&scopes);
    PcMemory mem;
    SSymbol* global = Add("_v", KindVariable, 1, StorageGlobal);
    SSymbol* static6 = Add("_v", KindVariable, 2, StorageStatic, 6);
    SSymbol* static7 = Add("_v", KindVariable, 3, StorageStatic, 7);
    SSymbol* outer = Add("_v", KindVariable, 4, StorageLocal, 1);
    SSymbol* inner = Add("_v", KindVariable, 5, StorageLocal, 2);
    GlobalSymbols().SortSymbols();
    (void)global;

    mem.pc = 0x10; // no local scope, module 7 not running
    // "v" finds "_v" through the underscore rule. A static comes ahead of the global even though
    // neither module holds 0x10, and of the two statics the one at the lower address is returned.
    EXPECT_EQ(LookupSymbol(0, "v"), static6);
    mem.pc = 0x120;
    EXPECT_EQ(LookupSymbol(0, "v"), outer);
    // 0x150 lies in both scopes, and the narrower one wins. At 0x170 scope 2 has ended at 0x160,
    // so the outer local is visible again.
    mem.pc = 0x150;
    EXPECT_EQ(LookupSymbol(0, "_v"), inner);
    mem.pc = 0x170;
    EXPECT_EQ(LookupSymbol(0, "v"), outer);
    // Naming the module leaves the code address out of it: at 0x170 a plain lookup gives the outer
    // local, while this gives the static of module 7.
    EXPECT_EQ(FindModuleSymbol("_v", 7), static7);
    EXPECT_EQ(LookupSymbol(0, "w@main"), nullptr);
    SSymbol* mw = Add("_w", KindVariable, 9, StorageStatic, 7);
    // "main" resolves to module 7 and "w" to "_w". The same lookup gave nothing before the symbol
    // was added, and "other" fails because its module is unknown.
    EXPECT_EQ(LookupSymbol(0, "w@main"), mw);
    EXPECT_EQ(LookupSymbol(0, "w@other"), nullptr);
}

TEST_F(SymbolTableTest, ResetKeepsPersistentSymbolsInOrder)
{
    Add("B", KindSfr, 2, StorageGlobal, kNoScope, 1);
    Add("tmp", KindVariable, 3);
    Add("A", KindSfr, 1, StorageGlobal, kNoScope, 1);
    // Only "tmp" is dropped. B stays ahead of A, so a partial reset closes the gap without sorting
    // the survivors by name.
    ResetSymbolTable(GlobalSymbols(), false);
    ASSERT_EQ(GlobalSymbols().Count(), 2u);
    EXPECT_EQ(GlobalSymbols().At(0)->name, "B");
    EXPECT_EQ(GlobalSymbols().At(1)->name, "A");
    EXPECT_EQ(LookupSymbol(0, "tmp"), nullptr);
    EXPECT_NE(LookupSymbol(0, "A"), nullptr);
    ResetSymbolTable(GlobalSymbols(), true);
    EXPECT_EQ(GlobalSymbols().Count(), 0u);
    // After a full reset the table must still be able to hand out temporary symbols.
    EXPECT_NE(NewTempSymbol(), nullptr);
}

TEST_F(SymbolTableTest, SfrViewHoldsDataWithStorageByAddress)
{
    auto* r2 = Add("R2", KindSfr, 0x20);
    r2->space = 1;
    auto* r1 = Add("R1", KindSfr, 0x30);
    auto* v = Add("V", KindVariable, 0x10);
    Add("C", KindConstant, 0x05);
    Add("L", KindLabel, 0x01);
    // Constants and labels have no place in the view, even at low addresses such as 0x05 and 0x01.
    // Space is compared before address: R2 at 0x20 in space 1 follows R1 at 0x30.
    RebuildSfrView(GlobalSymbols());
    const auto& view = GlobalSymbols().SfrView();
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0], v);
    EXPECT_EQ(view[1], r1);
    EXPECT_EQ(view[2], r2);
}

TEST_F(SymbolTableTest, OrdersCompareNameKindAddressAndSpaceAddressSize)
{
    SSymbol a("X"), b("X");
    a.kind = 0;
    b.kind = 2;
    EXPECT_LT(CompareSymbols(a, b), 0);
    b.kind = 0;
    a.address = 5;
    b.address = 4;
    EXPECT_GT(CompareSymbols(a, b), 0);
    a.address = b.address = 4;
    // With equal addresses the strict order goes on to the size of the type, so the untyped symbol
    // comes before the long one. The loose order stops earlier and calls them equal.
    a.SetType(TypeUntyped);
    b.SetType(TypeLong);
    EXPECT_LT(CompareSymbolAddresses(a, b), 0);
    EXPECT_EQ(CompareSymbolAddressesLoose(a, b), 0);
    // Only the first two characters are compared, so the W does not count.
    EXPECT_EQ(CompareNamesN("PSW", "PS", 2), 0);
}

TEST_F(SymbolTableTest, CompletionListsVisibleNamesOnce)
{
    Add("TCON", KindSfr, 1);
    Add("TMOD", KindSfr, 2);
    Add("TMOD", KindVariable, 3);
    Add("SCON", KindSfr, 4);
    // The list already holds TCON, and TMOD exists as both register and variable; each may appear
    // only once. SCON does not start with "T".
    std::vector<std::string> names = {"TCON"};
    CollectSymbolNames("T", names);
    EXPECT_EQ(names, (std::vector<std::string>{"TCON", "TMOD"}));
}

// The Add Watch choices follow the thirteen filter options.
TEST_F(SymbolTableTest, ChoiceListFollowsTheFilterOptions)
{
    struct Options {
        uint8_t* option;
        uint8_t saved;
    };
    std::vector<Options> all = {{&Sh_pgms, 0},  {&Sh_sfrs, 0},    {&Sh_debr, 0},    {&Sh_vars, 0},  {&Sh_ptrs, 0},
                                {&Sh_funcs, 0}, {&Sh_arrays, 0},  {&Sh_structs, 0}, {&Sh_unions, 0}, {&Sh_tdefs, 0},
                                {&Sh_enums, 0}, {&Sh_consts, 0},  {&Sh_labels, 0}};
    // The options are global bytes, so their values are kept and put back at the end. With all of
    // them on, the full list below is the baseline for switching them off one at a time.
    for (Options& o : all) {
        o.saved = *o.option;
        *o.option = 1;
    }
    TestScopes scopes;
    SetSymbolScopes(&scopes);
    PcMemory mem;
    mem.AddSpace(0, 1, 256);
    mem.AddSpace(2, 1, 256);
    TypeTable().clear();
    auto typed = [](SSymbol* s, uint16_t type) { s->SetType(type); };
    Add("P1", KindSfr, 0x90, StorageGlobal, kNoScope, 1);
    Add("CY", KindSfrBit, 0xD7, StorageGlobal, kNoScope, 1);
    Add("R0", KindDebugReg, 0, StorageGlobal, kNoScope, 1);
    Add("count", KindVariable, 0x10);
    typed(Add("ptr", KindVariable, 0x12), AppendTypeRecord(std::make_unique<TIPointer>(TypeInt)));
    typed(Add("buf", KindVariable, 0x20), AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 8, 8)));
    typed(Add("pt", KindVariable, 0x30), AppendTypeRecord(std::make_unique<TIStruct>(TagStruct, 4, "point")));
    typed(Add("un", KindVariable, 0x34), AppendTypeRecord(std::make_unique<TIStruct>(TagUnion, 2, "either")));
    typed(Add("main", KindLabel, 0x40), AppendTypeRecord(std::make_unique<TIFunction>()));
    typed(Add("bits", KindVariable, 0x38), AppendTypeRecord(std::make_unique<TIBits>(TypeUChar, 3, 2)));
    Add("K", KindConstant, 7);
    Add("RED", KindEnumConst, 0);
    Add("byte_t", KindTypedef, 0);
    typed(Add("L1", KindLabel, 0x44), TypeUntyped);
    Add("seg", KindSegment, 0x80);
    Add("loc", KindVariable, 0x50, StorageLocal, 2);
    Add("far", KindVariable, 0x60)->space = 2;

    // Cuts each line at its first blank, which leaves the symbol's name without type and address.
    auto names = [](const uint8_t* spaces = nullptr) {
        std::vector<std::string> lines;
        FillSymbolChoiceList(spaces, lines);
        std::vector<std::string> out;
        for (const std::string& line : lines)
            out.push_back(line.substr(0, line.find(' ')));
        return out;
    };
    // In table order; the local only while the code address lies in its scope.
    const std::vector<std::string> every = {"CY", "K", "L1", "P1", "R0", "RED", "bits", "buf", "byte_t", "count",
                                            "far", "main", "pt", "ptr", "seg", "un"};
    EXPECT_EQ(names(), every);
    // 0x150 lies in scope 2, to which "loc" belongs. Back at 0 it is hidden again, so the cases
    // below compare against the list without it.
    mem.pc = 0x150;
    std::vector<std::string> withLocal = names();
    EXPECT_NE(std::find(withLocal.begin(), withLocal.end(), "loc"), withLocal.end());
    mem.pc = 0;

    // Each option off takes away exactly its symbols.
    const std::pair<uint8_t*, std::vector<std::string>> cases[] = {
        {&Sh_sfrs, {"CY", "P1"}},
        {&Sh_debr, {"R0"}},
        {&Sh_pgms, {"K", "L1", "RED", "bits", "buf", "byte_t", "count", "far", "main", "pt", "ptr", "seg", "un"}},
        {&Sh_vars, {"CY", "K", "P1", "R0", "RED", "byte_t", "count", "far", "seg"}},
        {&Sh_ptrs, {"ptr"}},
        {&Sh_funcs, {"main"}},
        {&Sh_arrays, {"buf"}},
        {&Sh_structs, {"pt"}},
        {&Sh_unions, {"un"}},
        {&Sh_tdefs, {"byte_t"}},
        {&Sh_enums, {"RED"}},
        {&Sh_consts, {"K"}},
        {&Sh_labels, {"L1", "main", "seg"}},
    };
    // A symbol is listed only while every option that applies to it is on: "main" vanishes with
    // Sh_pgms, with Sh_funcs and with Sh_labels. The expected list keeps the table order, so a
    // changed order fails as well.
    for (const auto& [option, gone] : cases) {
        *option = 0;
        std::vector<std::string> expected;
        for (const std::string& n : every)
            if (std::find(gone.begin(), gone.end(), n) == gone.end())
                expected.push_back(n);
        EXPECT_EQ(names(), expected) << gone.front();
        *option = 1;
    }

    // A space list keeps program symbols to its spaces; registers stay.
    const uint8_t onlySpace2[] = {1, 2};
    // The list leads with its length: one entry, space 2. "far" is the only program symbol there,
    // while K and seg go although they are no variables.
    EXPECT_EQ(names(onlySpace2), (std::vector<std::string>{"CY", "P1", "R0", "far"}));

    // Each line is the symbol's name, type and address.
    std::vector<std::string> lines;
    FillSymbolChoiceList(nullptr, lines);
    // Counting from 0, "count" is entry 9 of the full list; its address 0x10 is shown as four hex
    // digits.
    EXPECT_EQ(lines[9], "count unsigned char (0010)");

    for (Options& o : all)
        *o.option = o.saved;
    TypeTable().clear();
}

TEST_F(SymbolTableTest, TypeSizes)
{
    EXPECT_EQ(GetTypeSize(TypeInt), 2u);
    EXPECT_EQ(GetTypeSize(TypeULong), 4u);
    // Void has no size, and asking for a module name when there is none gives null.
    EXPECT_EQ(GetTypeSize(TypeVoid), 0u);
    EXPECT_EQ(GetModuleNameAt(0), nullptr);
}

} // namespace
