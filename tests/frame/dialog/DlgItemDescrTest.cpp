/*
 * Tests how item descriptors move values between variables and controls: put into the controls on
 * show, validated and stored on OK, left alone on Cancel. One layout function builds the controls,
 * BoundDialog attaches a list of descriptors to them, and the tests act on the Qt controls before
 * looking at the variables. A parameterised part runs the same script over several kinds of
 * descriptor. The rest covers validation order, cut texts, notifications, dependency rules and the
 * input history, which outlives a dialog and is therefore cleared around the tests that use
 * DescriptorTest.
 */
#include "frame/dialog/DlgItemDescr.h"

#include "DialogTestSupport.h"
#include "frame/options/InputHistory.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/SDialog.h"
#include "frame/layouts/LayoutKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t kTemplate = 30100;

// The ids are what the tests hold on to: 101 to 103 are radio buttons, 110 and 111 check boxes
// with three and two states, 120 and 121 combo boxes, 130 an edit field and 140 a list. The button
// row supplies the button with id 1 that the history field test clicks.
void BuildBindingLayout(QWidget* target)
{
    QVBoxLayout* top = layout::DialogLayout(target, "Binding");
    for (uint32_t id : {101u, 102u, 103u})
        top->addWidget(layout::RadioButton(target, id, "radio"));
    top->addWidget(layout::CheckBox(target, 110, "three states", true));
    top->addWidget(layout::CheckBox(target, 111, "two states"));
    top->addWidget(layout::ComboBox(target, 120));
    top->addWidget(layout::ComboBox(target, 121));
    top->addWidget(layout::Edit(target, 130));
    top->addWidget(layout::ListBox(target, 140));
    top->addLayout(layout::ButtonRow(target));
}

// The factory runs in the constructor body, when the SDialog base already exists, and its list
// goes straight to SetChildren. No test deletes the list or its descriptors.
class BoundDialog : public SDialog {
public:
    explicit BoundDialog(std::function<SSChildren*()> make) : SDialog(kTemplate) { SetChildren(make()); }
};

// The start values differ from what the edits lead to, so a stored value can be told from an
// untouched one: radio goes from 1 to 2, check from 0 to 1, text from "old" to "new". tri starts
// at 2, the partially checked state.
struct Vars {
    uint8_t radio = 1;
    uint16_t check = 0;
    uint8_t tri = 2;
    char text[16] = "old";
    std::string str = "keep";
};

// One script for one kind of descriptor. bind points the descriptor at the Vars of the current
// run, checkPut looks at the controls after show, edit changes them, and checkStored is called
// after OK but not after Cancel.
struct KindCase {
    const char* name;
    std::function<SSChildren*(Vars&)> bind;
    std::function<void(QWidget*)> checkPut;
    std::function<void(QWidget*)> edit;
    std::function<void(const Vars&)> checkStored;
};

class DescriptorKinds : public testing::TestWithParam<KindCase> {
protected:
    ScopedLayout layout_{kTemplate, BuildBindingLayout};
    MessageRecorder messages_;
};

