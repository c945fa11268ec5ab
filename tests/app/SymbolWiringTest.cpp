// The symbol services as start-up wires them: the register list at device selection, the value
// text, and the calculator behind the main window's command.
#include "app/Registrations.h"
#include "programmer/program/ProgramFixture.h"

#include "frame/main/NeighbourHooks.h"
#include "frame/dialog/SDialog.h"
#include "symbols/ChipMemory.h"
#include "symbols/DlgCalc.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/SymbolText.h"
#include "symbols/WatchWindow.h"
#include "frame/window/WindowKinds.h"
#include "frame/main/CommandIds.h"
#include "common/OptionKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Drives the symbol services through the hooks that RegisterAll fills and checks their effect on
// the chip's memory. SetUp needs the base fixture first, then the registrations, then the chip as
// target memory. The writing tests select a device, assign through a register name and read the
// byte back with ImageByte, which bypasses the symbol layer. TearDown empties the global symbol
// table and target memory before the base fixture goes, as both outlive a single test.
class SymbolWiring : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        RegisterAll();
        // Start-up installs the chip as the symbols' memory elsewhere; here the test does.
        InstallChipMemory();
    }
    void TearDown() override
    {
        ::ResetSymbolTable(::GlobalSymbols(), true);
        SetTargetMemory(nullptr);
        ProgramFixture::TearDown();
    }
    uint8_t ImageByte(uint32_t address)
    {
        // Starts at zero, so a read that stores nothing cannot match the nonzero values the tests
        // expect.
        uint8_t b = 0;
        chip_->ReadUnits(&b, address, 1, 0);
        return b;
    }
};

} // namespace

TEST_F(SymbolWiring, SelectingAnAtmelDeviceNamesItsRegistersInTheImage)
{
    Select("Atmel^AT89C51");
    ASSERT_NE(::LookupSymbol(0, "P1"), nullptr);
    ASSERT_NE(::LookupSymbol(0, "CY"), nullptr);
    EXPECT_EQ(AssignSymbolValue("0x5A", "P1"), 0);
    EXPECT_EQ(ImageByte(0x90), 0x5A);
    EXPECT_EQ(AssignSymbolValue("1", "CY"), 0);
    // CY is bit 7 of the PSW register at 0xD0, so only mask 0x80 is compared.
    EXPECT_EQ(ImageByte(0xD0) & 0x80, 0x80);

    char out[256] = {};
    Neighbour::FormatSymbolValue(out, "P1", kFmtName | kFmtValue | kFmtType, 1, sizeof out);
    EXPECT_STREQ(out, "P1  0x5A SFR unsigned char");
    EXPECT_EQ(Neighbour::GetSymbolFormatFlags(), ::GetSymbolFormatFlags());
}

TEST_F(SymbolWiring, TheCalculatorCommandOpensTheCalculator)
{
    Select("Atmel^AT89C51");
    std::vector<std::string> rows;
    // Queued before RunCalculator, which blocks in the dialog: the callback runs from the dialog's
    // event loop, and its CmOk lets the call return.
    QTimer::singleShot(0, [&rows] {
        ASSERT_FALSE(ActiveDialogs().empty());
        auto* calc = dynamic_cast<DlgCalc*>(ActiveDialogs().back());
        ASSERT_NE(calc, nullptr);
        QTest::keyClicks(calc->Expression()->lineEdit(), "P1 = 0x21");
        for (int i = 0; i < 5; ++i)
            rows.push_back(calc->RowText(i));
        calc->CmOk();
    });
    // Without leading zeroes 0x21 shows as 100001b. The option is global, so it goes back to 1 for
    // later tests.
    CalcLeadingZeroes = 0;
    Neighbour::RunCalculator();
    CalcLeadingZeroes = 1;
    EXPECT_EQ(rows, (std::vector<std::string>{"33", "0x21", "100001b", "33", "'!'"}));
    EXPECT_EQ(ImageByte(0x90), 0x21);
}

TEST_F(SymbolWiring, TheWatchesKindAndCommandReachTheWatchesWindow)
{
    const WindowKindDescr* kind = GetWindowKindDescr(WatchWindowKind);
    ASSERT_NE(kind, nullptr);
    // The cast picks the overload without arguments, so both sides compare as one pointer type.
    EXPECT_EQ(kind->create, static_cast<void (*)()>(&::CreateWatchWindow));
    EXPECT_EQ(Neighbour::SymbolHooks().createWatchWindow, static_cast<void (*)()>(&::CreateWatchWindow));
    EXPECT_NE(Neighbour::SymbolHooks().addWatchText, nullptr);
    EXPECT_NE(Neighbour::EditorHooks().addWatchWithPrompt, nullptr);
    EXPECT_NE(OptionKeys().Find("PUD_Flags_Watches"), nullptr);
    EXPECT_NE(OptionKeys().Find("CalcLeadingZeroes"), nullptr);
    EXPECT_EQ(CM_WATCHES, 22071u);
    EXPECT_NE(Neighbour::SymbolHooks().clearSymbolInfo, nullptr);
    EXPECT_NE(Neighbour::SymbolHooks().findLineByAddress, nullptr);
    EXPECT_EQ(Neighbour::FindLineByAddress(0x100), nullptr);
}
