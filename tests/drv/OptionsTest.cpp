// Programming options of every kind: texts, defaults, limits, the notice of a change; area sizes.
#include "drv/Drv.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kData = ZENTA_SOURCE_DIR "/data/DRIVERS/";

// Each test gets a fresh fixture, so all_ starts empty and is filled from a newly loaded module.
// It holds the options of every device in that module in one flat list, so a test finds an option
// by its type and not by its device.
class Options : public testing::Test {
protected:
    void SetUp() override
    {
        char error[256] = "";
        handle_ = ZML::LoadDriverModule((kData + "MCS51.DRV").c_str(), error, sizeof error);
        // A fatal failure here skips the test body, but TearDown still runs, then with handle_ at
        // 0.
        ASSERT_NE(handle_, 0u) << error;
        for (DevDescr* d = ZML::CORE(); d; d = d->next.GetValue())
            for (ProgOption* o = d->driver.GetValue()->options.GetValue(); o; o = o->next.GetValue())
                all_.push_back(o);
    }
    void TearDown() override { ZML::FreeDriverModule(handle_); }

    // Returns the first option in load order that carries the type tag, or nullptr when there is
    // none. The cast is unchecked, so T must be the class that belongs to the tag.
    template <class T>
    T* First(OptionType type)
    {
        for (ProgOption* o : all_)
            if (o->type.GetValue() == type)
                return static_cast<T*>(o);
        return nullptr;
    }

    ZML::ModuleHandle handle_ = 0;
    std::vector<ProgOption*> all_;
};

TEST_F(Options, ComboChoicesAndCurrentIndex)
{
    auto* combo = First<ComboOption>(OptCombo);
    ASSERT_NE(combo, nullptr);
    char text[256];
    EXPECT_STREQ(ZML::ComboOption__GetString(combo, 1, text), "Fail verify on purpose");
    // The choices are 0 and 1; an index past them gives an empty text, not a null pointer.
    EXPECT_STREQ(ZML::ComboOption__GetString(combo, 2, text), "");
    EXPECT_STREQ(ZML::ComboOption__GetCurString(combo, text), "Normal");
    EXPECT_TRUE(ZML::KM_ProgOption__IsDefault(combo));
    // Writing the index is enough for the current text and the default check to follow; no
    // ValueChanged call is needed in between.
    combo->current.SetDerefValue(1);
    EXPECT_EQ(combo->current.GetDerefValue(), 1);
    EXPECT_STREQ(ZML::ComboOption__GetCurString(combo, text), "Fail verify on purpose");
    EXPECT_FALSE(ZML::KM_ProgOption__IsDefault(combo));
    // A stored index the driver does not know goes back to the default.
    combo->current.SetDerefValue(9);
    EXPECT_EQ(ZML::KM_ProgOption__ValueChanged(combo), 1);
    EXPECT_EQ(combo->current.GetDerefValue(), 0);
}

TEST_F(Options, IntegerLimitsAndDefaults)
{
    IntOption* cycle = nullptr;
    // There is no break, so this keeps the last OptInt option, where First would return the first
    // one.
    for (ProgOption* o : all_)
        if (o->type.GetValue() == OptInt)
            cycle = static_cast<IntOption*>(o);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->value.GetValue(), 1);
    ZML::ProgOption__SetMaxValue(cycle);
    EXPECT_EQ(cycle->value.GetValue(), 16);
    EXPECT_FALSE(ZML::KM_ProgOption__IsDefault(cycle));
    ZML::ProgOption__SetMinValue(cycle);
    EXPECT_EQ(cycle->value.GetValue(), 1);
    // -5 lies below the range 1 to 16. The minimum and the default are both 1, so the result does
    // not tell a clamp from a reset.
    cycle->value.SetValue(-5);
    ZML::KM_ProgOption__ValueChanged(cycle);
    EXPECT_EQ(cycle->value.GetValue(), 1);
    // 7 is in range and differs from the default, so SetDefault has something to undo.
    cycle->value.SetValue(7);
    ZML::ProgOption__SetDefault(cycle);
    EXPECT_TRUE(ZML::KM_ProgOption__IsDefault(cycle));

    auto* id = First<IntOption>(OptIntShown);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->hex.GetValue(), 1u);
    EXPECT_EQ(id->value.GetValue(), 0x1E51);
}

