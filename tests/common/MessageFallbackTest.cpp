/*
 * Checks that without a handler DoMessage formats string-table or literal text to stderr, a line
 * per message; with Language 0 the part before '|' is used.
 */
#include "common/LangText.h"
#include "common/Message.h"

#include <gtest/gtest.h>

TEST(MessageFallback, StringIdsResolveThroughTheStringTable)
{
    SetMessageHandler(nullptr);
    uint8_t saved = Language;
    Language = 0;
    testing::internal::CaptureStderr();
    DoMessage("m", 5229u, "a.hex");
    DoMessage("hm", 7u, 6448u, 12u);
    DoMessage("s", "Text %d|Russian", 3);
    DoMessage("m", 6497u);
    std::string out = testing::internal::GetCapturedStderr();
    Language = saved;
    EXPECT_EQ(out, "Unable to open file: 'a.hex'\n12: Unknown\nText 3\n\n");
}
