// The calculator driven through its real widgets: typed expressions, the five rows, the two
// check boxes, the copy choice, and one evaluation per edit.
#include "symbols/DlgCalc.h"

#include "SymbolTestSupport.h"
#include "common/Message.h"
#include "symbols/BaseTypes.h"
#include "symbols/SymbolFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

class DlgCalcTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        CalcCopyAs = 0;
        CalcSignedValues = 0;
        CalcLeadingZeroes = 1;
        dialog = std::make_unique<DlgCalc>();
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        SymbolFixture::TearDown();
    }
    void Type(const char* text)
    {
        QLineEdit* edit = dialog->Expression()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back(dialog->RowText(i));
        return rows;
    }
    void Click(uint32_t id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dialog->Item(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    std::unique_ptr<DlgCalc> dialog;
};

} // namespace

TEST_F(DlgCalcTest, TypedExpressionsShowFiveRowsByTheCheckBoxes)
{
    Type("65");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"65", "0x00000041", "00000000000000000000000001000001b", "65", "'A'"}));
    Click(DlgCalc::IdLeadingZeroes);
    EXPECT_EQ(CalcLeadingZeroes, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"65", "0x41", "1000001b", "65", "'A'"}));

    Type("-1");
    EXPECT_EQ(dialog->RowText(0), "65535");
    Type("-40000");
    EXPECT_EQ(dialog->RowText(0), "4294927296");
    Click(DlgCalc::IdSigned);
    EXPECT_EQ(CalcSignedValues, 1);
    EXPECT_EQ(dialog->RowText(0), "-40000");
    Type("-1");
    EXPECT_EQ(dialog->RowText(0), "65535");

    Type("2.5*2");
    EXPECT_EQ(dialog->RowText(3), "5");
    EXPECT_EQ(dialog->RowText(0), "5");

    Type("1+");
    EXPECT_EQ(Rows(), (std::vector<std::string>(5, "??")));
}

TEST_F(DlgCalcTest, EachRowIsTheCastOfTheExpression)
{
    mem.spaces[0].bytes[0x10] = 0x9C;
    const uint16_t flagSets[] = {kFmtValue | kFmtNoTypes, kFmtValue | kFmtNoTypes | kFmtSigned | kFmtZeroPad};
    const char* casts[5] = {"unsigned long", "unsigned long", "unsigned long", "float", "unsigned char"};
    const uint16_t formats[5] = {FormatDecimal, FormatHex, FormatBinary, FormatBinary, FormatChar};
    for (const char* e : {"65", "-1", "-40000", "0x12345678", "1.75", "-3.5", "*(char*)0x10", "*(uchar*)0x10",
                          "'a'", "100000/3", "1+", "(float)7/2"}) {
        for (uint16_t flags : flagSets) {
            for (int row = 0; row < 5; ++row) {
                std::string cast = std::string("(") + casts[row] + ")(" + e + ")";
                char expected[128];
                FormatSymbolValue(sizeof expected, formats[row], flags, cast.c_str(), expected);
                EXPECT_EQ(CalculatorRowText(row, e, flags), expected) << cast << " flags " << flags;
            }
        }
    }
}

TEST_F(DlgCalcTest, AnAssignmentIsCarriedOutOncePerEdit)
{
    Add("P1", KindSfr, TypeUChar, 0x90, 1);
    Type("*(uchar*)0x10 = ");
    int before = mem.writes;
    QTest::keyClicks(dialog->Expression()->lineEdit(), "7");
    EXPECT_EQ(mem.spaces[0].bytes[0x10], 7);
    EXPECT_EQ(mem.writes, before + 1);
    EXPECT_EQ(dialog->RowText(0), "7");
    Type("P1 = 0x20");
    EXPECT_EQ(mem.spaces[1].bytes[0x90], 0x20);
    EXPECT_EQ(dialog->RowText(1), "0x00000020");
}

TEST_F(DlgCalcTest, CopyTakesTheChosenRowAndTheOptionsStay)
{
    Type("200");
    Click(DlgCalc::IdHex);
    Click(DlgCalc::IdCopy);
    EXPECT_EQ(CalcCopyAs, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "0x000000C8");
    Type("27");
    Click(DlgCalc::IdAscii);
    Click(DlgCalc::IdCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "'\\x1B'");
    Click(DlgCalc::IdDone);
    EXPECT_EQ(CalcCopyAs, 4);
    EXPECT_FALSE(dialog->isVisible());

    // The next run offers the last expression from the history.
    DlgCalc again;
    again.show();
    ASSERT_GE(again.Expression()->count(), 1);
    EXPECT_EQ(again.Expression()->itemText(0).toStdString(), "27");
}