TEST_F(Options, FloatStringCheckBoxesAndSeparator)
{
    auto* vcc = First<FloatOption>(OptFloatShown);
    ASSERT_NE(vcc, nullptr);
    EXPECT_FLOAT_EQ(vcc->value.GetValue(), 5.0f);
    // The loaded value is already the maximum, so the number stays at 5.0.
    ZML::ProgOption__SetMaxValue(vcc);
    EXPECT_FLOAT_EQ(vcc->value.GetValue(), 5.0f);

    auto* serial = First<StringOption>(OptString);
    ASSERT_NE(serial, nullptr);
    // The 17 counts the terminating zero, so 16 characters fit. The 20-character text below is cut
    // after F, and SetString returns 0 for it instead of 1.
    EXPECT_EQ(serial->maxLength.GetValue(), 17u);
    EXPECT_EQ(ZML::KM_StringOption__SetString(serial, "SN-0001"), 1);
    char text[256];
    EXPECT_STREQ(ZML::KM_StringOption__Get_str(serial, text), "SN-0001");
    EXPECT_FALSE(ZML::KM_ProgOption__IsDefault(serial));
    // A text longer than the option holds is cut to max - 1 characters.
    EXPECT_EQ(ZML::KM_StringOption__SetString(serial, "0123456789ABCDEFGHIJ"), 0);
    EXPECT_STREQ(ZML::KM_StringOption__Get_str(serial, text), "0123456789ABCDEF");
    // Four bytes hold three characters and the zero. Only the copy handed out is shortened.
    char small[4];
    EXPECT_STREQ(ZML::KM_StringOption__Get_str(serial, small, sizeof small), "012");
    ZML::ProgOption__SetDefault(serial);
    EXPECT_STREQ(ZML::KM_StringOption__Get_str(serial, text), "");

    auto* lock = First<CheckBoxesOption>(OptCheckBoxes);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->bits.GetValue(), 3);
    EXPECT_STREQ(ZML::CheckBoxesOption__GetString(lock, 2, text), "LB3");
    EXPECT_STREQ(ZML::CheckBoxesOption__GetString(lock, 3, text), "");
    // Three boxes leave bits 0 to 2 valid, a mask of 7, so ValueChanged turns 0xFF into 7.
    lock->value.SetValue(0xFFu);
    ZML::KM_ProgOption__ValueChanged(lock);
    EXPECT_EQ(lock->value.GetValue(), 7u);
}

TEST(AreaSizes, UnitsToBytes)
{
    AREA area;
    // Bits round up to whole bytes: 9 bits take 2 bytes, and 2194 / 8 = 274.25 gives 275. In the
    // last row 0x80000000 * 4 does not fit 32 bits; the result stops at 0xFFFFFFFF, where wrapping
    // would give 0.
    struct Row {
        BuffUnit unit;
        unsigned long units;
        unsigned long bytes;
    } rows[] = {
        {UnitBit, 0, 0}, // no count makes a huge size
        {UnitBit, 1, 1},     {UnitBit, 8, 1},       {UnitBit, 9, 2},         {UnitBit, 2194, 275},
        {UnitByte, 0, 0},    {UnitByte, 77, 77},    {UnitWord, 3, 6},        {UnitDword, 3, 12},
        {UnitWord, 0x2000000, 0x4000000}, {UnitDword, 0x80000000ul, 0xFFFFFFFFul},
    };
    for (const Row& r : rows) {
        area.unit.SetValue(r.unit);
        EXPECT_EQ(ZML::KM_AREA__Units2Bytes(&area, r.units), r.bytes) << r.unit << " " << r.units;
        // The same count, now stored in the area, must give the same bytes as when it is passed as
        // an argument.
        area.size.SetValue(r.units);
        EXPECT_EQ(ZML::AREA__GetPhysicalSize(&area), r.bytes);
    }
}

} // namespace