std::vector<KindCase> Kinds()
{
    return {
        {"RadioGroup",
         [](Vars& v) { return new SSChildren{new DIRadioButtons(&v.radio, {101, 102, 103, 0})}; },
         [](QWidget* d) {
             // The variable holds a position in the id list, not an id: the start value 1 stands
             // for 102, and the click on 103 stores 2.
             EXPECT_FALSE(Control<QRadioButton>(d, 101)->isChecked());
             EXPECT_TRUE(Control<QRadioButton>(d, 102)->isChecked());
         },
         [](QWidget* d) { Control<QRadioButton>(d, 103)->click(); },
         [](const Vars& v) { EXPECT_EQ(v.radio, 2); }},
        {"CheckBox16",
         [](Vars& v) { return new SSChildren{new DICheckBox(&v.check, 111)}; },
         [](QWidget* d) { EXPECT_EQ(Control<QCheckBox>(d, 111)->checkState(), Qt::Unchecked); },
         [](QWidget* d) { Control<QCheckBox>(d, 111)->click(); },
         [](const Vars& v) { EXPECT_EQ(v.check, 1); }},
        {"ThreeStateKeepsIndeterminate",
         [](Vars& v) { return new SSChildren{new DICheckBox(&v.tri, 110)}; },
         [](QWidget* d) { EXPECT_EQ(Control<QCheckBox>(d, 110)->checkState(), Qt::PartiallyChecked); },
         [](QWidget*) {},
         [](const Vars& v) { EXPECT_EQ(v.tri, 2); }},
        {"ThreeStateToUnchecked",
         [](Vars& v) { return new SSChildren{new DICheckBox(&v.tri, 110)}; },
         [](QWidget*) {},
         [](QWidget* d) { Control<QCheckBox>(d, 110)->setCheckState(Qt::Unchecked); },
         [](const Vars& v) { EXPECT_EQ(v.tri, 0); }},
        {"ComboStoresText",
         [](Vars& v) { return new SSChildren{new DIComboBox(120, DIComboBox::StoreText, sizeof v.text, v.text, 30120)}; },
         [](QWidget* d) { EXPECT_EQ(Control<QComboBox>(d, 120)->currentText().toStdString(), "old"); },
         [](QWidget* d) { Control<QComboBox>(d, 120)->setEditText("new"); },
         [](const Vars& v) { EXPECT_STREQ(v.text, "new"); }},
        {"ComboStoresIntoString",
         [](Vars& v) { return new SSChildren{new DIComboBox(121, DIComboBox::StoreText, 8, &v.str, 30121)}; },
         [](QWidget* d) { EXPECT_EQ(Control<QComboBox>(d, 121)->currentText().toStdString(), "keep"); },
         [](QWidget* d) { Control<QComboBox>(d, 121)->setEditText("changed"); },
         [](const Vars& v) { EXPECT_EQ(v.str, "changed"); }},
    };
}

// Each case runs twice on fresh variables, once closed by OK and once by Cancel, so the second run
// cannot pass on values left by the first.
TEST_P(DescriptorKinds, PutEditOkStoresAndCancelStoresNothing)
{
    const KindCase& c = GetParam();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Vars vars;
        Vars before = vars;
        // vars is declared before the dialog and so destroyed after it; the descriptors point into
        // vars for as long as the dialog lives.
        BoundDialog dialog([&] { return c.bind(vars); });
        dialog.show();
        c.checkPut(&dialog);
        c.edit(&dialog);
        if (ok) {
            dialog.accept();
            EXPECT_EQ(dialog.result(), IDOK);
            c.checkStored(vars);
        } else {
            dialog.reject();
            EXPECT_EQ(dialog.result(), IDCANCEL);
            // Cancel is checked against all the fields, not just the bound one, so a stray write
            // into another field would show as well.
            EXPECT_EQ(vars.radio, before.radio);
            EXPECT_EQ(vars.check, before.check);
            EXPECT_EQ(vars.tri, before.tri);
            EXPECT_STREQ(vars.text, before.text);
            EXPECT_EQ(vars.str, before.str);
        }
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(All, DescriptorKinds, testing::ValuesIn(Kinds()),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

class DescriptorTest : public testing::Test {
protected:
    // Texts left by an earlier test would turn up in the lists of the combo boxes and could become
    // their edit text.
    void SetUp() override { TheInputHistory().Clear(); }
    void TearDown() override { TheInputHistory().Clear(); }
    ScopedLayout layout_{kTemplate, BuildBindingLayout};
    MessageRecorder messages_;
};

TEST_F(DescriptorTest, RadioOutsideTheGroupShowsNoneAndOkKeepsTheVariable)
{
    // The group is given as first id and count, so it holds 101 and 102 with the values 0 and 1. A
    // 3 matches neither button: none is checked, and an OK with none checked leaves the 3 in place
    // instead of storing a position.
    uint8_t radio = 3;
    BoundDialog dialog([&] { return new SSChildren{new DIRadioButtons(&radio, 101, 2)}; });
    dialog.show();
    EXPECT_FALSE(Control<QRadioButton>(&dialog, 101)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, 102)->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(radio, 3);
}

TEST_F(DescriptorTest, RadioSetValueAndGetValue)
{
    uint8_t radio = 0;
    auto* group = new DIRadioButtons(&radio, {101, 102, 103});
    BoundDialog dialog([&] { return new SSChildren{group}; });
    dialog.show();
    // SetValue takes the position in the group, so 2 checks 103, and the other buttons lose their
    // mark. GetValue gives the same position back.
    group->SetValue(2);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 103)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, 101)->isChecked());
    EXPECT_EQ(group->GetValue(), 2);
}

