// The chip information window's rows for the sample devices.
#include "ProgramFixture.h"

#include "programmer/Device.h"
#include "programmer/program/InfoLines.h"

namespace {

// Checks the label and value rows built for the selected device: the chip, one row for each
// adapter, and a note if there is one. Rows reads the global selection afresh on every call, so a
// test may alter the selected device in place and ask again.
class ChipInfo : public ProgramFixture {
protected:
    std::vector<std::string> Rows()
    {
        std::vector<std::string> v;
        // Label and value are joined by a bar, so one comparison covers both, padding included.
        for (const InfoLine& l : ChipInfoLines())
            v.push_back(l.label + "|" + l.value);
        return v;
    }
};

TEST_F(ChipInfo, ChipAdaptersAndNote)
{
    Select("Atmel^AT89C51"); // one adapter, no note
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Chip:|  Atmel AT89C51", "Adapter(s):|  DIP40"}));

    Select("Atmel^AT89S8252");
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "Adapter(s):|  DIP40");
    // The label is eleven spaces, the length of "Adapter(s):".
    EXPECT_EQ(rows[2], "           |  PLCC44 with adapter AD-44") << "aligned under the first";
    // rfind with position 0 tests for a prefix; the text of the note is left open.
    EXPECT_EQ(rows[3].rfind("Note:|  ", 0), 0u);

    // With no adapters and note number 0, both kinds of row disappear instead of staying empty.
    Selection().currentDevice->extra.clear();
    Selection().devDescr->noteId.value = 0;
    EXPECT_EQ(Rows(), std::vector<std::string>{"Chip:|  Atmel AT89S8252"});
}

TEST_F(ChipInfo, EachAdapterOfTheExtraFieldHasItsRowUnderTheFirst)
{
    Select("Atmel^AT89C51");
    // The bar separates adapters in this field, so three names give three rows.
    Selection().currentDevice->extra = "A|B|C";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Chip:|  Atmel AT89C51", "Adapter(s):|  A", "           |  B",
                                                "           |  C"}));
}

} // namespace
