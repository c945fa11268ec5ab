// The calculator driven through its real widgets: typed expressions, the five rows, the two
// check boxes, the copy choice, and one evaluation per edit.
#include "symbols/DlgCalc.h"

#include "SymbolTestSupport.h"
#include "tests/frame/dialog/DialogTestSupport.h"
#include "common/Message.h"
#include "symbols/BaseTypes.h"
#include "symbols/SfrList.h"
#include "symbols/SymbolFormat.h"
#include "symbols/TypeRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Shows a fresh calculator for each test with known options, and works on it through key presses
// and clicks so that the real signals fire.
class DlgCalcTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        // The options are globals that outlast a dialog, so they are set before it is built;
        // otherwise the result would depend on which test ran earlier.
        CalcCopyAs = 0;
        CalcSignedValues = 0;
        CalcLeadingZeroes = 1;
        dialog = std::make_unique<DlgCalc>();
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog is destroyed while the symbols and memory it evaluates against still exist.
        dialog.reset();
        SymbolFixture::TearDown();
    }
    // Every key is an edit of its own and is evaluated, including the incomplete stages. Typing an
    // assignment can therefore store intermediate values on the way to the last one.
    void Type(const char* text)
    {
        QLineEdit* edit = dialog->Expression()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The rows come in the order decimal, hexadecimal, binary, floating point, character.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back(dialog->RowText(i));
        return rows;
    }
    // The assertion returns only from this helper; the calling test goes on after a failure.
    void Click(uint32_t id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    // Each row of each expression is what the row's cast of it gives.
    static void ExpectRowsAreTheCasts(std::initializer_list<const char*> expressions, uint16_t flags)
    {
        // Both arrays are indexed by row. Row 3 pairs float with FormatBinary and still prints a
        // number: 65 appears as 65, not as bits.
        const char* casts[5] = {"unsigned long", "unsigned long", "unsigned long", "float", "unsigned char"};
        const uint16_t formats[5] = {FormatDecimal, FormatHex, FormatBinary, FormatBinary, FormatChar};
        for (const char* e : expressions) {
            for (int row = 0; row < 5; ++row) {
                // The parentheses around the expression make the cast apply to all of it; without
                // them (float)1+2 would convert only the 1.
                std::string cast = std::string("(") + casts[row] + ")(" + e + ")";
                char expected[128];
                FormatSymbolValue(sizeof expected, formats[row], flags, cast.c_str(), expected);
                EXPECT_EQ(CalculatorRowText(row, e, flags), expected) << cast << " flags " << flags;
            }
        }
    }

    std::unique_ptr<DlgCalc> dialog;
};

} // namespace

// Covers the row formats, the effect of both check boxes on text already typed, and an expression
// that cannot be evaluated.
TEST_F(DlgCalcTest, TypedExpressionsShowFiveRowsByTheCheckBoxes)
{
    Type("65");
    // 65 is 0x41, 1000001b and 'A'. Padding fills the hexadecimal row to 8 digits and the binary
    // row to 32.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"65", "0x00000041", "00000000000000000000000001000001b", "65", "'A'"}));
    // The click changes the global option and redraws the rows without a new edit.
    Click(DlgCalc::IdLeadingZeroes);
    EXPECT_EQ(CalcLeadingZeroes, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"65", "0x41", "1000001b", "65", "'A'"}));

    Type("-1");
    // -1 fits a 16-bit int and converts to 65535. -40000 does not fit and is taken as 32 bits,
    // which gives 4294967296 - 40000 = 4294927296.
    EXPECT_EQ(dialog->RowText(0), "65535");
    Type("-40000");
    EXPECT_EQ(dialog->RowText(0), "4294927296");
    Click(DlgCalc::IdSigned);
    EXPECT_EQ(CalcSignedValues, 1);
    EXPECT_EQ(dialog->RowText(0), "-40000");
    Type("-1");
    // Still 65535 with signed values on: the 16-bit step has already made it positive, so the sign
    // box has nothing to turn negative.
    EXPECT_EQ(dialog->RowText(0), "65535");

    Type("2.5*2");
    EXPECT_EQ(dialog->RowText(3), "5");
    EXPECT_EQ(dialog->RowText(0), "5");

    Type("1+");
    EXPECT_EQ(Rows(), (std::vector<std::string>(5, "??")));
}

TEST_F(DlgCalcTest, EachRowIsTheCastOfTheExpression)
{
    // The top bit of 0x9C is set, so reading it through char* and through uchar* can give
    // different values.
    mem.spaces[0].bytes[0x10] = 0x9C;
    // Two combinations are enough to run each expression with the sign and padding flags both off
    // and both on.
    for (uint16_t flags : {kFmtValue | kFmtNoTypes, kFmtValue | kFmtNoTypes | kFmtSigned | kFmtZeroPad})
        ExpectRowsAreTheCasts({"65", "-1", "-40000", "0x12345678", "1.75", "-3.5", "*(char*)0x10", "*(uchar*)0x10",
                               "'a'", "100000/3", "1+", "(float)7/2"},
                              static_cast<uint16_t>(flags));
}

