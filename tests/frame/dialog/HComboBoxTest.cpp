/*
 * Checks how a combo box object exchanges its text with the input history. The fixture puts two
 * boxes into a bare window, and the tests call Transfer with tdSetData to fill a box and with
 * tdGetData to read it. Reading back sets the object's text and normally adds it to the history,
 * from which the next tdSetData builds the list.
 */
#include "frame/dialog/HComboBox.h"

#include "DialogTestSupport.h"
#include "frame/options/InputHistory.h"
#include "frame/layouts/LayoutKit.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class HComboBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        TheInputHistory().Clear();
        auto* top = new QVBoxLayout(&window_);
        top->addWidget(layout::ComboBox(&window_, 120));
        top->addWidget(layout::ComboBox(&window_, 121, false));
        // This text is in the field before any transfer, so a test can see whether a transfer
        // replaced it.
        Control<QComboBox>(&window_, 120)->setEditText("template");
    }
    void TearDown() override { TheInputHistory().Clear(); }
    std::vector<std::string> Items(QComboBox* box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }

    QWidget window_;
    ComboBoxData data_;
};

TEST_F(HComboBoxTest, EmptyHistoryWithoutInitialTextLeavesTheTemplateText)
{
    HComboBox combo(&window_, 120, 64, nullptr, 0);
    // A history id of 0 falls back to the id of the control.
    EXPECT_EQ(combo.historyId, 120u);
    combo.Transfer(data_, tdSetData);
    EXPECT_EQ(combo.Combo()->currentText().toStdString(), "template");
    EXPECT_EQ(combo.Combo()->count(), 0);
}

TEST_F(HComboBoxTest, TheListIsTheHistoryNewestFirstAndTheEditTextFollowsTheRules)
{
    // Added oldest first, so "b" heads the list. The empty text is kept in the history but gets no
    // line in the list.
    for (const char* t : {"a", "b", ""})
        TheInputHistory().Add(new HistoryItem(t), 7);
    HComboBox plain(&window_, 120, 64, nullptr, 7);
    plain.Transfer(data_, tdSetData);
    EXPECT_EQ(Items(plain.Combo()), (std::vector<std::string>{"b", "a"}));
    // The newest text is the empty one, so the edit field shows "".
    EXPECT_EQ(plain.Combo()->currentText().toStdString(), "");

    TheInputHistory().Add(new HistoryItem("b"), 7);
    // An initial text goes before the newest history entry, which is "b" at this point.
    HComboBox withInitial(&window_, 120, 64, "init", 7);
    withInitial.Transfer(data_, tdSetData);
    EXPECT_EQ(Items(withInitial.Combo()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(withInitial.Combo()->currentText().toStdString(), "init");

    withInitial.Combo()->setEditText("typed");
    withInitial.Transfer(data_, tdGetData);
    EXPECT_EQ(withInitial.text, "typed");
    EXPECT_STREQ(TheInputHistory().GetText(7, 0), "typed");
    EXPECT_EQ(data_.GetSelString(), "typed");
    // Transferred in again, the box shows the text read back.
    withInitial.Transfer(data_, tdSetData);
    EXPECT_EQ(withInitial.Combo()->currentText().toStdString(), "typed");
    EXPECT_EQ(Items(withInitial.Combo()), (std::vector<std::string>{"typed", "b", "a"}));
    // The four are "typed", "b", the empty text and "a": adding "b" a second time made no new
    // entry.
    EXPECT_EQ(TheInputHistory().Count(7), 4u);
}

TEST_F(HComboBoxTest, ReadBackWithoutHistoryAndPlainTransfer)
{
    HComboBox combo(&window_, 120, 64, nullptr, 9);
    combo.addToHistory = 0;
    combo.Combo()->setEditText("quiet");
    combo.Transfer(data_, tdGetData);
    EXPECT_EQ(combo.text, "quiet");
    EXPECT_EQ(TheInputHistory().Count(9), 0u);

    // Made with size 0, the object works as a plain list: its lines and selection come from data_
    // and go back there, and history 9 is neither shown nor written.
    HComboBox list(&window_, 121, 0, nullptr, 9);
    data_.Clear();
    data_.AddString("one");
    data_.AddString("two", true);
    list.Transfer(data_, tdSetData);
    EXPECT_EQ(Items(list.Combo()), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(list.Combo()->currentIndex(), 1);
    list.Combo()->setCurrentIndex(0);
    list.Transfer(data_, tdGetData);
    EXPECT_EQ(data_.GetSelIndex(), 0);
    EXPECT_EQ(data_.GetSelString(), "one");
    EXPECT_EQ(TheInputHistory().Count(9), 0u);
}

} // namespace