// A click on the checked button leaves it checked, also while the dialog hears of the click:
// a handler that asks which button is checked never finds none.
TEST_F(DescriptorTest, AClickOnTheCheckedRadioKeepsItCheckedForTheClickHandler)
{
    class ClickDialog : public BoundDialog {
    public:
        using BoundDialog::BoundDialog;
        std::vector<bool> seen;

    protected:
        // Find gets the id of the control and the notification code, so an override can look at
        // the dialog in the middle of a click. The call is then passed on to the base, which keeps
        // the usual handling going.
        bool Find(uint32_t id, uint32_t notifyCode) override
        {
            if (id == 102 && notifyCode == BN_CLICKED)
                seen.push_back(IsItemChecked(102));
            return BoundDialog::Find(id, notifyCode);
        }
    };
    uint8_t radio = 1;
    ClickDialog dialog([&] { return new SSChildren{new DIRadioButtons(&radio, {101, 102, 103})}; });
    dialog.show();
    auto* checked = Control<QRadioButton>(&dialog, 102);
    ASSERT_TRUE(checked->isChecked());
    // The button is checked before either click. Each click is reported once and finds it still
    // checked, which gives the two true entries.
    checked->click();
    checked->click();
    EXPECT_EQ(dialog.seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(checked->isChecked());
    Control<QRadioButton>(&dialog, 103)->click();
    EXPECT_FALSE(checked->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 103)->isChecked());
}

// valid says whether OK may close the dialog. number is what GetComboValue must give after a
// successful OK, which is 0 in the rows without Evaluate.
struct ComboCheck {
    const char* name;
    uint16_t flags;
    const char* text;
    bool disable;
    bool valid;
    uint32_t message; // 0: none
    uint32_t number;
};

TEST_F(DescriptorTest, ComboValidationByFlags)
{
    // An empty text is refused with 5119 unless AllowEmpty is set, and disabling the box changes
    // that only together with NoCheckDisabled. With Evaluate the text has to be a number as a
    // whole: "0x10" gives 16 and " 42" gives 42 despite the blank, while "12zz" is refused with
    // 5089 and not read as 12.
    const ComboCheck cases[] = {
        {"empty refused", 0, "", false, false, 5119, 0},
        {"empty allowed", DIComboBox::AllowEmpty, "", false, true, 0, 0},
        {"disabled unchecked", DIComboBox::NoCheckDisabled, "", true, true, 0, 0},
        {"disabled still checked", 0, "", true, false, 5119, 0},
        {"hex evaluates", DIComboBox::Evaluate, "0x10", false, true, 0, 16},
        {"decimal evaluates", DIComboBox::Evaluate, " 42", false, true, 0, 42},
        {"garbage refused", DIComboBox::Evaluate, "12zz", false, false, 5089, 0},
    };
    for (const ComboCheck& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture and lives through the whole loop, so messages of the
        // previous row would be counted in this one.
        messages_.messages.clear();
        char text[32] = "";
        BoundDialog dialog([&] { return new SSChildren{new DIComboBox(120, c.flags, sizeof text, text, 30120)}; });
        dialog.show();
        auto* combo = Control<QComboBox>(&dialog, 120);
        combo->setEditText(c.text);
        combo->setEnabled(!c.disable);
        dialog.accept();
        EXPECT_EQ(dialog.isVisible(), !c.valid);
        EXPECT_EQ(messages_.Ids(), c.message ? std::vector<uint32_t>{c.message} : std::vector<uint32_t>{});
        // A refused box gets the focus. A disabled widget cannot take it in Qt, so that row is
        // left out here.
        if (!c.valid && !c.disable) {
            EXPECT_EQ(dialog.focusWidget(), combo);
        }
        if (c.valid) {
            EXPECT_EQ(dialog.GetComboValue(120), c.number);
        }
        // After a refusal the dialog is still open, so it is closed here before the next row
        // builds its own.
        dialog.done(IDCANCEL);
    }
}