// Pointers convert as their value taken as unsigned int, and arrays, structures and functions
// not at all, as each row's cast of the text does.
TEST_F(DlgCalcTest, PointersAndArraysShowWhatTheRowsCastsGive)
{
    uint16_t array = AppendTypeRecord(std::make_unique<TIArray>(TypeUChar, 4, 4));
    uint16_t charPointer = AppendTypeRecord(std::make_unique<TIPointer>(TypeChar, 0));
    Add("buf", KindVariable, array, 0x20, 0);
    Add("p", KindVariable, charPointer, 0x30, 0);
    // A pointer is stored low byte first, so p holds 0x1234.
    mem.spaces[0].bytes[0x30] = 0x34;
    mem.spaces[0].bytes[0x31] = 0x12;
    GlobalSymbols().SortSymbols();

    ExpectRowsAreTheCasts({"(char*)0x12345", "(int*)0x10 + 2", "p", "&buf[1]", "buf", "&p", "*&buf"},
                          kFmtValue | kFmtNoTypes | kFmtZeroPad);

    // The pointer is cut to 16 bits: 0x12345 becomes 0x2345, which is 9029, and its low byte 0x45
    // is 'E'.
    Type("(char*)0x12345");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"9029", "0x00002345", "00000000000000000010001101000101b", "9029",
                                                "'E'"}));
    Type("buf");
    EXPECT_EQ(Rows(), (std::vector<std::string>(5, "??")));
}

// A bit or field symbol has no usable address of its own; its value has to be taken from the
// register it names.
TEST_F(DlgCalcTest, RegistersBitsFieldsAndReversedRegistersAreReadThroughTheirSymbols)
{
    // PSW with CY (bit 7) and RS (bits 4-3), and a two-byte register stored high byte first.
    auto sfr = [](const char* name, uint32_t kind, uint16_t type, uint32_t address) {
        auto s = std::make_unique<SSINISfr>();
        s->name = name;
        s->kind = kind;
        s->SetType(type);
        s->address = address;
        s->space = 1;
        s->persistent = 1;
        // The raw pointer is taken before the move hands ownership to the symbol table. It stays
        // usable for filling in the remaining fields.
        SSINISfr* raw = s.get();
        GlobalSymbols().Add(std::move(s));
        return raw;
    };
    sfr("PSW", KindSfr, TypeUChar, 0xD0);
    // The address is left at 0 on purpose: that byte is set to 0x55 below, so a read by address
    // would show up as a wrong value.
    SSINISfr* cy = sfr("CY", KindSfrBit, TypeUChar, 0);
    cy->registerName = "PSW";
    cy->lowBit = 7;
    SSINISfr* rs = sfr("RS", KindSfrBit, TypeUChar, 0);
    rs->registerName = "PSW";
    rs->highBit = 4;
    rs->lowBit = 3;
    SSINISfr* wide = sfr("RW", KindSfr, TypeUInt, 0x20);
    // Reversed order means the high byte comes first: 0x12 at 0x20 and 0x34 at 0x21 read as
    // 0x1234.
    wide->reverse = 1;
    wide->sizeBytes = 2;
    *mem.At(1, 0xD0) = 0x90; // CY 1, RS 2
    *mem.At(1, 0x20) = 0x12;
    *mem.At(1, 0x21) = 0x34;
    *mem.At(1, 0) = 0x55;    // what a bit's address would wrongly read

    // 0x90 is 10010000b: bit 7 is 1, and bits 4-3 are 10b, which is 2.
    EXPECT_EQ(CalculatorRowText(0, "CY", kFmtValue | kFmtNoTypes), "1");
    EXPECT_EQ(CalculatorRowText(0, "RS", kFmtValue | kFmtNoTypes), "2");
    EXPECT_EQ(CalculatorRowText(1, "RW", kFmtValue | kFmtNoTypes), "0x1234");
    // Parentheses must not lose the link to the symbol, or the two bytes would be read in the
    // usual order.
    EXPECT_EQ(CalculatorRowText(1, "(RW)", kFmtValue | kFmtNoTypes), "0x1234");

    ExpectRowsAreTheCasts({"CY", "RS", "PSW", "RW", "(CY)", "RS*3", "RW+1", "CY+RS"},
                          kFmtValue | kFmtNoTypes | kFmtZeroPad);

    // The dialog shows the same; an assignment to a bit shows what the register then holds.
    Type("CY");
    EXPECT_EQ(dialog->RowText(0), "1");
    Type("CY = 0");
    // Clearing bit 7 turns 0x90 into 0x10; the other bits of the register survive, so RS still
    // reads 2.
    EXPECT_EQ(*mem.At(1, 0xD0), 0x10);
    EXPECT_EQ(dialog->RowText(0), "0");
    Type("RS");
    EXPECT_EQ(dialog->RowText(0), "2");
}

