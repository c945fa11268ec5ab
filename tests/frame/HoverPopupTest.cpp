// Where the hover popup opens.
#include "frame/window/HoverPopup.h"

#include <gtest/gtest.h>

TEST(HoverPopupTest, PopupsOpenAboveTheCursorAndStayOnTheScreen)
{
    struct Case {
        int x, y, w, h;
        PopupPlace want;
    };
    const Case cases[] = {
        {100, 100, 50, 20, {100, 80}}, // above the cursor
        {0, 0, 50, 20, {0, 0}},        // top-left corner: from the top edge
        {1000, 100, 50, 20, {974, 80}},
        {10, 100, 2000, 20, {0, 80}}, // wider than the screen
    };
    for (const Case& c : cases) {
        PopupPlace p = HoverPopupPlace(c.x, c.y, c.w, c.h, 1024, 768);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
    }
}