TEST_F(DescriptorTest, ValidationStopsAtTheFirstInvalidItemButTheTextReachesTheHistory)
{
    char first[16] = "";
    char second[16] = "";
    uint8_t check = 0;
    // The order in the list is the order of validation: 120 passes with "typed", then 121 is empty
    // and gets 5119. A box that has been read enters its text in the history under its own history
    // id, so 30120 already holds "typed" although the OK fails.
    BoundDialog dialog([&] {
        return new SSChildren{new DIComboBox(120, 0, sizeof first, first, 30120),
                              new DIComboBox(121, 0, sizeof second, second, 30121), new DICheckBox(&check, 111)};
    });
    dialog.show();
    Control<QComboBox>(&dialog, 120)->setEditText("typed");
    Control<QCheckBox>(&dialog, 111)->setChecked(true);
    dialog.accept();
    // The second combo box refuses; the check box after it is not read, nothing is stored.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages_.Ids(), std::vector<uint32_t>{5119});
    EXPECT_EQ(dialog.focusWidget(), Control<QComboBox>(&dialog, 121));
    EXPECT_EQ(check, 0);
    EXPECT_STREQ(first, "");
    ASSERT_NE(TheInputHistory().GetText(30120, 0), nullptr);
    EXPECT_STREQ(TheInputHistory().GetText(30120, 0), "typed");
    dialog.done(IDCANCEL);
}

TEST_F(DescriptorTest, StoredComboTextIsCutToItsField)
{
    // The size of 6 includes the terminating zero, which leaves 5 characters. The edit field is
    // limited to 5, and once that limit is lifted the store itself has to cut "a much longer text"
    // to "a muc".
    char text[6] = "abc";
    BoundDialog dialog([&] { return new SSChildren{new DIComboBox(120, DIComboBox::StoreText, sizeof text, text, 30120)}; });
    dialog.show();
    auto* combo = Control<QComboBox>(&dialog, 120);
    EXPECT_EQ(combo->lineEdit()->maxLength(), 5);
    // A text longer than the limit (set around the limit) must not overrun the field.
    combo->lineEdit()->setMaxLength(1000);
    combo->setEditText("a much longer text");
    dialog.accept();
    EXPECT_STREQ(text, "a muc");
}

TEST_F(DescriptorTest, EditAndListExchangeTheirData)
{
    // These two descriptors carry their data themselves instead of pointing at a variable. It is
    // filled in before the dialog is shown and fetched by id after OK. The size 8 of the edit
    // field again counts the zero, so 7 characters can be typed.
    auto* edit = new DIEdit(130, 8);
    auto* list = new DIListBox(140);
    edit->SetText("start");
    list->data.AddString("one");
    list->data.AddString("two", true);
    BoundDialog dialog([&] { return new SSChildren{edit, list}; });
    dialog.show();
    EXPECT_EQ(Control<QLineEdit>(&dialog, 130)->text().toStdString(), "start");
    EXPECT_EQ(Control<QLineEdit>(&dialog, 130)->maxLength(), 7);
    EXPECT_EQ(Control<QListWidget>(&dialog, 140)->currentRow(), 1);
    Control<QLineEdit>(&dialog, 130)->setText("typed");
    Control<QListWidget>(&dialog, 140)->setCurrentRow(0);
    // ReadItemText gives the typed text before OK, whereas GetItemData is asked only after accept,
    // when the descriptors have taken over the values.
    EXPECT_EQ(dialog.ReadItemText(130), "typed");
    dialog.accept();
    EXPECT_STREQ(static_cast<const char*>(dialog.GetItemData(130)), "typed");
    // GetItemData returns an untyped pointer, and the cast must match the descriptor behind the
    // id: characters for the edit field, ListBoxData for the list. An id without a descriptor,
    // such as 999, gives null.
    auto* data = static_cast<ListBoxData*>(dialog.GetItemData(140));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSelString(), "one");
    EXPECT_EQ(dialog.GetItemData(999), nullptr);
}