TEST_F(DlgCalcTest, AnAssignmentIsCarriedOutOncePerEdit)
{
    Add("P1", KindSfr, TypeUChar, 0x90, 1);
    // The text stops after the equals sign, so it is still incomplete. The write count is taken
    // here so that only the next key can add to it.
    Type("*(uchar*)0x10 = ");
    int before = mem.writes;
    QTest::keyClicks(dialog->Expression()->lineEdit(), "7");
    EXPECT_EQ(mem.spaces[0].bytes[0x10], 7);
    // Five rows are refreshed but memory is written once, so the rows share one evaluation instead
    // of each repeating the assignment.
    EXPECT_EQ(mem.writes, before + 1);
    EXPECT_EQ(dialog->RowText(0), "7");
    // The stages "P1 = 0" and "P1 = 0x2" are valid assignments too, so the register passes through
    // 0 and 2 before it ends at 0x20.
    Type("P1 = 0x20");
    EXPECT_EQ(mem.spaces[1].bytes[0x90], 0x20);
    EXPECT_EQ(dialog->RowText(1), "0x00000020");
}

TEST_F(DlgCalcTest, TheFieldsStayInPlaceForValuesAndQuestionMarks)
{
    // Activating the layout and handling pending events makes the geometry current; otherwise a
    // shift could go unnoticed.
    auto places = [this] {
        dialog->layout()->activate();
        QApplication::processEvents();
        std::vector<QRect> r{dialog->rect()};
        for (uint32_t id : DlgCalc::kRowIds)
            r.push_back(dialog->Item(id)->geometry());
        return r;
    };
    Type("65");
    const std::vector<QRect> value = places();
    // Mixes failing text with the longest values, and ends on a failure again so that the change
    // is seen in both directions.
    for (const char* e : {"1+", "0xFFFFFFFF", "-1", "1+"}) {
        Type(e);
        EXPECT_EQ(places(), value) << e;
    }
}

// Copying goes by the chosen radio button, and the choice is kept in CalcCopyAs by row index: 1
// for hexadecimal, 4 for the character.
TEST_F(DlgCalcTest, CopyTakesTheChosenRowAndTheOptionsStay)
{
    Type("200");
    Click(DlgCalc::IdHex);
    Click(DlgCalc::IdCopy);
    EXPECT_EQ(CalcCopyAs, 1);
    // 200 is 0xC8, padded to 8 digits because leading zeroes are on.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "0x000000C8");
    Type("27");
    Click(DlgCalc::IdAscii);
    Click(DlgCalc::IdCopy);
    // 27 has no printable form, so the character row shows it as an escape, and that text is what
    // gets copied.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "'\\x1B'");
    // A character of code page 1251 reaches the clipboard as the row shows it.
    Type("0xC0");
    EXPECT_EQ(dialog->RowText(4), "'\xC0'");
    Click(DlgCalc::IdCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("'\u0410'"));
    Click(DlgCalc::IdDone);
    EXPECT_EQ(CalcCopyAs, 4);
    // Done hides the dialog but does not destroy it; the fixture still owns it.
    EXPECT_FALSE(dialog->isVisible());

    // The next run offers the last expression from the history.
    DlgCalc again;
    again.show();
    ASSERT_GE(again.Expression()->count(), 1);
    // Index 0 is the newest entry, the last expression typed above.
    EXPECT_EQ(again.Expression()->itemText(0).toStdString(), "0xC0");
}

// Each marked letter reaches its own control: Alt+H chooses the hexadecimal row, which Alt+C
// then copies; Alt+N and Alt+D choose theirs.
TEST_F(DlgCalcTest, AltWithAMarkedLetterChoosesTheRowToCopy)
{
    // Qt delivers Alt shortcuts only to an active window, so the test cannot go on without
    // activation.
    ASSERT_TRUE(WaitActive(dialog.get()));
    Type("200");
    const struct {
        Qt::Key key;
        uint32_t radio;
        const char* copied;
    } rows[] = {{Qt::Key_H, DlgCalc::IdHex, "0x000000C8"},
                {Qt::Key_N, DlgCalc::IdBin, "00000000000000000000000011001000b"},
                {Qt::Key_D, DlgCalc::IdDec, "200"}};
    for (const auto& row : rows) {
        QTest::keyClick(dialog.get(), row.key, Qt::AltModifier);
        // A button reached by its shortcut is pressed at once but released by a timer, so the
        // result can be read only after a short wait.
        QTest::qWait(250);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog->Item(row.radio))->isChecked()) << row.copied;
        QTest::keyClick(dialog.get(), Qt::Key_C, Qt::AltModifier);
        QTest::qWait(250);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), row.copied);
    }
}
