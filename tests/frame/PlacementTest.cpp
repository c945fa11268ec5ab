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

// With no desktop the main window takes three quarters of the work area each way, centred, and
// never less than 640 x 480 where the area is that large.
TEST(PlacementTest, TheDefaultFrameIsCentredOnTheWorkArea)
{
    struct Case {
        WinRect area, expected;
    } cases[] = {
        {{0, 0, 1920, 1040}, {240, 130, 1680, 910}},
        {{100, 50, 900, 650}, {180, 110, 820, 590}},    // 800 x 600 at an offset: the minimum
        {{0, 0, 600, 400}, {0, 0, 600, 400}},           // smaller than the minimum: the whole area
        {{-1280, 0, 0, 1024}, {-1120, 128, -160, 896}}, // a screen left of the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultFrameRect(c.area), c.expected) << c.area.left << "," << c.area.right;
}

TEST(PlacementTest, AWindowIsMovedIntoItsAreaAndShrunkOnlyWhenLarger)
{
    const WinRect area{0, 0, 800, 500};
    struct Case {
        WinRect rect, expected;
    } cases[] = {
        {{10, 10, 410, 310}, {10, 10, 410, 310}},      // inside: unchanged
        {{600, 20, 1000, 320}, {400, 20, 800, 320}},   // past the right edge: moved left
        {{-50, 400, 350, 700}, {0, 200, 400, 500}},    // past the left and bottom edges
        {{300, 0, 1300, 200}, {0, 0, 800, 200}},       // wider than the area: as wide as it
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInside(c.rect, area), c.expected) << c.rect.left << "," << c.rect.top;
}
