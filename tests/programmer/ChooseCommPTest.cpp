// The port dialog: buttons from the probe, OK, "&Demo", Cancel and Help on its template.
#include "programmer/ChooseCommP.h"

#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "platform/Presenter.h"
#include "platform/help/HelpService.h"
#include "programmer/ProgrammerSelection.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the parallel port dialog as a real widget with simulated clicks, and checks what OK, Demo
// and Cancel leave in the shared PortNumber and Programmer().demoMode. The fixture resets the
// programmer state around each test and gives two of the ports a base address. Setup, run by
// SetupWindow or by show(), turns the probe's mask and PortNumber into enabled and checked
// buttons, so both have to be set before it runs. The button clicked then decides answer and
// result, which the tests compare.
class PortDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ResetProgrammerForTests();
        Programmer().lptPortBase[0] = 0x378;
        Programmer().lptPortBase[1] = 0x278;
    }
    void TearDown() override { ResetProgrammerForTests(); }

    static QPushButton* PushButton(const ChooseCommP& dialog, uint32_t id)
    {
        return qobject_cast<QPushButton*>(dialog.Item(id));
    }
};

TEST_F(PortDialog, ButtonsFollowTheProbe)
{
    // Bit i of mask enables button i, and port is the wanted index. Mask 2 with port 0 asks for a
    // port that is not there, so button 1 is checked instead; port 7 is out of range and falls
    // back to button 0. With mask 0 nothing can be checked, written as -1.
    struct Case {
        uint16_t mask;
        uint16_t port;
        int checked;
        bool enabled[4];
    } cases[] = {
        {0, 0, -1, {false, false, false, false}},
        {1, 0, 0, {true, false, false, false}},
        {3, 1, 1, {true, true, false, false}},
        {2, 0, 1, {false, true, false, false}},
        {3, 7, 0, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        PortNumber = c.port;
        ChooseCommP dialog(c.mask);
        dialog.SetupWindow();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(dialog.PortButton(i)->isEnabled(), c.enabled[i]) << c.mask << " " << i;
            EXPECT_EQ(dialog.PortButton(i)->isChecked(), i == c.checked) << c.mask << " " << i;
        }
    }
    ChooseCommP dialog(3);
    dialog.SetupWindow();
    // The base address is shown in hexadecimal without a prefix: 0x378 gives "(378)". LPT3 got no
    // base in SetUp, so its name stands alone.
    EXPECT_EQ(dialog.PortButton(0)->text(), "LPT1 (378)");
    EXPECT_EQ(dialog.PortButton(1)->text(), "LPT2 (278)");
    EXPECT_EQ(dialog.PortButton(2)->text(), "LPT3");
}

TEST_F(PortDialog, OkAndDemoSetThePortAndTheMode)
{
    PortNumber = 0;
    ChooseCommP ok(3);
    ok.SetupWindow();
    ok.PortButton(1)->setChecked(true);
    QTest::mouseClick(PushButton(ok, kIdOk), Qt::LeftButton);
    EXPECT_EQ(ok.answer, IDOK);
    EXPECT_EQ(ok.result(), IDOK);
    EXPECT_EQ(PortNumber, 1);
    EXPECT_EQ(Programmer().demoMode, 0);

    // 5 lies outside 0 to 3 and mask 0 leaves no button checked, so there is no choice to copy:
    // Demo itself has to bring the port back to 0.
    PortNumber = 5;
    ChooseCommP demo(0);
    demo.SetupWindow();
    QTest::mouseClick(PushButton(demo, ChooseCommP::DemoId), Qt::LeftButton);
    EXPECT_EQ(demo.answer, PortDialogDemo);
    EXPECT_EQ(demo.result(), IDOK) << "Demo closes the dialog as OK does";
    EXPECT_EQ(Programmer().demoMode, 1);
    EXPECT_EQ(PortNumber, 0) << "no port checked: the port stays within LPT1-LPT4";
    EXPECT_EQ(PushButton(demo, ChooseCommP::DemoId)->text(), "&Demo");

    // Demo leads to the demonstration programmers even with a port checked.
    Programmer().demoMode = 0;
    PortNumber = 0;
    ChooseCommP checked(3);
    checked.SetupWindow();
    checked.PortButton(1)->setChecked(true);
    QTest::mouseClick(PushButton(checked, ChooseCommP::DemoId), Qt::LeftButton);
    EXPECT_EQ(checked.answer, PortDialogDemo);
    EXPECT_EQ(PortNumber, 1);
    EXPECT_EQ(Programmer().demoMode, 1);
}

TEST_F(PortDialog, RunsOnItsTemplateWithCancelAndHelp)
{
    // Dropping the layout first makes the constructor register it again; otherwise a registration
    // left by an earlier dialog would satisfy the checks.
    UnregisterDialogLayout(ChooseCommP::TemplateId);
    PortNumber = 0;
    ChooseCommP dialog(1);
    EXPECT_TRUE(dialog.TemplateFound()) << "the dialog registers its own layout";
    EXPECT_TRUE(HasDialogLayout(ChooseCommP::TemplateId));
    EXPECT_EQ(dialog.windowTitle(), "Malvik Programmer Communication");
    ASSERT_NE(dialog.PortButton(3), nullptr);
    auto* group = qobject_cast<QGroupBox*>(dialog.PortButton(0)->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Parallel Port");
    EXPECT_EQ(dialog.PortButton(3)->parentWidget(), group);

    dialog.show();
    ASSERT_TRUE(dialog.IsSetUp());
    EXPECT_TRUE(dialog.PortButton(0)->isChecked());
    ClearHelpRequests();
    PushButton(dialog, kIdHelp)->click();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, uint32_t(ChooseCommP::TemplateId));
    EXPECT_TRUE(dialog.isVisible());

    // Changed after setup, while button 0 is checked: if Cancel copied the checked button, 3 would
    // become 0.
    PortNumber = 3;
    PushButton(dialog, kIdCancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(dialog.answer, IDCANCEL);
    EXPECT_EQ(PortNumber, 3) << "Cancel leaves the port alone";
    EXPECT_EQ(Programmer().demoMode, 0);
}

TEST_F(PortDialog, WithoutADisplayTheDialogCancels)
{
    // Puts the real dialog behind the choosePort hook. The call has to come back with IDCANCEL
    // instead of waiting for a click nobody can make.
    InstallChooseCommP();
    EXPECT_EQ(ProgrammerHooks().choosePort(1), IDCANCEL);
}

} // namespace
