// The driver message dialog on the offscreen platform: captioned buttons only, Enter answers 0,
// Esc and Close leave it open, a message without captions still has a way out.
#include "programmer/DrvMsgDlg.h"

#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(DrvMsgDlg, CaptionedButtonsStayAndTheRestGo)
{
    struct Case {
        size_t captions;
        int buttons;
    } cases[] = {{3, 3}, {8, 8}, {11, 8}, {0, 1}};
    for (const Case& c : cases) {
        DrvMsgDlg dialog(nullptr, "Driver", "Insert the device.");
        for (size_t i = 0; i < c.captions; ++i)
            dialog.captions.push_back("Button " + std::to_string(i));
        dialog.SetupWindow();
        EXPECT_EQ(dialog.windowTitle(), "Driver");
        EXPECT_EQ(dialog.MessageLabel()->text(), "Insert the device.");
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), c.buttons + 1) << "and Help";
        QPushButton* last = dialog.Button(c.buttons - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(dialog.Button(c.buttons), nullptr);
        for (int i = c.buttons; i < static_cast<int>(DrvMsgDlg::MaxButtons); ++i)
            EXPECT_EQ(dialog.Item(DrvMsgDlg::FirstButtonId + i), nullptr) << i;
        EXPECT_EQ(last->text(), c.captions ? QString("Button %1").arg(c.buttons - 1) : QString("OK"));
        int bottom = last->mapTo(&dialog, QPoint(0, last->height())).y();
        EXPECT_EQ(dialog.height(), bottom + 16) << c.captions;
        EXPECT_FALSE(dialog.IsAnswered());
    }
}

TEST(DrvMsgDlg, RunsOnItsOwnTemplate)
{
    UnregisterDialogLayout(DrvMsgDlg::TemplateId);
    DrvMsgDlg dialog(nullptr, "Driver", "Message");
    EXPECT_TRUE(dialog.TemplateFound()) << "the dialog registers its own layout";
    EXPECT_TRUE(HasDialogLayout(DrvMsgDlg::TemplateId));
    EXPECT_EQ(dialog.resId, uint32_t(DrvMsgDlg::TemplateId));
    EXPECT_NE(dialog.Item(kIdHelp), nullptr);
    EXPECT_NE(dialog.findChild<QGroupBox*>(), nullptr);
    ASSERT_NE(dialog.Button(0), nullptr);
    EXPECT_TRUE(dialog.Button(0)->isDefault());
    dialog.captions = {"Retry", "Abort"};
    dialog.show();
    ASSERT_TRUE(dialog.IsSetUp());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << "no Close in the title bar";
    EXPECT_EQ(dialog.Button(1)->text(), "Abort");
    ASSERT_FALSE(ActiveDialogs().empty());
    EXPECT_EQ(ActiveDialogs().back(), &dialog);
}

TEST(DrvMsgDlg, OnlyAButtonAnswers)
{
    DrvMsgDlg dialog(nullptr, "Driver", "Message");
    dialog.captions = {"Retry", "Ignore", "Abort"};
    dialog.SetupWindow();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.EvSysCommand(SC_CLOSE));
    dialog.CmCancel();
    EXPECT_TRUE(dialog.isVisible());
    // OK without a pressed button is refused as well.
    dialog.CmOk();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsAnswered());
    // Enter presses the first button even when the focus stands on another.
    dialog.Button(2)->setFocus();
    QTest::keyClick(dialog.Button(2), Qt::Key_Return);
    EXPECT_EQ(dialog.result, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.QDialog::result(), IDOK);

    DrvMsgDlg second(nullptr, "Driver", "Message");
    second.captions = {"Retry", "Ignore", "Abort"};
    second.SetupWindow();
    second.show();
    QTest::mouseClick(second.Button(2), Qt::LeftButton);
    EXPECT_EQ(second.result, 2);
    EXPECT_FALSE(second.isVisible());
}

// A closing signal ends the modal dialog with its default button, the answer of Enter, and says
// so on standard error: the driver is answered and the run the close stopped can end.
TEST(DrvMsgDlg, AClosingSignalPressesTheDefaultButton)
{
    DrvMsgDlg dialog(nullptr, "Driver", "Insert the device.");
    dialog.captions = {"Retry", "Ignore", "Abort"};
    QTimer::singleShot(50, [] { EndModalDialogs(); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.exec(), IDOK);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.result, 0);
    EXPECT_NE(said.find("Driver: Insert the device.: answered \"Retry\" for the closing signal"), std::string::npos)
        << said;
}

TEST(DrvMsgDlg, WithoutADisplayTheFirstButtonAnswers)
{
    EXPECT_EQ(RunDrvMsgDlg("Driver", "Message", {"A", "B"}), 0u);
}

} // namespace