// The dialog hears of a new row while the list is still moving to it: a handler that reads the
// list's data gets the row just chosen, by a click as by the arrow keys.
TEST_F(DescriptorTest, AListsChangeHandlerReadsTheRowJustChosen)
{
    class ChoiceDialog : public BoundDialog {
    public:
        using BoundDialog::BoundDialog;
        // Must be set before the dialog is shown, because Find dereferences it on a change of
        // selection. The inherited constructor takes the factory alone, so the test assigns it
        // afterwards.
        DIListBox* list = nullptr;
        std::vector<int> seen;

    protected:
        bool Find(uint32_t id, uint32_t notifyCode) override
        {
            if (id == 140 && notifyCode == LBN_SELCHANGE) {
                // GetData brings the control's present selection into list->data; the index is
                // read only after that.
                list->GetData();
                seen.push_back(list->data.GetSelIndex());
            }
            return BoundDialog::Find(id, notifyCode);
        }
    };
    auto* list = new DIListBox(140);
    // Row 0, "one", starts out selected, so the first click, on row 2, is a real change of row.
    for (const char* row : {"one", "two", "three", "four"})
        list->data.AddString(row, std::strcmp(row, "one") == 0);
    ChoiceDialog dialog([&] { return new SSChildren{list}; });
    dialog.list = list;
    dialog.show();
    auto* box = Control<QListWidget>(&dialog, 140);
    for (int row : {2, 0, 3, 1}) {
        // visualItemRect works in viewport coordinates, so the clicks go to the viewport and not
        // to the list itself. The assertion catches a list too small to show the row, where a
        // click would miss it.
        const QPoint at = box->visualItemRect(box->item(row)).center();
        ASSERT_TRUE(box->viewport()->rect().contains(at)) << row;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
    }
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Up);
    // The four clicks give 2, 0, 3 and 1, then Down moves from 1 to 2 and Up back to 1. With
    // exactly six entries, the selection made while the dialog was being shown has not been
    // reported.
    EXPECT_EQ(dialog.seen, (std::vector<int>{2, 0, 3, 1, 2, 1}));
    dialog.accept();
    EXPECT_EQ(list->data.GetSelString(), "two");
}

TEST(DependencyRules, EarlierDisableWinsAndModeOneInverts)
{
    // A rule names the ids it controls, the id whose state it asks for, and a mode: the first
    // enables 7 and 8 while 1 is on, the second enables 8 and 9 while 2 is off. With both off, the
    // first rule disables 8, and the second skips it and enables only 9. With both on, 8 is first
    // enabled and then disabled, so the later call decides.
    std::vector<DepItem> rules = {{{7, 8}, 1, 0}, {{8, 9}, 2, 1}};
    struct Row {
        bool one, two;
        std::vector<std::pair<uint32_t, bool>> expected;
    };
    const Row rows[] = {
        {false, false, {{7, false}, {8, false}, {9, true}}},
        {true, false, {{7, true}, {8, true}, {8, true}, {9, true}}},
        {true, true, {{7, true}, {8, true}, {8, false}, {9, false}}},
        {false, true, {{7, false}, {8, false}, {9, false}}},
    };
    for (const Row& row : rows) {
        // The calls are kept in order and with repeats, so an id skipped by the second rule
        // differs from one that is set twice.
        std::vector<std::pair<uint32_t, bool>> calls;
        ApplyDependencyRules(
            rules, [&](uint32_t id) { return id == 1 ? row.one : row.two; },
            [&](uint32_t id, bool on) { calls.emplace_back(id, on); });
        EXPECT_EQ(calls, row.expected);
    }
}

TEST_F(DescriptorTest, DependenciesFollowClicks)
{
    uint8_t a = 0;
    uint8_t b = 1;
    BoundDialog dialog([&] { return new SSChildren{new DICheckBox(&a, 111), new DICheckBox(&b, 110)}; });
    // 130 follows 111 checked; 120 is enabled while 110 is not checked; 121 needs both.
    dialog.AddDependency(111, 0, {130, 121, 0});
    dialog.AddDependency(110, 1, {120, 121, 0});
    dialog.show();
    // 111 starts unchecked and 110 checked, so neither rule allows its ids. All three controls are
    // already disabled on show, before any click.
    EXPECT_FALSE(Control(&dialog, 130)->isEnabled());
    EXPECT_FALSE(Control(&dialog, 120)->isEnabled());
    EXPECT_FALSE(Control(&dialog, 121)->isEnabled());
    Control<QCheckBox>(&dialog, 111)->click();
    EXPECT_TRUE(Control(&dialog, 130)->isEnabled());
    EXPECT_FALSE(Control(&dialog, 121)->isEnabled()); // the second rule disables it
    // setCheckState sends no clicked signal in Qt. The two clicks on 111 supply clicks and leave
    // it checked as before, so both conditions hold when the rules are applied.
    Control<QCheckBox>(&dialog, 110)->setCheckState(Qt::Unchecked);
    Control<QCheckBox>(&dialog, 111)->click();
    Control<QCheckBox>(&dialog, 111)->click();
    EXPECT_TRUE(Control(&dialog, 120)->isEnabled());
    EXPECT_TRUE(Control(&dialog, 121)->isEnabled());
    EXPECT_EQ(dialog.lastClickedId, 111u);
}

