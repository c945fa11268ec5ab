// The auto-programming list editor and the check-boxes editor, on the offscreen platform.
#include "ProgramFixture.h"

#include "programmer/KernelData.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/DlgCheckBoxes.h"
#include "programmer/program/DlgEditAuto.h"
#include "programmer/program/OptionList.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class EditAuto : public ProgramFixture {
protected:
    std::vector<std::string> Entries(DlgEditAuto& d)
    {
        std::vector<std::string> v;
        for (int i = 0; i < d.List()->count(); ++i)
            v.push_back(d.List()->item(i)->text().toStdString());
        return v;
    }
    QTreeWidgetItem* Node(DlgEditAuto& d, const char* text)
    {
        auto found = d.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.back();
    }
};

TEST_F(EditAuto, AddInsertsAfterTheSelectionAndRefusesGroups)
{
    Select("Atmel^AT89C51");
    AutoList().clear();
    DlgEditAuto d;
    EXPECT_TRUE(d.findChild<QLabel*>() && d.findChild<QLabel*>()->text() == "Selected functions");
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    d.Tree()->setCurrentItem(d.Tree()->topLevelItem(0));
    d.CmAdd();
    ASSERT_EQ(AutoList().size(), 1u);
    EXPECT_EQ(d.List()->currentRow(), 0);
    EXPECT_TRUE(d.RemoveButton()->isEnabled());

    d.CmDefaults();
    ASSERT_EQ(AutoList().size(), 4u) << "erase, blank check, program, verify";
    d.List()->setCurrentRow(1);
    d.Tree()->setCurrentItem(d.Tree()->topLevelItem(4)); // read
    d.CmAdd();
    EXPECT_EQ(d.List()->currentRow(), 2);
    EXPECT_EQ(AutoList()[2], First(FunRead));

    // A group would be skipped by the run without a word: it is not taken.
    QTreeWidgetItem* group = nullptr;
    for (int i = 0; i < d.Tree()->topLevelItemCount(); ++i)
        if (d.Tree()->topLevelItem(i)->childCount() > 0)
            group = d.Tree()->topLevelItem(i);
    ASSERT_NE(group, nullptr);
    d.Tree()->setCurrentItem(group);
    d.CmAdd();
    EXPECT_EQ(AutoList().size(), 5u);
    EXPECT_NE(Boxes().find("A group of functions cannot be run"), std::string::npos) << Boxes();

    // A function inside the group shows its path.
    d.Tree()->setCurrentItem(group->child(0));
    d.List()->setCurrentRow(4);
    d.CmAdd();
    EXPECT_EQ(Entries(d).back(), group->text(0).toStdString() + ":  " + group->child(0)->text(0).toStdString());
}

TEST_F(EditAuto, RemoveAndRestoreDefaults)
{
    Select("AMD^AM27C256");
    DlgEditAuto d;
    ASSERT_EQ(AutoList().size(), 3u);
    d.List()->setCurrentRow(0);
    d.CmRemove();
    EXPECT_EQ(AutoList().size(), 2u);
    AutoList().clear();
    d.FillList();
    d.CmRemove();
    EXPECT_TRUE(AutoList().empty());
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    // A kind the device lacks (erase) is skipped.
    Selection().defaultAutoList[0] = FunErase;
    Selection().defaultAutoList[1] = FunVerify;
    Selection().defaultAutoList[2] = FunNone;
    d.CmDefaults();
    ASSERT_EQ(AutoList().size(), 1u);
    EXPECT_EQ(AutoList()[0], First(FunVerify));
}

TEST_F(EditAuto, CheckBoxesKeepTheBitsTheyDoNotShow)
{
    EXPECT_EQ(CheckBoxesValue(0xFFFFFF00u, 0x15u, 5), 0xFFFFFF15u);
    EXPECT_EQ(CheckBoxesValue(0xA5u, 0xFFu, 0), 0xA5u) << "no boxes: nothing changes";
    EXPECT_EQ(CheckBoxesValue(0u, 0xFFFFFFFFu, 32), 0xFFFFFFFFu);

    Select("Atmel^AT89C51");
    CheckBoxesOption* option = nullptr;
    for (ProgOption* o = Selection().driver->options.value; o; o = o->next.value)
        if (KindOf(o) == OptCheckBoxes)
            option = static_cast<CheckBoxesOption*>(o);
    ASSERT_NE(option, nullptr);
    option->value.value = 0xF0000000u;
    DlgCheckBoxes d(option);
    EXPECT_FALSE(d.Box(0)->text().isEmpty());
    EXPECT_TRUE(d.Box(3)->isHidden()) << "three bits, three boxes";
    d.CheckAll(true);
    d.CmOk();
    EXPECT_EQ(option->value.value, 0xF0000007u);
}

} // namespace
