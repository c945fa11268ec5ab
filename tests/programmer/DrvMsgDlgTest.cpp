// The driver message dialog on the offscreen platform: captioned buttons only, Enter answers 0,
// Esc and Close leave it open, a message without captions still has a way out.
#include "programmer/DrvMsgDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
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
        EXPECT_EQ(last->text(), c.captions ? QString("Button %1").arg(c.buttons - 1) : QString("OK"));
        int bottom = last->mapTo(&dialog, QPoint(0, last->height())).y();
        EXPECT_EQ(dialog.height(), bottom + 16) << c.captions;
        EXPECT_FALSE(dialog.IsAnswered());
    }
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
    EXPECT_FALSE(dialog.IsAnswered());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result, 0);
    EXPECT_FALSE(dialog.isVisible());

    DrvMsgDlg second(nullptr, "Driver", "Message");
    second.captions = {"Retry", "Ignore", "Abort"};
    second.SetupWindow();
    second.show();
    QTest::mouseClick(second.Button(2), Qt::LeftButton);
    EXPECT_EQ(second.result, 2);
    EXPECT_FALSE(second.isVisible());
}

TEST(DrvMsgDlg, WithoutADisplayTheFirstButtonAnswers)
{
    EXPECT_EQ(RunDrvMsgDlg("Driver", "Message", {"A", "B"}), 0u);
}

} // namespace