TEST_F(DescriptorTest, ItemHelpersByIdAndColours)
{
    // The dialog has controls but no descriptors. The helpers that work by id must still reach the
    // controls, while FindItem and GetComboBox, which look for a descriptor, give null and
    // GetComboValue gives 0.
    BoundDialog dialog([] { return new SSChildren{}; });
    dialog.show();
    dialog.SetItemText(130, "%s=%u", "count", 5u);
    EXPECT_EQ(dialog.GetItemText(130), "count=5");
    dialog.ReplaceInItemText(130, "count", "n");
    EXPECT_EQ(dialog.GetItemText(130), "n=5");
    dialog.CheckItem(111);
    EXPECT_EQ(dialog.IsItemChecked(111), 1u);
    Control<QCheckBox>(&dialog, 110)->setCheckState(Qt::PartiallyChecked);
    // The result is a state and not a yes or no: 0 is unchecked, 1 checked and 2 partially
    // checked, so a plain truth test would take 2 for checked.
    EXPECT_EQ(dialog.IsItemChecked(110), 2u);
    dialog.CheckItem(101);
    dialog.UncheckItems({101, 111});
    EXPECT_EQ(dialog.IsItemChecked(101), 0u);
    EXPECT_EQ(dialog.IsItemChecked(111), 0u);
    const uint32_t ids[] = {120, 121, 0};
    dialog.DisableItemList(ids);
    EXPECT_FALSE(Control(&dialog, 121)->isEnabled());
    dialog.EnableItems({120});
    EXPECT_TRUE(Control(&dialog, 120)->isEnabled());
    dialog.SetItemColor(130, 0x0000FF);
    dialog.SetItemColor(130, 0x00FF00);
    // A second colour for the same id replaces the first and adds no entry.
    ASSERT_EQ(dialog.colors.size(), 1u);
    EXPECT_EQ(dialog.colors[0].color, 0x00FF00u);
    EXPECT_EQ(dialog.FindItem(130), nullptr);
    EXPECT_EQ(dialog.GetComboBox(120), nullptr);
    EXPECT_EQ(dialog.GetComboValue(120), 0u);
}

} // namespace

// A history field takes what was typed: completing "P" to an older "P1=0x44" (an assignment)
// or "WF" to "WF2" would act on a text the operator never entered.
TEST_F(DescriptorTest, AHistoryFieldKeepsWhatWasTypedWithoutCompletion)
{
    TheInputHistory().Clear();
    for (const char* t : {"WF2", "P1=0x44"})
        TheInputHistory().Add(new HistoryItem(t), 30120);
    // Each text is the beginning of a history entry, "p1" only when case is ignored, so a
    // completer that ignores case would lengthen any of them.
    for (const char* typed : {"P", "WF", "p1"}) {
        char text[32] = "";
        BoundDialog dialog([&] { return new SSChildren{new DIComboBox(120, DIComboBox::StoreText, sizeof text, text, 30120)}; });
        dialog.show();
        // The edit field can hold the keyboard focus only in an active window, so the test waits
        // for that before it sets the focus and types.
        ASSERT_TRUE(WaitActive(&dialog));
        auto* combo = Control<QComboBox>(&dialog, 120);
        // A lower bound, because an accepted round adds its own text to the history under 30120
        // and the list grows from round to round.
        ASSERT_GE(combo->count(), 2) << "the list offers the history";
        QLineEdit* edit = combo->lineEdit();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->text().toStdString(), typed);
        Control<QPushButton>(&dialog, 1)->click();
        EXPECT_STREQ(text, typed);
    }
    TheInputHistory().Clear();
}
