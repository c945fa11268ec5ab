/*
 * Checks the radio buttons a dialog offers for choosing an address space. CreateAddrSpaceButtons
 * clears the code array, FillAddrSpaceButtons then labels buttons from the chip's space names and
 * removes the others, and GetCheckedAddrSpace turns the checked button back into a space code. The
 * eight buttons have consecutive ids from 20907 to 20914.
 */
#include "programmer/AddrSpaceButtons.h"

#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SDialog.h"
#include "programmer/ChipZENTA.h"

#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A chip that names two spaces, as one with a processor descriptor would.
class TwoSpaceChip : public ChipZENTA {
public:
    const char* GetSpaceName(uint16_t space) override
    {
        return space == 3 ? "CODE" : space == 7 ? "DATA" : nullptr;
    }
    uint8_t GetSpaceByName(const char* name) override
    {
        // The code is the space number plus 0x10, so 3 gives 0x13 and 7 gives 0x17; 0xFF stands
        // for an unknown name.
        return std::strcmp(name, "CODE") == 0 ? 0x13 : std::strcmp(name, "DATA") == 0 ? 0x17 : 0xFF;
    }
};

QRadioButton* Button(SDialog& dialog, uint32_t id)
{
    return qobject_cast<QRadioButton*>(FindControl(&dialog, id));
}

} // namespace

TEST(AddrSpaceButtons, OneButtonPerNamedSpaceTheRestLeave)
{
    TwoSpaceChip chip;
    SDialog dialog(20600);
    // Starts as ones so that the clearing shows.
    uint16_t codes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    CreateAddrSpaceButtons(codes, &dialog);
    for (uint16_t c : codes)
        EXPECT_EQ(c, 0u);
    // 0x17 asks for DATA to be checked at first, which makes it the second button.
    FillAddrSpaceButtons(&chip, &dialog, 0x17, 20907);
    ASSERT_NE(Button(dialog, 20907), nullptr);
    ASSERT_NE(Button(dialog, 20908), nullptr);
    EXPECT_EQ(FromQ(Button(dialog, 20907)->text()), "CODE");
    EXPECT_EQ(FromQ(Button(dialog, 20908)->text()), "DATA");
    for (uint32_t id = 20909; id <= 20914; ++id)
        EXPECT_EQ(Button(dialog, id), nullptr) << id;
    EXPECT_EQ(GetCheckedAddrSpace(&dialog, 20907), 0x17u);
    Button(dialog, 20907)->setChecked(true);
    EXPECT_EQ(GetCheckedAddrSpace(&dialog, 20907), 0x13u);
}

TEST(AddrSpaceButtons, WithoutADescriptorNoButtonStays)
{
    ChipZENTA chip;
    SDialog dialog(20600);
    uint16_t codes[8];
    CreateAddrSpaceButtons(codes, &dialog);
    FillAddrSpaceButtons(&chip, &dialog, 0, 20907);
    for (uint32_t id = 20907; id <= 20914; ++id)
        EXPECT_EQ(Button(dialog, id), nullptr) << id;
    // With no button left to be checked, the answer is 0.
    EXPECT_EQ(GetCheckedAddrSpace(&dialog, 20907), 0u);
}
