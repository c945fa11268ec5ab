// Text libraries: the drivers' texts and bit resources by id; a damaged file is refused whole.
#include "common/LangText.h"
#include "programmer/driver/ResourceLibrary.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Loads text libraries and looks their entries up by number: FindString gives a null pointer and
// FindRcData an empty optional for an id that is absent. The first test pins known entries of the
// two shipped files; the second writes one small file per row to a temporary path and expects
// either the parsed contents or an error naming the file and line.
TEST(ResourceLibrary, ShippedLibrariesLoad)
{
    ResourceLibrary res;
    std::string error;
    ASSERT_TRUE(res.Load(ZENTA_SOURCE_DIR "/data/RES.DLL", error)) << error;
    EXPECT_STREQ(res.FindString(1003), "Program");
    EXPECT_STREQ(res.FindString(4201), "OK");
    EXPECT_EQ(res.FindString(1), nullptr);
    EXPECT_STREQ(LoadResString(res, 2001), "Code");

    ResourceLibrary bits;
    ASSERT_TRUE(bits.Load(ZENTA_SOURCE_DIR "/data/ZP48BITS.DLL", error)) << error;
    auto table = bits.FindRcData(0x100);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 44u);
    EXPECT_FALSE(bits.FindRcData(0x101).has_value());
}

TEST(ResourceLibrary, TextsEscapesAndDamage)
{
    // The process id keeps test processes running side by side off each other's file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("res" + std::to_string(::getpid()));
    struct Row {
        const char* text;
        const char* error; // null: loads
    } rows[] = {
        {"# comment\r\n7\tTwo\\nlines\\t\\\\|Russian\r\nRCDATA 9\t01 02\nRCDATA 9\tFF\n", nullptr},
        {"7 no tab\n", "(1): no tab after the id"},
        {"x7\ttext\n", "(1): 'x7' is not an id"},
        {"7\ta\n7\tb\n", "(2): string 7 given twice"},
        {"RCDATA 9\t01 0G\n", "(1): '0G' is not a hex byte"},
        {"70000\ttoo big\n", "(1): '70000' is not an id"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // Load reads it. Binary mode keeps the "\r\n" of the first row as written.
        std::ofstream(file, std::ios::binary) << r.text;
        ResourceLibrary lib;
        std::string error;
        bool ok = lib.Load(file.string(), error);
        if (!r.error) {
            ASSERT_TRUE(ok) << error;
            EXPECT_STREQ(lib.FindString(7), "Two\nlines\t\\|Russian");
            // RCDATA lines with the same id add up: 01 02 and then FF give three bytes, whereas a
            // string id given twice is an error.
            EXPECT_EQ(std::vector<unsigned char>(lib.FindRcData(9)->begin(), lib.FindRcData(9)->end()),
                      (std::vector<unsigned char>{1, 2, 0xFF}));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(file.string() + r.error), std::string::npos) << error;
            // In the row with the doubled id, the first line was good, yet its text must not be
            // found either.
            EXPECT_EQ(lib.FindString(7), nullptr);
        }
    }
    std::filesystem::remove(file);
    ResourceLibrary missing;
    std::string error;
    EXPECT_FALSE(missing.Load(file.string(), error));
    EXPECT_FALSE(error.empty());
}

} // namespace
