// The chip as target memory: forwarding, access flags, and no chip at all.
#include "symbols/ChipMemory.h"

#include "frame/main/UtilityOps.h"
#include "programmer/Chip.h"
#include "symbols/BaseTypes.h"
#include "symbols/SSymbol.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A chip with one byte space (0) of 16 bytes; space 1 fails every access.
class FakeChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 1; }
    uint16_t GetUnitSize(uint16_t) override { return 1; }
    uint32_t GetLastAddress(uint16_t) override { return 15; }
    uint32_t GetFirstAddress(uint16_t) override { return 0; }
    // A failed read leaves dst untouched and sets accessError, which no method here clears again.
    void ReadUnits(uint8_t* dst, uint32_t a, uint16_t n, uint16_t space) override
    {
        // With 16 bytes, one byte at address 15 still fits, while two bytes there would end at 17
        // and fail.
        if (space != 0 || a + n > bytes.size()) {
            accessError = 1;
            return;
        }
        std::memcpy(dst, bytes.data() + a, n);
    }
    void WriteUnits(const uint8_t* src, uint32_t a, uint16_t n, uint16_t space) override
    {
        // Unlike accessError, this flag is reset by each write, so it speaks only for the latest
        // one.
        shortWrite = 0;
        if (space != 0 || a + n > bytes.size()) {
            shortWrite = 1;
            return;
        }
        std::memcpy(bytes.data() + a, src, n);
    }
    // Only the capital X names a space; 0xFF means there is none.
    uint8_t GetSpaceByLetter(char letter) override { return letter == 'X' ? 0 : 0xFF; }
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16);
};

class ChipMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old = TheChip();
        SetTheChip(&chip);
        InstallChipMemory();
    }
    // The fake chip is a member, so the global pointer goes back to the old chip, and the memory
    // and validator that InstallChipMemory put in place are removed.
    void TearDown() override
    {
        SetTheChip(old);
        SetTargetMemory(nullptr);
        Neighbour::SetAddressValidator(nullptr);
    }
    Chip* old = nullptr;
    FakeChip chip;
};

TEST_F(ChipMemoryTest, SymbolsReadAndWriteThroughTheChip)
{
    // The low byte comes first, so 0x34 at 4 and 0x12 at 5 read as 0x1234.
    chip.bytes[4] = 0x34;
    chip.bytes[5] = 0x12;
    uint8_t out[8] = {};
    SSymbol v;
    v.kind = KindVariable;
    v.SetType(TypeUInt);
    v.address = 4;
    ASSERT_EQ(v.ReadValue(0, out), kSymOk);
    EXPECT_EQ(out[0] | (out[1] << 8), 0x1234);
    const uint8_t value[8] = {0xCD, 0xAB};
    v.address = 8;
    ASSERT_EQ(v.WriteValue(0, value), kSymOk);
    EXPECT_EQ(chip.bytes[8], 0xCD);
    // Letters are matched by case, so the small x finds no space.
    EXPECT_EQ(TargetSpaceByLetter('x'), 0xFF);
    EXPECT_EQ(TargetSpaceByLetter('X'), 0);
    // Address 15 is the last one of the space and still valid.
    EXPECT_TRUE(GetTargetMemory()->IsAddressValid(0, 15));
    EXPECT_FALSE(GetTargetMemory()->IsAddressValid(0, 16));
}

TEST_F(ChipMemoryTest, FailuresAnswerForThemselvesAndKeepTheChipFlag)
{
    uint8_t out[8] = {};
    SSymbol v;
    v.kind = KindVariable;
    v.SetType(TypeUChar);
    // The chip refuses space 1 for reads and writes alike.
    v.space = 1;
    EXPECT_EQ(v.ReadValue(0, out), kSymInaccessible);
    EXPECT_EQ(chip.accessError, 1);
    EXPECT_EQ(v.WriteValue(0, out), kSymInaccessible);
    // A good read after a failed one succeeds, and the chip still remembers the failure.
    v.space = 0;
    EXPECT_EQ(v.ReadValue(0, out), kSymOk);
    // The symbol's result must therefore come from its own read and not from the flag, which is
    // still set from before.
    EXPECT_EQ(chip.accessError, 1);

    // The memory object stays installed without a chip, and it must report failure instead of
    // using the null pointer.
    SetTheChip(nullptr);
    EXPECT_EQ(v.ReadValue(0, out), kSymInaccessible);
    EXPECT_EQ(v.WriteValue(0, out), kSymInaccessible);
    EXPECT_EQ(TargetSpaceByLetter('X'), 0xFF);
    EXPECT_FALSE(GetTargetMemory()->IsAddressValid(0, 0));
}

} // namespace
