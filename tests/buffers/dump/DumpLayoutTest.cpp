// The dump window's rules without a window: columns by unit and format, unit and row texts,
// caret addresses, scrolling, typed edits and the kept checksum.
#include "buffers/dump/DumpChecksum.h"
#include "buffers/dump/DumpLayout.h"
#include "buffers/dump/DumpModel.h"
#include "buffers/ViewsTestSupport.h"

#include "frame/window/CellGrid.h"
#include "frame/main/UtilityOps.h"


namespace {

using namespace viewstest;

// Checks the dump from the inside out. First come the plain functions, which turn settings and a
// window width into a geometry and then bytes into text, columns into addresses. After them comes
// the model, which joins that geometry to real buffer memory, caret and scroll position. The
// geometry depends on the settings, so the model must be laid out again whenever a setting that
// changes the unit width is altered.
TEST(DumpLayout, ColumnsByUnitAndFormat)
{
    struct Row {
        uint32_t unitKind, format;
        bool isSigned;
        uint16_t unitWidth, gap;
        uint32_t columns;
        uint16_t units;
        // The address takes 7 columns. In the ASCII format units have no gap, so one blank column
        // separates the fields: 7 + 8 + 1 = 16. Binary bytes take 9 columns plus one character
        // each, so 60 columns hold five: 7 + 45 + 5 = 57, while six need 67.
        uint32_t asciiStart;
    } rows[] = {
        // byte, hex, 39 columns: 7 + 8 x 3 + 8
        {1, DumpHex, false, 2, 1, 39, 8, 31},
        {1, DumpAscii, false, 1, 0, 24, 8, 16},
        {1, DumpBinary, false, 8, 1, 60, 5, 52},
        {1, DumpDecimal, true, 4, 1, 55, 8, 47},
        {2, DumpHex, false, 4, 1, 47, 8, 0},
        {2, DumpOctal, false, 6, 1, 40, 4, 0},
        {4, DumpDecimal, true, 11, 1, 31, 2, 0},
        {0, DumpHex, false, 1, 1, 23, 8, 0},
    };
    for (const Row& r : rows) {
        DumpSettings s;
        s.unitKind = r.unitKind;
        s.displayFormat = r.format;
        s.signedValues = r.isSigned;
        // Kind 0 stands for bits, yet its unit size is 1, not 0.
        s.unitSize = r.unitKind == 0 ? 1 : static_cast<uint16_t>(r.unitKind);
        s.lastAddress = 0x7FFF;
        DumpGeometry g = LayOutDump(s, r.columns);
        SCOPED_TRACE(testing::Message() << r.unitKind << "/" << r.format);
        EXPECT_TRUE(g.fits);
        EXPECT_EQ(g.addressWidth, 7);
        EXPECT_EQ(g.unitWidth, r.unitWidth);
        EXPECT_EQ(g.gap, r.gap);
        EXPECT_EQ(g.unitsPerLine, r.units);
        EXPECT_EQ(g.ascii, r.unitKind == 1);
        if (g.ascii) {
            EXPECT_EQ(g.asciiStart, r.asciiStart);
        }
    }
    DumpSettings wide;
    // One address past 0xFFFF switches to 32-bit addresses: 32 binary digits and the three
    // characters that follow them make 35.
    wide.lastAddress = 0x10000;
    wide.addrFormat = DumpBinary;
    EXPECT_EQ(LayOutDump(wide, 100).addressWidth, 35);
    // A window too narrow for one unit is reported through fits, and the width it would need is
    // still given.
    DumpGeometry narrow = LayOutDump(DumpSettings{}, 5);
    EXPECT_FALSE(narrow.fits);
    EXPECT_EQ(narrow.neededColumns, 10u);
    EXPECT_EQ(DumpInitialColumns(LayOutDump(DumpSettings{}, 39)), 39u);
}

TEST(DumpLayout, UnitTextsInEveryFormatSignedReversedAndForEditing)
{
    // Signed values show sign and magnitude, so 80h is -80. Edit texts add the format's suffix,
    // and a leading zero in hexadecimal so that 3A reads as a number. Words and double words are
    // stored low byte first unless reversed.
    struct Row {
        uint32_t unitKind, format;
        bool isSigned, reverse, edit;
        std::vector<uint8_t> bytes;
        const char* text;
    } rows[] = {
        {1, DumpHex, false, false, false, {0x3A}, "3A"},
        {1, DumpHex, false, false, true, {0x3A}, "03AH"},
        {1, DumpHex, true, false, false, {0x80}, "-80"},
        {1, DumpHex, true, false, false, {0x7F}, "+7F"},
        {1, DumpHex, true, false, true, {0xFF}, "-001H"},
        {1, DumpBinary, false, false, true, {0x05}, "00000101B"},
        {1, DumpDecimal, false, false, false, {200}, "200"},
        {1, DumpOctal, false, false, true, {8}, "010O"},
        {1, DumpAscii, false, false, false, {0}, " "},
        {1, DumpAscii, false, false, true, {'A'}, "'A'"},
        {2, DumpHex, false, false, false, {0x34, 0x12}, "1234"},
        {2, DumpHex, false, true, false, {0x34, 0x12}, "3412"},
        {2, DumpAscii, false, false, false, {'B', 'A'}, "AB"},
        {2, DumpOctal, false, false, false, {0xFF, 0xFF}, "177777"},
        {4, DumpDecimal, false, false, false, {1, 0, 0, 0}, "0000000001"},
        {4, DumpOctal, false, false, false, {0, 0, 0, 0x80}, "20000000000"},
        {0, DumpHex, false, false, false, {1}, "1"},
        {0, DumpDecimal, false, false, false, {0}, "0"},
    };
    for (const Row& r : rows) {
        DumpSettings s;
        s.unitKind = r.unitKind;
        s.displayFormat = r.format;
        s.signedValues = r.isSigned;
        s.reverseBytes = r.reverse;
        EXPECT_EQ(DumpUnitText(r.bytes.data(), s, r.edit), r.text) << r.text;
    }
    EXPECT_EQ(DumpAddressText(0x12, DumpHex, 0x7FFF), "0012h");
    // The last address, not the address shown, sets the width: 0x10000 needs ten decimal digits
    // even for 18.
    EXPECT_EQ(DumpAddressText(0x12, DumpDecimal, 0x10000), "0000000018d");
}

TEST(DumpLayout, RowsCaretAddressesAndSwappedFields)
{
    DumpSettings s;
    s.lastAddress = 0x12;
    DumpGeometry g = LayOutDump(s, 39);
    std::vector<uint8_t> bytes = {0x41, 0x00, 0x42, 0x43, 0, 0, 0, 0};
    // Three units are given, so the other five stay blank in both fields. The zero byte also shows
    // as a blank between A and B.
    EXPECT_EQ(DumpRowText(g, s, 0x10, bytes.data(), 3), "0010h: 41 00 42                A B     ");
    EXPECT_EQ(DumpRowText(g, s, 0x18, bytes.data(), 0), std::string(39, ' '));
    EXPECT_EQ(DumpCaretAddress(g, s, 0x10, 7), 0x10u);
    // Each byte takes three columns after the address: (12 - 7) / 3 = 1, the second unit.
    EXPECT_EQ(DumpCaretAddress(g, s, 0x10, 12), 0x11u);
    EXPECT_EQ(DumpCaretAddress(g, s, 0x10, 33), 0x12u);
    // Columns beyond the row count as its last unit.
    EXPECT_EQ(DumpCaretAddress(g, s, 0x10, 99), 0x17u);
    // Column 13 is the first digit of unit 2, whose character stands at 31 + 2 = 33; the way back
    // gives 13 again.
    EXPECT_EQ(DumpSwapColumn(g, 13), 33);
    EXPECT_EQ(DumpSwapColumn(g, 33), 13);
    EXPECT_EQ(DumpSwapColumn(g, 50), 28);
    DumpSettings words;
    words.unitKind = 2;
    words.unitSize = 2;
    DumpGeometry w = LayOutDump(words, 47);
    EXPECT_EQ(DumpCaretAddress(w, words, 0x10, 12), 0x11u) << "a word is one address";
}

// Gives the model two buffers of byte, word and bit sub-levels. The expression evaluator is set
// because typed values are read as number texts; it is global, so TearDown removes it.
class DumpModelTest : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        Neighbour::SetExpressionEvaluator(&Evaluate);
        Use(2, {{0x40, UnitByte}, {0x20, UnitWord}, {0x20, UnitBit}});
    }
    void TearDown() override
    {
        Neighbour::SetExpressionEvaluator(nullptr);
        ViewsFixture::TearDown();
    }
    DumpModel Model(uint8_t id, uint32_t columns, uint32_t rows)
    {
        DumpModel m;
        m.BufferAndLevel = id;
        // The visible rows set the size of a page and are assigned before the layout.
        m.rows = rows;
        m.Layout(columns);
        return m;
    }
};

