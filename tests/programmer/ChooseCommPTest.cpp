// The port dialog: buttons from the probe, OK and "&Demo".
#include "programmer/ChooseCommP.h"

#include "platform/Presenter.h"
#include "programmer/ProgrammerSelection.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PortDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ResetProgrammerForTests();
        Programmer().lptPortBase[0] = 0x378;
        Programmer().lptPortBase[1] = 0x278;
    }
    void TearDown() override { ResetProgrammerForTests(); }
};

TEST_F(PortDialog, ButtonsFollowTheProbe)
{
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
    QTest::mouseClick(ok.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(ok.answer, IDOK);
    EXPECT_EQ(PortNumber, 1);
    EXPECT_EQ(Programmer().demoMode, 0);

    PortNumber = 5;
    ChooseCommP demo(0);
    demo.SetupWindow();
    QTest::mouseClick(demo.findChild<QPushButton*>("509"), Qt::LeftButton);
    EXPECT_EQ(demo.answer, PortDialogDemo);
    EXPECT_EQ(Programmer().demoMode, 1);
    EXPECT_EQ(PortNumber, 0) << "no port checked: the port stays within LPT1-LPT4";
    EXPECT_EQ(demo.findChild<QPushButton*>("509")->text(), "&Demo");
}

TEST_F(PortDialog, WithoutADisplayTheDialogCancels)
{
    InstallChooseCommP();
    EXPECT_EQ(ProgrammerHooks().choosePort(1), IDCANCEL);
}

} // namespace
