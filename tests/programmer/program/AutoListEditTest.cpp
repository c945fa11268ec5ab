// The auto-programming list editor and the check-boxes editor, on the offscreen platform.
#include "ProgramFixture.h"

#include "frame/dialog/ControlIds.h"
#include "programmer/KernelData.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/DlgCheckBoxes.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/FunctionTree.h"
#include "programmer/program/OptionList.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the two dialogs with mouse events on their real controls and compares what they show with
// the data behind them. The list editor works directly on AutoList(): a button press changes it at
// once, and closing the dialog neither applies nor undoes anything. The check-boxes editor is the
// opposite, since it writes the option's value only on OK. The device must be selected and its
// function tree built before the list editor is created, because its tree shows those functions.
void Click(SDialog& d, uint32_t id)
{
    auto* button = qobject_cast<QPushButton*>(d.Item(id));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

class EditAuto : public ProgramFixture {
protected:
    // The device selected and its function tree built, as the Program page has it when its
    // "Edit Auto..." button is pressed.
    void SelectDevice(const char* device)
    {
        Select(device);
        BuildFunctionTree(FunctionTreeRoot());
    }
    // The texts the dialog shows, as opposed to AutoList(), which holds the function items; the
    // tests look at both to see that they agree.
    std::vector<std::string> Entries(DlgEditAuto& d)
    {
        std::vector<std::string> v;
        for (int i = 0; i < d.List()->count(); ++i)
            v.push_back(d.List()->item(i)->text().toStdString());
        return v;
    }
    // The first top-level entry with children, or null when the device has only plain functions.
    QTreeWidgetItem* Group(DlgEditAuto& d)
    {
        for (int i = 0; i < d.Tree()->topLevelItemCount(); ++i)
            if (d.Tree()->topLevelItem(i)->childCount() > 0)
                return d.Tree()->topLevelItem(i);
        return nullptr;
    }
    // As the mouse does it: press and release, then the double-click and its release.
    void DoubleClick(QAbstractItemView* view, const QRect& rect)
    {
        const QPoint at = rect.center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        // An item scrolled out of view has no place in the viewport to click on, so it is brought
        // into view before its rectangle is taken.
        tree->scrollToItem(item);
        DoubleClick(tree, tree->visualItemRect(item));
    }
    void DoubleClick(QListWidget* list, int row) { DoubleClick(list, list->visualItemRect(list->item(row))); }
};

TEST_F(EditAuto, TheDialogStandsOnItsTemplate)
{
    SelectDevice("Atmel^AT89C51");
    DlgEditAuto d;
    ASSERT_TRUE(d.TemplateFound());
    EXPECT_EQ(d.windowTitle(), "Edit Auto Programming Functions list");
    bool caption = false;
    for (QLabel* label : d.findChildren<QLabel*>())
        caption = caption || label->text() == "Selected functions";
    EXPECT_TRUE(caption);
    const std::pair<uint32_t, const char*> buttons[] = {{DlgEditAuto::IdAdd, "<< Add"},
                                                        {DlgEditAuto::IdRemove, "Remove  >>"},
                                                        {DlgEditAuto::IdDone, "&Done"},
                                                        {DlgEditAuto::IdDefaults, "&Restore defaults"},
                                                        {kIdHelp, "&Help"}};
    for (auto [id, text] : buttons) {
        auto* button = qobject_cast<QPushButton*>(d.Item(id));
        ASSERT_NE(button, nullptr) << id;
        // The text includes the '&' that marks the shortcut letter, so the expected strings carry
        // it too.
        EXPECT_EQ(button->text(), text);
    }
    EXPECT_EQ(d.Item(DlgEditAuto::IdTree), d.Tree());
    EXPECT_EQ(d.Item(DlgEditAuto::IdList), d.List());
    d.show();
    EXPECT_EQ(d.Tree()->currentItem(), d.Tree()->topLevelItem(0)) << "the first function is selected";
    EXPECT_EQ(static_cast<int>(Entries(d).size()), static_cast<int>(AutoList().size()));
}

TEST_F(EditAuto, AddInsertsAfterTheSelectionAndRefusesGroups)
{
    SelectDevice("Atmel^AT89C51");
    // Emptied before the dialog is created, so that it opens without rows and Remove starts
    // disabled.
    AutoList().clear();
    DlgEditAuto d;
    d.show();
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    d.Tree()->setCurrentItem(d.Tree()->topLevelItem(0));
    Click(d, DlgEditAuto::IdAdd);
    ASSERT_EQ(AutoList().size(), 1u);
    EXPECT_EQ(d.List()->currentRow(), 0);
    EXPECT_TRUE(d.RemoveButton()->isEnabled());

    // The defaults replace the list: the one function added above is gone and four remain, not
    // five.
    Click(d, DlgEditAuto::IdDefaults);
    ASSERT_EQ(AutoList().size(), 4u) << "erase, blank check, program, verify";
    EXPECT_EQ(d.List()->currentRow(), 0);
    // With row 1 selected the new entry goes to index 2 and becomes the selected row, so repeated
    // adding keeps the order of the clicks.
    d.List()->setCurrentRow(1);
    d.Tree()->setCurrentItem(d.Tree()->topLevelItem(4)); // read
    Click(d, DlgEditAuto::IdAdd);
    EXPECT_EQ(d.List()->currentRow(), 2);
    EXPECT_EQ(AutoList()[2], First(FunRead));

    // A double click on a function adds it the same way.
    d.List()->setCurrentRow(0);
    // Five entries before this, with row 0 selected, so the new one lands at index 1 and makes
    // six.
    DoubleClick(d.Tree(), d.Tree()->topLevelItem(4));
    ASSERT_EQ(AutoList().size(), 6u);
    EXPECT_EQ(AutoList()[1], First(FunRead));
    EXPECT_EQ(d.List()->currentRow(), 1);

    // A group would be skipped by the run without a word: it is not taken. Its double click
    // stays the tree's own.
    QTreeWidgetItem* group = Group(d);
    ASSERT_NE(group, nullptr);
    d.Tree()->setCurrentItem(group);
    Click(d, DlgEditAuto::IdAdd);
    EXPECT_EQ(AutoList().size(), 6u);
    EXPECT_NE(Boxes().find("A group of functions cannot be run"), std::string::npos) << Boxes();
    // The tree's own reaction to a double click is to fold an open group. The group has to be open
    // first, so that finding it folded afterwards proves the click got through.
    ASSERT_TRUE(group->isExpanded());
    DoubleClick(d.Tree(), group);
    EXPECT_EQ(AutoList().size(), 6u);
    EXPECT_FALSE(group->isExpanded());

    // A function inside the group shows its path.
    group->setExpanded(true);
    d.Tree()->setCurrentItem(group->child(0));
    // Row 5 is the last of the six, so the new entry goes to the end, where back() finds it.
    d.List()->setCurrentRow(5);
    Click(d, DlgEditAuto::IdAdd);
    EXPECT_EQ(Entries(d).back(), group->text(0).toStdString() + ":  " + group->child(0)->text(0).toStdString());
}

TEST_F(EditAuto, RemoveRestoreDefaultsAndDone)
{
    SelectDevice("AMD^AM27C256");
    DlgEditAuto d;
    d.show();
    ASSERT_EQ(AutoList().size(), 3u);
    d.List()->setCurrentRow(0);
    Click(d, DlgEditAuto::IdRemove);
    EXPECT_EQ(AutoList().size(), 2u);
    // A double click on a list row removes it, the counterpart of the one in the tree.
    DoubleClick(d.List(), 1);
    EXPECT_EQ(AutoList().size(), 1u);
    EXPECT_EQ(Entries(d).size(), 1u);
    AutoList().clear();
    // The list was emptied without the dialog knowing; FillList brings the rows and the Remove
    // button into line with it.
    d.FillList();
    // Called directly, because the disabled button would swallow a mouse click and the handler's
    // own check for an empty list would go untested.
    d.CmRemove();
    EXPECT_TRUE(AutoList().empty());
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    // A kind the device lacks (erase) is skipped.
    Selection().defaultAutoList[0] = FunErase;
    // Erase is missing on this device and FunNone names no function, so of the three slots only
    // verify reaches the list.
    Selection().defaultAutoList[1] = FunVerify;
    Selection().defaultAutoList[2] = FunNone;
    Click(d, DlgEditAuto::IdDefaults);
    ASSERT_EQ(AutoList().size(), 1u);
    EXPECT_EQ(AutoList()[0], First(FunVerify));

    // Done closes as Cancel does; the changes are already in the list.
    Click(d, DlgEditAuto::IdDone);
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(d.result(), IDCANCEL);
    EXPECT_EQ(AutoList().size(), 1u);
}

TEST_F(EditAuto, CheckBoxesKeepTheBitsTheyDoNotShow)
{
    // The arguments are the former value, the boxes' bits and the number of boxes. Five boxes
    // cover the mask 0x1F: 0xFFFFFF00 keeps its upper 27 bits and takes 0x15 from the boxes,
    // giving 0xFFFFFF15.
    EXPECT_EQ(CheckBoxesValue(0xFFFFFF00u, 0x15u, 5), 0xFFFFFF15u);
    EXPECT_EQ(CheckBoxesValue(0xA5u, 0xFFu, 0), 0xA5u) << "no boxes: nothing changes";
    // The full width is a case of its own, because shifting a 32-bit value by 32 to build the mask
    // is undefined in C++.
    EXPECT_EQ(CheckBoxesValue(0u, 0xFFFFFFFFu, 32), 0xFFFFFFFFu);

    Select("Atmel^AT89C51");
    CheckBoxesOption* option = nullptr;
    for (ProgOption* o = Selection().driver->options.value; o; o = o->next.value)
        if (KindOf(o) == OptCheckBoxes)
            option = static_cast<CheckBoxesOption*>(o);
    ASSERT_NE(option, nullptr);
    const int bits = option->bits.value;
    ASSERT_EQ(bits, 3);
    // The high bits 0xF0000000 belong to no box and must survive. With three boxes, checking all
    // turns 0xF0000002 into 0xF0000007 and unchecking all turns 0xF0000005 into 0xF0000000. Cancel
    // drops the change, and with no boxes even "check all" followed by OK leaves 0xA50 alone.
    const struct Case {
        int bits;
        unsigned long former;
        uint32_t command; // 0: no command before the closing button
        uint32_t closing;
        unsigned long expected;
    } cases[] = {
        {3, 0xF0000002u, DlgCheckBoxes::IdCheckAll, kIdOk, 0xF0000007u},
        {3, 0xF0000005u, DlgCheckBoxes::IdUncheckAll, kIdOk, 0xF0000000u},
        {3, 0xF0000005u, 0, kIdOk, 0xF0000005u},
        {3, 0xF0000005u, DlgCheckBoxes::IdCheckAll, kIdCancel, 0xF0000005u},
        {0, 0x00000A50u, DlgCheckBoxes::IdCheckAll, kIdOk, 0x00000A50u},
    };
    for (const Case& c : cases) {
        // Set before the dialog is created, which takes its boxes from the option.
        option->bits.value = c.bits;
        option->value.value = c.former;
        DlgCheckBoxes d(option);
        ASSERT_TRUE(d.TemplateFound());
        d.show();
        EXPECT_EQ(d.windowTitle().toStdString(), OptionName(option));
        // All 32 boxes exist whatever the option's count is; those beyond it are hidden but still
        // carry their bit of the former value.
        for (int b = 0; b < 32; ++b) {
            QCheckBox* box = d.Box(b);
            ASSERT_NE(box, nullptr) << b;
            EXPECT_EQ(box->isVisible(), b < c.bits) << b;
            EXPECT_EQ(box->isChecked(), ((c.former >> b) & 1u) != 0) << b;
            if (b < c.bits) {
                char text[256] = "";
                // The label is asked from the driver library for each bit, so the test holds no
                // texts of its own.
                ZML::CheckBoxesOption__GetString(option, b, text, sizeof text);
                EXPECT_EQ(box->text().toStdString(), text) << b;
            }
        }
        if (c.command)
            Click(d, c.command);
        Click(d, c.closing);
        EXPECT_TRUE(d.isHidden());
        EXPECT_EQ(d.result(), c.closing == kIdOk ? IDOK : IDCANCEL);
        EXPECT_EQ(option->value.value, c.expected) << c.bits << " " << c.command << " " << c.closing;
    }
    // The rows changed the count in the driver's own option, so the one read at the start is put
    // back.
    option->bits.value = bits;
}

} // namespace
