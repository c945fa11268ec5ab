// The placement and font records byte for byte.
#include "frame/Placement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

} // namespace

TEST(PlacementTest, APlacementIsFortyFourLittleEndianBytes)
{
    WindowPlacement p;
    p.showCmd = ShowMaximized;
    p.ptMinPosition = {-1, -1};
    p.ptMaxPosition = {-1, -1};
    p.rcNormalPosition = {10, 20, 0x1234, -2};
    const auto bytes = EncodePlacement(p);
    const std::vector<uint8_t> want = Bytes({
        0x2C, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,                     // length, flags, showCmd
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,             // ptMinPosition
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,             // ptMaxPosition
        10, 0, 0, 0, 20, 0, 0, 0, 0x34, 0x12, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, // rcNormalPosition
    });
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want);
    EXPECT_EQ(DecodePlacement(bytes.data()), p);
}

TEST(PlacementTest, AFontIsSixtyBytesWithTheFaceAtTwentyEight)
{
    LogFont f;
    f.lfHeight = -13;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfCharSet = 204;
    f.lfPitchAndFamily = 0x31;
    std::snprintf(f.lfFaceName.data(), f.lfFaceName.size(), "Courier New");
    const auto bytes = EncodeLogFont(f);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes({0xF3, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 20), Bytes({0xBC, 0x02, 0, 0}));
    EXPECT_EQ(bytes[20], 1);    // italic
    EXPECT_EQ(bytes[23], 204);  // character set
    EXPECT_EQ(bytes[27], 0x31); // pitch and family
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 28), "Courier New");
    EXPECT_EQ(DecodeLogFont(bytes.data()), f);

    // A face without its terminator still reads as a bounded name.
    auto raw = bytes;
    std::fill(raw.begin() + 28, raw.end(), 'A');
    EXPECT_EQ(std::string(DecodeLogFont(raw.data()).lfFaceName.data()), std::string(31, 'A'));
}

TEST(PlacementTest, FontDescriptionsSurviveTheRecord)
{
    const FontSpec cases[] = {
        {"DejaVu Sans Mono", 10, 400, false, true},
        {"Arial", 8, 700, true, false},
        {"Courier", 9, 400, false, true},
        {"X", 11, 400, false, true},
        {"Y", 12, 700, false, false},
        {std::string(40, 'F'), 14, 400, true, true},
    };
    for (const FontSpec& desc : cases) {
        const FontSpec back = SpecFromLogFont(DecodeLogFont(EncodeLogFont(LogFontFromSpec(desc)).data()));
        EXPECT_EQ(back.face, desc.face.substr(0, 31));
        EXPECT_EQ(back.pointSize, desc.pointSize) << desc.face;
        EXPECT_EQ(back.weight, desc.weight);
        EXPECT_EQ(back.italic, desc.italic);
        EXPECT_EQ(back.fixedPitch, desc.fixedPitch);
    }
    EXPECT_EQ(LogFontFromSpec({"A", 10, 400, false, true}).lfHeight, -13);
}
