// The symbol services as the frame and the programmer reach them through their hooks.
#include "symbols/SymbolHooks.h"

#include "SymbolTestSupport.h"
#include "common/SContainer.h"
#include "common/Str.h"
#include "frame/main/NeighbourHooks.h"
#include "symbols/BaseTypes.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

namespace {

// The hooks and the symbol table outlive a single test, so each test installs and fills them anew
// and resets both afterwards.
class SymbolHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSymbolServices();
        ::ResetSymbolTable(::GlobalSymbols(), true);
        mem.AddSpace(1, 1, 0x100);
        Add("TCON", KindSfr, TypeUChar, 0x88, 1);
        Add("TL0", KindSfr, TypeULong, 0x8A, 1);
        Add("PSW", KindSfr, TypeUChar, 0xD0, 1);
    }
    void TearDown() override
    {
        Neighbour::ResetNeighbourHooks();
        ::ResetSymbolTable(::GlobalSymbols(), true);
    }
    void Add(const char* name, uint32_t kind, uint16_t type, uint32_t address, uint16_t space)
    {
        // The closing 1 marks the symbol persistent, so only a full reset takes it away.
        AddGlobalSymbol(name, kind, type, address, space, 1);
    }
    MemoryDouble mem;
};

TEST_F(SymbolHooksTest, LookupReadWriteCompleteAndReset)
{
    EXPECT_EQ(Neighbour::GlobalSymbols(), &::GlobalSymbols());
    SSymbol* tl0 = Neighbour::LookupSymbol(0, "TL0");
    ASSERT_NE(tl0, nullptr);
    Neighbour::WriteSymbolValue(tl0, 0x12345678);
    uint32_t v = 0;
    EXPECT_EQ(Neighbour::ReadSymbolValue(tl0, &v), 0);
    EXPECT_EQ(v, 0x12345678u);
    // The value is stored low byte first from 0x8A, so the 0x78 of 0x12345678 lands there.
    EXPECT_EQ(*mem.At(1, 0x8A), 0x78);

    SContainer names(8, 0);
    // TCON is already in the list and must not come twice; PSW lacks the prefix, so TL0 is the
    // only name added.
    names.Add(new Istr("TCON"));
    Neighbour::CollectSymbolNames(names, "T");
    ASSERT_EQ(names.count, 2u);
    EXPECT_STREQ(static_cast<Istr*>(names.items[1])->Text(), "TL0");

    // All three symbols are persistent, so the empty table shows that 1 asks for the full reset.
    Neighbour::ResetSymbolTable(&::GlobalSymbols(), 1);
    EXPECT_EQ(::GlobalSymbols().Count(), 0u);
    EXPECT_EQ(Neighbour::LookupSymbol(0, "TL0"), nullptr);
}

} // namespace
