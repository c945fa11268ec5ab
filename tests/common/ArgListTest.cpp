/*
 * Calls plain functions through CallWithArgList, which takes an untyped function pointer and a
 * list of machine words, and checks that the words arrive in order and the return value comes back
 * in result. The target functions compute numbers that reveal a lost or misplaced word. The
 * formatter that takes its arguments as a list is checked against a small buffer.
 */
#include "common/ArgList.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

uintptr_t Three(uintptr_t a, uintptr_t b, uintptr_t c)
{
    // Each word gets its own decimal digit, so 1, 2, 3 must give 123 and a swap changes the
    // number.
    return a * 100 + b * 10 + c;
}

// Eight words: the last two travel on the stack.
uintptr_t Eight(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e, uintptr_t f, uintptr_t g,
                uintptr_t h)
{
    // Eight ones add up to 36; if word k arrived as zero, the sum would fall by k.
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
}

uintptr_t Nothing()
{
    return 7;
}

// Only the two ends of the list count: 1 and 64 give 1 * 1000 + 64 = 1064.
uintptr_t Sixtyfour(uintptr_t a0, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t a63)
{
    return a0 * 1000 + a63;
}

TEST(ArgList, CallsWithTheWordsInOrder)
{
    uintptr_t result = 0;
    const uintptr_t three[] = {1, 2, 3};
    ASSERT_TRUE(CallWithArgList(reinterpret_cast<void*>(&Three), three, result));
    EXPECT_EQ(result, 123u);
    const uintptr_t eight[] = {1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(CallWithArgList(reinterpret_cast<void*>(&Eight), eight, result));
    EXPECT_EQ(result, 36u);
    ASSERT_TRUE(CallWithArgList(reinterpret_cast<void*>(&Nothing), {}, result));
    EXPECT_EQ(result, 7u);
    std::vector<uintptr_t> many(64);
    std::iota(many.begin(), many.end(), 1);
    ASSERT_TRUE(CallWithArgList(reinterpret_cast<void*>(&Sixtyfour), many, result));
    EXPECT_EQ(result, 1064u);
}

TEST(ArgList, RefusesWhatCannotBeCalled)
{
    uintptr_t result = 5;
    // One word more than the longest list accepted above. After both refusals result must still
    // hold its 5.
    std::vector<uintptr_t> tooMany(65);
    EXPECT_FALSE(CallWithArgList(reinterpret_cast<void*>(&Nothing), tooMany, result));
    EXPECT_FALSE(CallWithArgList(nullptr, {}, result));
    EXPECT_EQ(result, 5u);
}

TEST(ArgList, SprintfUsesTheCheckedFormatterAndStaysInItsBuffer)
{
    char out[8];
    FmtArg args[] = {FmtArg(12), FmtArg("abcdef")};
    // The full text 12-abcdef has 9 characters; the buffer holds 7 and the terminator, and the
    // return value counts what was stored.
    EXPECT_EQ(SprintfArgList(out, sizeof out, "%d-%s", args), 7);
    EXPECT_STREQ(out, "12-abcd");
    // A foreign format asking for more than was given reads nothing that is not there.
    EXPECT_EQ(SprintfArgList(out, sizeof out, "%s%n%s", FmtArgs(args, 1)), 2);
    EXPECT_STREQ(out, "12");
}

} // namespace
