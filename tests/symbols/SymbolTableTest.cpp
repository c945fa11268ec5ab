// The symbol table: case rule, namesakes and their tie-breaks, reset, the register view, completion.
#include "symbols/SymbolTable.h"

#include "MemoryDouble.h"
#include "symbols/BaseTypes.h"

#include <gtest/gtest.h>

namespace {

class SymbolTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSymbolTable(GlobalSymbols(), true);
        SDBCaseSensitive = 1;
    }
    void TearDown() override
    {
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
    SDBCaseSensitive = 0;
    EXPECT_EQ(LookupSymbol(0, "p1"), p1);
    EXPECT_NE(LookupSymbol(0, "acc"), nullptr);
    SDBCaseSensitive = 1;
    EXPECT_EQ(LookupSymbol(0, "p1"), nullptr);
    EXPECT_EQ(LookupSymbol(0, "P1@mod"), nullptr);
}

TEST_F(SymbolTableTest, RegistersWinAtOnceUnlessFlagBitZero)
{
    SSymbol* var = Add("P1", KindVariable, 0x10);
    SSymbol* sfr = Add("P1", KindSfr, 0x90);
    GlobalSymbols().SortSymbols();
    EXPECT_EQ(LookupSymbol(0, "P1"), sfr);
    // With bit 0 the storage rules choose: both are global, the later one in order wins.
    EXPECT_EQ(LookupSymbol(1, "P1"), var);
}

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
    EXPECT_EQ(LookupSymbol(0, "v"), static6);
    mem.pc = 0x120;
    EXPECT_EQ(LookupSymbol(0, "v"), outer);
    mem.pc = 0x150;
    EXPECT_EQ(LookupSymbol(0, "_v"), inner);
    mem.pc = 0x170;
    EXPECT_EQ(LookupSymbol(0, "v"), outer);
    EXPECT_EQ(FindModuleSymbol("_v", 7), static7);
    EXPECT_EQ(LookupSymbol(0, "w@main"), nullptr);
    SSymbol* mw = Add("_w", KindVariable, 9, StorageStatic, 7);
    EXPECT_EQ(LookupSymbol(0, "w@main"), mw);
    EXPECT_EQ(LookupSymbol(0, "w@other"), nullptr);
}

TEST_F(SymbolTableTest, ResetKeepsPersistentSymbolsInOrder)
{
    Add("B", KindSfr, 2, StorageGlobal, kNoScope, 1);
    Add("tmp", KindVariable, 3);
    Add("A", KindSfr, 1, StorageGlobal, kNoScope, 1);
    ResetSymbolTable(GlobalSymbols(), false);
    ASSERT_EQ(GlobalSymbols().Count(), 2u);
    EXPECT_EQ(GlobalSymbols().At(0)->name, "B");
    EXPECT_EQ(GlobalSymbols().At(1)->name, "A");
    EXPECT_EQ(LookupSymbol(0, "tmp"), nullptr);
    EXPECT_NE(LookupSymbol(0, "A"), nullptr);
    ResetSymbolTable(GlobalSymbols(), true);
    EXPECT_EQ(GlobalSymbols().Count(), 0u);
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
    a.SetType(TypeUntyped);
    b.SetType(TypeLong);
    EXPECT_LT(CompareSymbolAddresses(a, b), 0);
    EXPECT_EQ(CompareSymbolAddressesLoose(a, b), 0);
    EXPECT_EQ(CompareNamesN("PSW", "PS", 2), 0);
}

TEST_F(SymbolTableTest, CompletionListsVisibleNamesOnce)
{
    Add("TCON", KindSfr, 1);
    Add("TMOD", KindSfr, 2);
    Add("TMOD", KindVariable, 3);
    Add("SCON", KindSfr, 4);
    std::vector<std::string> names = {"TCON"};
    CollectSymbolNames("T", names);
    EXPECT_EQ(names, (std::vector<std::string>{"TCON", "TMOD"}));
}

TEST_F(SymbolTableTest, TypeSizes)
{
    EXPECT_EQ(GetTypeSize(TypeInt), 2u);
    EXPECT_EQ(GetTypeSize(TypeULong), 4u);
    EXPECT_EQ(GetTypeSize(TypeVoid), 0u);
    EXPECT_EQ(GetModuleNameAt(0), nullptr);
}

} // namespace
