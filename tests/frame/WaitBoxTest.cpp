// The wait box's lines and geometry.
#include "frame/WaitBox.h"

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