TEST_F(DumpModelTest, ScrollingWrapsAtTheEndsAndJumpsToTopAndBottom)
{
    DumpModel m = Model(0, 39, 2);
    // 0x40 bytes at 8 per row make 8 lines, and a page is two rows, 0x10. Line down from 0x38
    // would reach 0x40 and goes to 0, but line up at 0 stays there. A thumb position counts lines,
    // 3 * 8 = 0x18, and tracking does not scroll.
    struct Step {
        uint32_t code, position;
        uint32_t start;
    } steps[] = {
        {ScrollLineDown, 0, 8},   {ScrollPageDown, 0, 0x18}, {ScrollPageDown, 0, 0x28}, {ScrollPageDown, 0, 0x38},
        {ScrollLineDown, 0, 0},   {ScrollLineUp, 0, 0},      {ScrollBottom, 0, 0x30},   {ScrollPageUp, 0, 0x20},
        {ScrollTop, 0, 0},        {ScrollThumbPosition, 3, 0x18}, {ScrollThumbTrack, 5, 0x18},
    };
    for (const Step& s : steps) {
        m.Scroll(s.code, s.position, 1.0);
        EXPECT_EQ(m.StartAddrVal, s.start) << s.code;
    }
    EXPECT_EQ(m.ScrollLines(), 8u);
}

