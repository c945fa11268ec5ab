// The wait box's lines and geometry, and the box itself on the message box's template.
#include "frame/messages/WaitBox.h"

#include "frame/messages/ErrorBox.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(WaitBoxTest, LinesAndGeometry)
{
    EXPECT_EQ(WaitBoxLines("a\r\nbb\r\r\nccc"), (std::vector<std::string>{"a", "bb", "ccc"}));
    EXPECT_EQ(WaitBoxLines("one"), (std::vector<std::string>{"one"}));
    const WaitBoxGeometry g = LayoutWaitBox({100, 300, 50}, 10, 400);
    // Lines are counted at most three quarters of the screen wide.
    EXPECT_EQ(g.textWidth, 300);
    EXPECT_EQ(g.textHeight, 30);
    EXPECT_EQ(g.clientWidth, 300 + 40 + 64);
    EXPECT_EQ(g.clientHeight, 30 + 40);
    EXPECT_EQ(g.textX, 84);
    EXPECT_EQ(g.frameX, 74);
    EXPECT_EQ(g.frameWidth, 320);
    EXPECT_EQ(LayoutWaitBox({900}, 10, 400).textWidth, 300);
}

TEST(WaitBoxTest, ThreeLinesSizeTheBoxAndItsControls)
{
    WaitBox box("Loading\r\nthe second line\r\r\nthird", 21664);
    ASSERT_TRUE(box.TemplateFound());
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.windowTitle(), "Please wait...");
    QLabel* text = box.TextControl();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Loading\nthe second line\nthird");
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    const QFontMetrics fm(text->font());
    const WaitBoxGeometry& g = box.Geometry();
    EXPECT_EQ(g.textHeight, 3 * fm.height());
    EXPECT_EQ(g.textWidth, fm.horizontalAdvance("the second line"));
    EXPECT_EQ(box.size(), QSize(g.clientWidth, g.clientHeight));
    EXPECT_EQ(text->geometry(), QRect(g.textX, g.textY, g.textWidth, g.textHeight));
    EXPECT_EQ(box.Item(WaitBox::IdFrame)->geometry(), QRect(g.frameX, g.frameY, g.frameWidth, g.frameHeight));
    EXPECT_EQ(box.Item(WaitBox::IdBackground)->geometry(), QRect(64, 0, g.clientWidth - 64, g.clientHeight));

    box.show();
    EXPECT_TRUE(box.isVisible());
    // The template's buttons are the message box's; the wait box shows none.
    EXPECT_FALSE(box.Item(kIdOk)->isVisible());
    EXPECT_FALSE(box.Item(kIdHelp)->isVisible());
    box.reject();
    EXPECT_FALSE(box.isVisible());
}

TEST(WaitBoxTest, SharesTheMessageBoxTemplate)
{
    // With no layout yet, the box registers the message box's.
    UnregisterDialogLayout(kErrorBoxTemplate);
    {
        WaitBox box("x", 21664);
        EXPECT_TRUE(box.TemplateFound());
        EXPECT_EQ(box.templateId, kErrorBoxTemplate);
        ErrorBox message("y", "Error", 102);
        EXPECT_TRUE(message.TemplateFound());
        EXPECT_NE(message.CloseButton(), nullptr);
    }

    // A layout already there is used as it stands, never replaced.
    RegisterDialogLayout(kErrorBoxTemplate, [](QWidget* target) {
        auto* marker = new QLabel(target);
        marker->setObjectName("marker");
        SetControlId(new QLabel(target), WaitBox::IdText);
    });
    {
        WaitBox box("x", 21664);
        EXPECT_NE(box.findChild<QLabel*>("marker"), nullptr);
        WaitBox again("x", 21664);
        EXPECT_NE(again.findChild<QLabel*>("marker"), nullptr);
    }
    RegisterErrorBoxLayout();
}
