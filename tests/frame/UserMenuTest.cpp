/*
 * Checks that a user menu's title comes from the first non-blank line, which must begin with three
 * slashes; the blanks after them and the line end are dropped, and a bare "///" is accepted with
 * an empty title.
 */
#include "frame/main/UserMenu.h"

#include <gtest/gtest.h>

TEST(UserMenuTest, TitleIsTheFirstTextLineAfterThreeSlashes)
{
    struct Case {
        const char* text;
        bool ok;
        const char* title;
    } cases[] = {
        {"\n\n  /// Build all\nmain(){}\n", true, "Build all"},
        {"\r\n \t\r\n///Run\r\n", true, "Run"},
        {"// comment\n/// late\n", false, ""},
        {"", false, ""},
        {"   \n", false, ""},
        {"///\n", true, ""},
    };
    for (const Case& c : cases) {
        std::string title;
        EXPECT_EQ(UserMenuTitleOf(c.text, title), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(title, c.title);
        }
    }
    std::string title;
    // The 300 characters are cut to 255 and the call still succeeds.
    ASSERT_TRUE(UserMenuTitleOf("///" + std::string(300, 'x'), title));
    EXPECT_EQ(title.size(), 255u);
}
