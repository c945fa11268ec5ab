// The stored address keys of a device (each field stores only its own key; a missing key keeps
// the current value) and the floating-point option prompt's refusal of non-finite values.
#include "ProgramFixture.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "programmer/KernelData.h"
#include "programmer/SubLevel.h"
#include "programmer/program/AddressRange.h"
#include "programmer/program/OptionList.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>

namespace {

using AddressKeys = ProgramFixture;

TEST_F(AddressKeys, EachFieldStoresOnlyItsOwnKey)
{
    Select("AMD^AM27C256");
    struct Case {
        AddressTexts texts;
        bool ok;
        // Typed texts are hexadecimal and the stored keys decimal, so "100" is kept as "256".
        // Fields are taken in order up to the first refused one: with "20", "G", "0" the start
        // becomes 32, while the end stays 512 and the buffer start stays 32, although "0" would
        // have removed its key. A text equal to the default removes the key.
        const char* chipStart;
        const char* chipEnd;
        const char* bufferStart;
    } cases[] = {
        // The stored keys before each case: 16, 512 and 32; the sub-level holds the defaults.
        {{"20", "G", "0"}, false, "32", "512", "32"},
        {{"0", "G", "0"}, false, "<none>", "512", "32"},
        {{"10", "7FFF", "G"}, false, "16", "<none>", "32"},
        {{"10", "100", "5"}, true, "16", "256", "5"},
        {{"0", "7FFF", "0"}, true, "<none>", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.chipStart + " " + c.texts.chipEnd + " " + c.texts.bufferStart);
        // Run for each row, because the row before may have changed or removed keys. The last
        // argument is the default end, and 0x200 differs from it, so all three keys exist.
        SaveAddressRange(0x10, 0x200, 0x20, 0x7FFF);
        Level().chipStart = 0;
        Level().chipEnd = 0x7FFF;
        Level().bufferStart = 0;
        uint64_t end = 0;
        EXPECT_EQ(ValidateAddressTexts(Level(), 0, c.texts, end) == AddressField::None, c.ok) << Boxes();
        EXPECT_EQ(Stored("__ChipSA__"), c.chipStart);
        EXPECT_EQ(Stored("__ChipEA__"), c.chipEnd);
        EXPECT_EQ(Stored("__BufSA__"), c.bufferStart);
    }
}

TEST_F(AddressKeys, AMissingKeyKeepsTheCurrentValue)
{
    Select("AMD^AM27C256");
    struct Case {
        uint32_t storedStart, storedEnd, storedBuffer; // the defaults 0, 7FFF, 0 store no key
        uint32_t start, end, buffer;                   // after loading over 5, 6, 7
    } cases[] = {
        {0, 0x7FFF, 0, 5, 6, 7},
        {0x10, 0x7FFF, 0, 0x10, 6, 7},
        {0, 0x200, 0, 5, 0x200, 7},
        {0, 0x7FFF, 0x20, 5, 6, 0x20},
        {0x10, 0x200, 0x20, 0x10, 0x200, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("%X %X %X", c.storedStart, c.storedEnd, c.storedBuffer));
        SaveAddressRange(c.storedStart, c.storedEnd, c.storedBuffer, 0x7FFF);
        // None of 5, 6 and 7 is a default or a stored value, so a result shows whether it was kept
        // or loaded. In the second row only the start has a key, which gives 0x10, 6, 7.
        uint32_t start = 5, end = 6, buffer = 7;
        LoadAddressRange(start, end, buffer);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(buffer, c.buffer);
    }

    CloseDeviceOptionsFile();
    uint32_t start = 5, end = 6, buffer = 7;
    LoadAddressRange(start, end, buffer);
    EXPECT_EQ(start, 5u) << "no open file leaves the values alone";
    EXPECT_EQ(end, 6u);
    EXPECT_EQ(buffer, 7u);
}

// A file edited by hand that holds a key twice: the first copy is the one read, and storing the
// default removes both, so the second does not come back at the next reading.
TEST_F(AddressKeys, StoringTheDefaultRemovesAKeyWrittenTwice)
{
    Select("AMD^AM27C256");
    // Closed before the file is rewritten and opened again afterwards, so that the text written
    // here is what gets read.
    CloseDeviceOptionsFile();
    const std::string path = (temp_ / "VELTA.OPS").string();
    std::ofstream(path, std::ios::binary) << "[" << DeviceSectionName() << "]\n__ChipEA__=0x200\n"
                                          << "Prüfung=Größe\n__ChipEA__=0x100\n__BufSA__=0x20\n__BufSA__=0x30\n";
    OpenDeviceOptionsFile(path);
    uint32_t start = 0, end = 0x7FFF, buffer = 0;
    LoadAddressRange(start, end, buffer);
    EXPECT_EQ(end, 0x200u);
    EXPECT_EQ(buffer, 0x20u);
    // All three values equal their defaults, so this call has keys to remove and none to write.
    SaveAddressRange(0, 0x7FFF, 0, 0x7FFF);
    // Closing and opening again makes the checks below read the file itself, not what was held in
    // memory.
    ASSERT_TRUE(CloseDeviceOptionsFile());
    OpenDeviceOptionsFile(path);
    EXPECT_EQ(Stored("__ChipEA__"), "<none>");
    EXPECT_EQ(Stored("__BufSA__"), "<none>");
    // This line stood between the two copies of the end key; removing them must leave it whole,
    // its non-ASCII bytes included.
    EXPECT_EQ(Stored("Prüfung"), "Größe");
}

TEST_F(AddressKeys, AFloatOptionRefusesValuesThatAreNotFinite)
{
    Select("AMD^AM27C256");
    FloatOption* vcc = nullptr;
    for (ProgOption* o = Selection().driver->options.value; o; o = o->next.value)
        if (ProgOptionKey(o) == "VCC for verify")
            vcc = static_cast<FloatOption*>(o);
    ASSERT_NE(vcc, nullptr);
    const double min = vcc->min.value, max = vcc->max.value;
    const float before = vcc->value.value;

    // Comparisons with nan are false, so a check for "below min or above max" alone would let it
    // through; the infinities do fail such a check.
    for (const char* bad : {"nan", "inf", "-inf"}) {
        SCOPED_TRACE(bad);
        presenter_.Clear();
        ScriptedPrompter prompter;
        prompter.answers = {bad};
        EditOption(vcc, prompter);
        EXPECT_EQ(prompter.titles.size(), 2u) << "asked again after the refusal";
        // The expected text is formatted from the same strtod result, so the spelling of nan and
        // inf is the platform's own on both sides.
        const std::string box =
            Format("Value %.2f is out of range of %.2f...%.2f", std::strtod(bad, nullptr), min, max);
        EXPECT_NE(Boxes().find(box), std::string::npos) << Boxes();
        EXPECT_EQ(vcc->value.value, before);
    }

    ScriptedPrompter prompter;
    // After the refused nan, the upper limit itself is accepted. Nine significant digits bring a
    // float back exactly from text, so the comparison below can ask for equality.
    prompter.answers = {"nan", Format("%.9g", max)};
    EditOption(vcc, prompter);
    EXPECT_EQ(vcc->value.value, static_cast<float>(max));
}

} // namespace