TEST_F(DumpModelTest, TypingEditsUnitsCharactersAndTheStartAddress)
{
    DumpModel m = Model(0, 39, 2);
    m.caretX = 7;
    // A model starts as view only, so the key is refused until that is switched off.
    EXPECT_EQ(m.Type('5'), DumpModel::Typed::ViewOnly);
    m.ViewOnly = 0;
    // A digit replaces only its own half of the byte: 00 becomes 50, then 5C.
    EXPECT_EQ(m.Type('5'), DumpModel::Typed::Changed);
    EXPECT_EQ(Bytes(0, 0, 1)[0], 0x50);
    EXPECT_EQ(m.caretX, 8);
    EXPECT_EQ(m.Type('c'), DumpModel::Typed::Changed);
    EXPECT_EQ(Bytes(0, 0, 1)[0], 0x5C);
    EXPECT_EQ(m.caretX, 10) << "the gap is stepped over";
    // x is no hexadecimal digit, so the next byte keeps its value.
    EXPECT_EQ(m.Type('x'), DumpModel::Typed::Moved);
    EXPECT_EQ(Bytes(0, 1, 1)[0], 0);
    // The ASCII field takes the character; its last column goes on to the next row.
    m.caretX = 38;
    EXPECT_EQ(m.Type('Z'), DumpModel::Typed::Changed);
    EXPECT_EQ(Bytes(0, 7, 1)[0], 'Z');
    EXPECT_EQ(m.caretX, 31);
    EXPECT_EQ(m.caretY, 1);
    // The last data column goes on to the first unit of the next row, scrolling at the bottom.
    m.caretX = 29;
    m.Type('1');
    EXPECT_EQ(m.caretX, 7);
    EXPECT_EQ(m.caretY, 1);
    EXPECT_EQ(m.StartAddrVal, 8u);
    // The address field: the row's address with the digit replaced.
    m.caretX = 2;
    m.caretY = 0;
    EXPECT_EQ(m.Type('2'), DumpModel::Typed::Changed);
    EXPECT_EQ(m.StartAddrVal, 0x28u);
    m.caretX = 3;
    EXPECT_EQ(m.Type('1'), DumpModel::Typed::Changed);
    EXPECT_EQ(m.StartAddrVal, 0x21u);
    m.caretX = 0;
    EXPECT_EQ(m.Type('9'), DumpModel::Typed::Ignored) << "9021h is past the end: nothing changes";
    EXPECT_EQ(m.StartAddrVal, 0x21u);

    // Signed: typing over -80 writes the two's complement of the new negative value.
    DumpModel s = Model(0, 47, 2);
    s.Signed = 1;
    s.ViewOnly = 0;
    s.StartAddrVal = 0;
    // Signed was changed after the first layout and widens each unit by a sign column: 7 + 8 * 4 +
    // 8 = 47.
    s.Layout(47);
    Put(0, 0, {0x80});
    EXPECT_EQ(s.RowTexts()[0].substr(7, 3), "-80");
    // Column 7 holds the sign, so column 8 is the digit 8 of -80; typing 1 makes it -10H.
    s.caretX = 8;
    s.Type('1');
    EXPECT_EQ(Bytes(0, 0, 1)[0], 0xF0) << "-10H";
}

