/*
 * Checks the text buffer class, the comparable string objects and SplitString. A capturing message
 * handler is installed around each test, so a reported overrun or cut becomes a record in g_shown
 * that the test can count and read. Since a damaged guard is reported only when the buffer is
 * released, the guard tests end the object's scope or reassign it before looking at the records.
 * Split results are copied to plain strings and compared as whole lists, order included.
 */
#include "common/Message.h"
#include "common/Str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string flags;
    std::vector<std::string> texts;
};
std::vector<Shown> g_shown;

// Takes each argument's text pointer without looking at its kind, so only messages whose arguments
// are all text can be captured here.
int Capture(const char* flags, FmtArgs args)
{
    Shown s{flags, {}};
    for (const FmtArg& a : args)
        s.texts.emplace_back(a.s);
    g_shown.push_back(s);
    return 1;
}

class StrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records are global and would otherwise carry over from the test before.
        g_shown.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override { SetMessageHandler(nullptr); }
};

std::vector<std::string> Texts(const PSContainer<Istr>& c)
{
    std::vector<std::string> out;
    for (Istr* s : c)
        out.emplace_back(s->text);
    return out;
}

} // namespace

TEST_F(StrTest, TenCharactersAndTerminatorFitQuietly)
{
    {
        str s(10);
        EXPECT_EQ(s.Size(), 11u);
        // Copies eleven bytes: the terminator lands on index 10, the guard byte, and a zero there
        // counts as intact.
        std::memcpy(s.Text(), "0123456789", 11);
    }
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(StrTest, WrittenGuardIsReportedWhenReleased)
{
    {
        str s(10);
        std::memcpy(s.Text(), "0123456789", 10);
        // The last of the 11 bytes is the guard; the report comes only when the block ends.
        s.Text()[10] = 'x';
        EXPECT_FALSE(s.GuardIntact());
    }
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].flags, "bst");
    EXPECT_EQ(g_shown[0].texts, (std::vector<std::string>{"str: write over end", "Error"}));

    // Reassigning lets the damaged buffer go too, and is reported the same way.
    g_shown.clear();
    str t("ab");
    t.Text()[t.Size() - 1] = '!';
    t = "new";
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_STREQ(t.Text(), "new");
}

TEST_F(StrTest, AssignAndPrintfAreCutToTheBufferAndReported)
{
    str s(4);
    s.Assign("abcd");
    EXPECT_STREQ(s.Text(), "abcd");
    EXPECT_TRUE(g_shown.empty());
    // The full text, 12345-x, has seven characters; four fit, and the cut gives the one message.
    s.Printf("%d-%s", 12345, "x");
    EXPECT_STREQ(s.Text(), "1234");
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_TRUE(s.GuardIntact());
}

TEST_F(StrTest, TextConstructorAndNullAssignment)
{
    str s("hello");
    // Five characters and the terminator take 6 bytes; the seventh is the guard, here separate
    // from the terminator.
    EXPECT_EQ(s.Size(), 7u);
    EXPECT_STREQ(s.Text(), "hello");
    // The assignment has to read its source before it gives up the old buffer, or it would copy
    // from freed memory.
    s = s.Text() + 1; // a text inside the buffer itself
    EXPECT_STREQ(s.Text(), "ello");
    s = nullptr;
    EXPECT_EQ(s.Text(), nullptr);
    EXPECT_EQ(s.Size(), 0u);
    s.Assign("ignored"); // no buffer: nothing is written
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(StrTest, IstrComparesByTextAndNCIstrWithoutCase)
{
    Istr a("abc"), b("abd"), c("abc");
    NCIstr u("ABC"), l("abc");
    BaseObject other;
    EXPECT_TRUE(a.IsEqual(&c));
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_TRUE(b.IsGreater(&a));
    EXPECT_FALSE(a.IsGreater(&b));
    // An Istr on the left compares with case, even against an NCIstr.
    EXPECT_FALSE(a.IsEqual(&u));
    EXPECT_TRUE(u.IsEqual(&l));
    EXPECT_FALSE(u.IsGreater(&l));
    EXPECT_FALSE(a.IsEqual(&other)); // not a string: never equal
    a.Set("zzz");
    EXPECT_TRUE(a.IsGreater(&b));
    Istr n(nullptr);
    EXPECT_STREQ(n.Text(), "");

    DIstr d("name", 77);
    EXPECT_EQ(d.data, 77u);
    DIstr e("name", 1); // data takes no part in comparison
    EXPECT_TRUE(d.IsEqual(&e));
}

TEST_F(StrTest, UniqueNoCaseContainerRefusesCaseVariants)
{
    PSContainer<NCIstr> c(4, SContainer::Sorted | SContainer::Unique | SContainer::DeleteDuplicate);
    c.Add(new NCIstr("Beta"));
    c.Add(new NCIstr("alpha"));
    // Equals Beta without case, so it is refused; with DeleteDuplicate the container frees it, not
    // the test.
    c.Add(new NCIstr("BETA"));
    EXPECT_EQ(c.count, 2u);
}

TEST_F(StrTest, SplitStringPlainAndQuoted)
{
    struct Case {
        const char* text;
        const char* delimiters;
        uint8_t mode;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,,b,", ",", 0, {"a", "b"}},
        {",,", ",", 0, {}},
        {"", ",", 0, {}},
        {"one two\tthree", " \t", 0, {"one", "two", "three"}},
        {"x=\"y z\" w", " ", 0, {"x=\"y", "z\"", "w"}},
        {"x=\"y z\" w", " ", 1, {"x", "y z", "w"}},
        {"name=\"\"", " ", 1, {"name", ""}},
        {"\"\"", " ", 1, {""}},
        {"=\"v\"", " ", 1, {"v"}},
        {"a \"b c", " ", 1, {"a", "b c"}},
        {"tail", " ", 1, {"tail"}},
    };
    // In mode 0 quotes are ordinary characters and empty tokens vanish. In mode 1 a quoted part
    // keeps its delimiters and counts even when empty, an equals sign before the quote ends the
    // name and is dropped, and an unclosed quote runs to the end of the text.
    for (const Case& c : cases) {
        auto tokens = SplitString(c.text, c.delimiters, c.mode, 0);
        EXPECT_EQ(Texts(*tokens), c.tokens) << c.text << " mode " << int(c.mode);
        EXPECT_EQ(tokens->delta, 32u);
    }
}

TEST_F(StrTest, SplitStringIntoAUniqueContainerDropsRepeats)
{
    // With and without the container deleting refused items: no token is leaked either way.
    for (uint32_t flags : {SContainer::Unique | SContainer::DeleteDuplicate, uint32_t(SContainer::Unique)}) {
        auto tokens = SplitString("a b a c b", " ", 0, flags);
        // Without Sorted, the tokens stay in order of first appearance.
        EXPECT_EQ(Texts(*tokens), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(tokens->flags, flags);
    }
}
