/*
 * Runs the colour scheme files through a real temporary directory: they are saved, loaded, created
 * and listed there, and the text on disk is compared byte for byte. One global set of two entries
 * stands in the registry, and the tests change its entries directly before a save or a load.
 * Loading writes back into those same entries and into the custom colours, so the fixture restores
 * both before each test. The message ids shown are recorded, which lets a test tell a quiet load
 * from a reported failure.
 */
#include "frame/options/ColorSchemes.h"

#include "FrameTestSupport.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "frame/options/ColorSet.h"
#include "platform/Directories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint32_t>& g_messages = frametest::ShownIds();

using frametest::ReadText;

// The empty last element ends the list. The second entry refers to the first by its id, 20771.
ColorEntry g_entries[] = {
    {"Back", 0x112233, 1, 0, COLOR_WINDOW, 0, 0, 20771, 0, 0, 0},
    {"Text", 0x000080, 1, 0, COLOR_WINDOWTEXT, 20771, 0, 20772, 1, 0, 0},
    {},
};
ColorSet g_set{"Test", 2, g_entries};

class ColorSchemesTest : public testing::Test {
protected:
    // The entries are globals that the tests overwrite, so their starting values are put back
    // here. The set only points at the array, which is why this may follow the registration.
    void SetUp() override
    {
        dir = frametest::MakeTempDir("/tmp/zenta-colorsXXXXXX");
        SetProgramDir(dir.string() + "/");
        previous = frametest::RecordShownIds();
        ClearColorSets();
        RegisterColorSet(g_set);
        g_entries[0] = {"Back", 0x112233, 1, 0, COLOR_WINDOW, 0, 0, 20771, 0, 0, 0};
        g_entries[1] = {"Text", 0x000080, 1, 0, COLOR_WINDOWTEXT, 20771, 0, 20772, 1, 0, 0};
        CustomColors().fill(0);
    }
    void TearDown() override
    {
        SetMessageHandler(previous);
        ClearColorSets();
        fs::remove_all(dir);
    }
    fs::path dir;
    MessageHandler previous = nullptr;
};

} // namespace

TEST_F(ColorSchemesTest, SchemeFileIsWrittenExactlyAndReadBack)
{
    CustomColors()[3] = 0xABCDEF;
    g_entries[1].InvUsed = 1;
    g_entries[1].Bold = 1;
    ASSERT_TRUE(SaveSchemeFile("0000.COL", "Mine"));
    // A section name holds the kind and then the id, four hex digits each: kind 2 and id 20771
    // (0x5123) give 00025123. The values are decimal, 0xABCDEF being 11259375, and fields that are
    // zero are left out.
    EXPECT_EQ(ReadText(dir / "0000.COL"), "[Colors]\nScheme name=Mine\n\n[Custom Colors]\nCustomColor3=11259375\n\n"
                                          "[Color_00025123]\nValue=1122867\n\n"
                                          "[Color_00025124]\nValue=128\nInvUsed=1\nBold=1\n");
    // Each field now differs from the file, so a value that matches afterwards must have come from
    // the load.
    g_entries[0].value = 0;
    g_entries[1] = {"Text", 0, 1, 1, COLOR_WINDOWTEXT, 20771, 0, 20772, 1, 0, 1};
    CustomColors().fill(7);
    std::string name;
    ASSERT_TRUE(LoadSchemeFile("0000.COL", name));
    EXPECT_EQ(name, "Mine");
    EXPECT_EQ(g_entries[0].value, 0x112233u);
    EXPECT_EQ(g_entries[1].value, 0x80u);
    EXPECT_EQ(g_entries[1].InvUsed, 1);
    EXPECT_EQ(g_entries[1].StdUsed, 0);
    EXPECT_EQ(g_entries[1].Bold, 1);
    EXPECT_EQ(g_entries[1].Italic, 0);
    std::array<uint32_t, 16> expected{};
    expected[3] = 0xABCDEF;
    EXPECT_EQ(CustomColors(), expected);
}

TEST_F(ColorSchemesTest, MissingSectionsAndUnknownKinds)
{
    // 0x0099 is a kind without a registered set, and the file has no scheme name, so the name
    // falls back to "Default".
    std::ofstream(dir / "0001.COL") << "[Colors]\n[Color_00995123]\nValue=5\n[Color_00025124]\nItalic=1\n";
    CustomColors().fill(9);
    std::string name = "x";
    ASSERT_TRUE(LoadSchemeFile("0001.COL", name));
    EXPECT_EQ(name, "Default");
    // No [Custom Colors]: all cleared.
    EXPECT_EQ(CustomColors(), (std::array<uint32_t, 16>{}));
    // No section for the entry: unchanged; the unknown kind is skipped.
    EXPECT_EQ(g_entries[0].value, 0x112233u);
    EXPECT_EQ(g_entries[1].value, 0x80u);
    EXPECT_EQ(g_entries[1].Italic, 1);
    EXPECT_TRUE(g_messages.empty());

    // The file does not exist: the load fails and message 5231 is shown once.
    EXPECT_FALSE(LoadSchemeFile("0FFF.COL", name));
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5231});
}

TEST_F(ColorSchemesTest, NewSchemeFilesTakeTheFirstFreeNumberAndAreListed)
{
    std::ofstream(dir / "0000.COL") << "[Colors]\nScheme name=Zero\n";
    // This file has no scheme name, yet it still occupies its number and is listed, under the name
    // "Unknown".
    std::ofstream(dir / "0001.COL") << "[Other]\n";
    EXPECT_EQ(CreateSchemeFile(), "0002.COL");
    EXPECT_TRUE(fs::exists(dir / "0002.COL"));
    auto list = ListSchemeFiles();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Zero");
    EXPECT_EQ(list[1].name, "Unknown");
    EXPECT_EQ(list[1].file, "0001.COL");
    // The number becomes four upper-case hex digits.
    EXPECT_EQ(SchemeFileName(0xABC), "0ABC.COL");
}

TEST_F(ColorSchemesTest, LongSchemeNamesAreCut)
{
    // Eighty characters exceed the limit, so only the first MaxSchemeName come back after a save
    // and a load.
    ASSERT_TRUE(SaveSchemeFile("0003.COL", std::string(80, 'n')));
    std::string name;
    ASSERT_TRUE(LoadSchemeFile("0003.COL", name));
    EXPECT_EQ(name, std::string(MaxSchemeName, 'n'));
}