TEST_F(DumpModelTest, OctalEditsAndTheModifyValueOfBitsAndWords)
{
    DumpModel m = Model(1 * 4 + 1, 40, 2);
    m.DisplayFormat = DumpOctal;
    m.ViewOnly = 0;
    m.Layout(40);
    uint32_t value = 0;
    // The result 0 means the text was accepted; sign and leading zeros are allowed, and 17 octal
    // is 15.
    EXPECT_EQ(m.EvaluateEdit("+000017O", DumpOctal, value), 0);
    EXPECT_EQ(value, 15u);
    // The sixth octal digit is the lowest, so 7 sets the word to 7, stored low byte first.
    m.caretX = m.geometry.addressWidth + 5;
    EXPECT_EQ(m.Type('7'), DumpModel::Typed::Changed);
    EXPECT_EQ(Bytes(5, 0, 2), (std::vector<uint8_t>{7, 0}));
    m.ReverseBytesOrder = 1;
    // Unit 1 is the word at byte 2. Reversed order stores the high byte first, and reading
    // reverses as well, so the edit text is 1234h in octal, 11064.
    m.WriteUnit(1, 0x1234);
    EXPECT_EQ(Bytes(5, 2, 2), (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_EQ(*m.EditText(1), "011064O");

    DumpModel bits = Model(2, 30, 2);
    EXPECT_TRUE(bits.IsBitSpace());
    // Bit 3 has the value 08h in its byte, but the row shows the lowest bit first, so it is the
    // fourth from the left.
    bits.ToggleBit(3);
    EXPECT_EQ(Bytes(2, 0, 1)[0], 0x08);
    EXPECT_EQ(bits.RowTexts()[0].substr(bits.geometry.addressWidth, 8), "0 0 0 1 ");
}

TEST_F(DumpModelTest, HeaderTitleAndAChecksumKeptUntilTheSubLevelIsWritten)
{
    DumpModel m = Model(0, 39, 2);
    // The checksum covers the chip range, here addresses 0 to 3: 1 + 2 + 3 + 4 = 0Ah.
    Level(0).chipEnd = 3;
    Put(0, 0, {1, 2, 3, 4});
    EXPECT_EQ(m.FileLine(), "File: None");
    Level(0).fileName = "/x/a.hex";
    EXPECT_EQ(m.FileLine(), "File: /x/a.hex");
    // The counter runs on across tests, so only the difference from this value is meaningful.
    const uint64_t before = DumpChecksumComputations();
    EXPECT_EQ(m.ChecksumLine(), "Checksum: 0000000A");
    EXPECT_EQ(m.ChecksumLine(), "Checksum: 0000000A");
    EXPECT_EQ(DumpChecksumComputations(), before + 1) << "a paint does not sum again";
    m.ViewOnly = 0;
    m.caretX = 7;
    // The key replaces the high digit of 01, giving 91h. The write must make the kept sum stale,
    // so exactly one more computation follows.
    m.Type('9');
    EXPECT_EQ(m.ChecksumLine(), "Checksum: 0000009A") << "91 02 03 04";
    EXPECT_EQ(DumpChecksumComputations(), before + 2);
    // Column 12 lies in unit 1, and the title shows the caret's address rather than that of the
    // row.
    m.caretX = 12;
    EXPECT_EQ(m.Title(), "Buffer #0 - " + Level(0).name + " : 0001h");
}

} // namespace
