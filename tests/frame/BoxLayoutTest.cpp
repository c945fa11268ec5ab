// The message box and list box layouts, worked through by hand.
#include "frame/messages/BoxLayout.h"

#include <gtest/gtest.h>

TEST(BoxLayoutTest, ErrorBoxOfAOneWordMessage)
{
    ErrorBoxMetrics m;
    m.lineHeight = 16;
    m.buttonWidth = 75;
    m.buttonHeight = 23;
    m.screenWidth = 1200;
    m.screenHeight = 900;
    m.textWidth = 40; // below two button widths: widened
    m.textHeight = 16;
    ErrorBoxLayout l = LayoutErrorBox(m);
    EXPECT_EQ(ErrorBoxWrapWidth(1200), 800);
    EXPECT_EQ(l.clientWidth, 278);
    EXPECT_EQ(l.clientHeight, 135);
    EXPECT_EQ(l.text, (BoxRect{96, 32, 150, 16}));
    EXPECT_EQ(l.frame, (BoxRect{80, 16, 182, 48}));
    EXPECT_EQ(l.area, (BoxRect{64, 2, 212, 131}));
    EXPECT_EQ(l.close, (BoxRect{84, 88, 75, 23}));
    EXPECT_EQ(l.help, (BoxRect{179, 88, 75, 23}));
    EXPECT_EQ(l.window, (BoxRect{461, 382, 278, 135}));
    EXPECT_EQ(l.iconY, 51);

    m.frameWidth = 10;
    m.frameHeight = 30;
    EXPECT_EQ(LayoutErrorBox(m).window, (BoxRect{456, 367, 288, 165}));
}

TEST(BoxLayoutTest, SimpleListHeightAndWidthLimits)
{
    SimpleListMetrics m;
    m.screenWidth = 800;
    m.screenHeight = 600;
    m.buttonWidth = 75;
    m.buttonHeight = 23;
    m.lineHeight = 15;
    m.itemCount = 2;
    m.widestText = 50;
    m.scrollBarWidth = 16;
    m.listFrameWidth = 4;
    m.listFrameHeight = 4;
    SimpleListLayout l = LayoutSimpleList(m);
    // Two items still get four lines; a narrow text gets four button widths less 20.
    EXPECT_EQ(l.list, (BoxRect{10, 10, 280 + 16 + 4 + 4, 60 + 4}));
    EXPECT_EQ(l.clientWidth, 324);
    EXPECT_EQ(l.clientHeight, 64 + 23 + 30);
    const int g = (324 - 225) / 4;
    EXPECT_EQ(l.ok, (BoxRect{g, 84, 75, 23}));
    EXPECT_EQ(l.cancel, (BoxRect{2 * g + 75, 84, 75, 23}));
    EXPECT_EQ(l.help, (BoxRect{3 * g + 150, 84, 75, 23}));

    // Many long items: at most half the screen high, three quarters wide.
    m.itemCount = 1000;
    m.widestText = 5000;
    l = LayoutSimpleList(m);
    EXPECT_EQ(l.list.height, 300 - 23 - 30 + 4);
    EXPECT_EQ(l.list.width, 600 - 20 + 16 + 4 + 4);
}
