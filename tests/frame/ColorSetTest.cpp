// Colour resolution by set and id, and the colour-set registry.
#include "frame/options/ColorSet.h"

#include "common/Message.h"
#include "frame/messages/ConsoleWindow.h"
#include "frame/window/WindowKinds.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// The arguments left at zero switch off the system colour, the reference and the inversion, so
// such an entry gives its plain value.
ColorEntry Entry(uint16_t id, uint32_t value, uint16_t std = 0, uint32_t sysIndex = 0, uint16_t ref = 0, uint16_t inv = 0)
{
    ColorEntry e;
    e.name = "entry";
    e.value = value;
    e.StdUsed = std;
    e.systemIndex = sysIndex;
    e.reference = ref;
    e.InvUsed = inv;
    e.id = id;
    return e;
}

int g_messages = 0;
// Counts the messages instead of showing them.
int CountMessage(const char*, FmtArgs)
{
    ++g_messages;
    return 1;
}

} // namespace

TEST(ColorSetTest, ResolutionByIdFollowsTheRule)
{
    // An inverted entry takes 255 minus each part of the colour it refers to. Entry 5 refers to
    // entry 1, so (10, 20, 30) becomes (245, 235, 225). Entry 4 refers to entry 5 and inverts its
    // stored (200, 100, 50) to (55, 155, 205), not the result just computed, so inversions do not
    // chain. The empty entry ends the list.
    ColorEntry entries[] = {
        Entry(1, RGB(10, 20, 30)),
        Entry(2, RGB(1, 2, 3), 1, COLOR_WINDOW),          // system colour wins over its own value
        Entry(3, RGB(9, 9, 9), 0, 0, 2, 1),               // inverse of a system colour
        Entry(4, RGB(7, 7, 7), 0, 0, 5, 1),               // inverse of an inverted entry: of its own value
        Entry(5, RGB(200, 100, 50), 0, 0, 1, 1),
        Entry(6, RGB(40, 50, 60), 0, 0, 99, 1),           // reference missing: own value
        Entry(7, RGB(40, 50, 60), 0, 0, 1, 0),            // a reference not used
        ColorEntry{},
    };
    ColorSet set{"Test", 3, entries};
    struct Case {
        uint16_t id;
        uint32_t color;
    };
    // Entry 2 expects white, the platform's window colour, and entry 3 its inverse, black. Id 42
    // is not in the set and gives 0.
    const Case cases[] = {
        {1, RGB(10, 20, 30)},   {2, RGB(255, 255, 255)}, {3, RGB(0, 0, 0)},   {4, RGB(55, 155, 205)},
        {5, RGB(245, 235, 225)}, {6, RGB(40, 50, 60)},    {7, RGB(40, 50, 60)}, {42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(set.GetColor(c.id), c.color);
    }
    EXPECT_EQ(set.FindEntry(42), nullptr);
    EXPECT_EQ(set.FindEntry(5), &entries[4]);
}

class ColorRegistryTest : public testing::Test {
protected:
    // The registries are global, so both are emptied before and after each test; otherwise sets
    // left by one test would shift the positions checked in the next.
    void SetUp() override
    {
        ClearWindowKinds();
        ClearColorSets();
        g_messages = 0;
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        ClearWindowKinds();
        ClearColorSets();
    }
};

TEST_F(ColorRegistryTest, SharedSetsFirstThenTheConsole)
{
    RegisterFrameColorSets();
    RegisterFrameWindowKinds();
    ASSERT_EQ(ColorSets().size(), 3u);
    EXPECT_EQ(ColorSets()[0]->kind, 1000u);
    EXPECT_EQ(ColorSets()[1]->kind, 1001u);
    EXPECT_EQ(ColorSets()[2]->kind, 7u);
    // The Console's colours: white, black, red, blue, and the inverse of the first two.
    EXPECT_EQ(GetKindColor(7, 20771), RGB(255, 255, 255));
    EXPECT_EQ(GetKindColor(7, 20772), RGB(0, 0, 0));
    EXPECT_EQ(GetKindColor(7, 21324), RGB(255, 0, 0));
    EXPECT_EQ(GetKindColor(7, 21325), RGB(0, 0, 255));
    EXPECT_EQ(GetKindColor(7, 20779), RGB(0, 0, 0));
    EXPECT_EQ(GetKindColor(7, 20780), RGB(255, 255, 255));
    // These literals hold red in the lowest byte, as RGB() builds them: 0x0000FF is red and
    // 0x800000 a dark blue.
    EXPECT_EQ(GetKindColor(1000, 21422), 0x0000FFu);
    EXPECT_EQ(GetKindColor(1000, 20778), 0x800000u);
    EXPECT_EQ(GetKindColor(1001, 1025), 0xE0FFFFu);
    // No set has kind 55, so the colour is 0.
    EXPECT_EQ(GetKindColor(55, 20771), 0u);

    const WindowKindDescr* console = GetWindowKindDescr(7);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->sortOrder, 170);
    EXPECT_EQ(console->flags, WindowKindSingle);
    EXPECT_EQ(console->width, 62u);
    EXPECT_EQ(console->height, 6u);
}

TEST_F(ColorRegistryTest, SortedByTheSortOrderOfTheirKinds)
{
    std::deque<ColorSet> sets;
    for (uint32_t kind : {1000u, 1001u, 7u, 9u, 23u, 2u})
        sets.push_back(ColorSet{"Set", kind, nullptr});
    for (ColorSet& s : sets)
        RegisterColorSet(s);
    WindowKindDescr d;
    // Only three of the six kinds get a descriptor, and so a sort order; 1000, 1001 and 9 have
    // none.
    for (auto [kind, order] : {std::pair{7u, 170}, {23u, 255}, {2u, 235}}) {
        d.kind = kind;
        d.sortOrder = static_cast<uint8_t>(order);
        RegisterWindowKind(d);
    }
    SortColorSets();
    std::vector<uint32_t> kinds;
    for (ColorSet* s : ColorSets())
        kinds.push_back(s->kind);
    // Higher sort orders come first: 23 (255), 2 (235), 7 (170). The kinds without a descriptor
    // follow in the order in which they were registered, so the sort must be stable for them.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{23, 2, 7, 1000, 1001, 9}));
}

TEST_F(ColorRegistryTest, A32ndSetIsRefusedWithAMessage)
{
    SetMessageHandler(&CountMessage);
    // All the sets share kind 1, which shows that a repeated kind is accepted and only the number
    // of sets is limited.
    std::deque<ColorSet> sets(MaxColorSets + 1, ColorSet{"Set", 1, nullptr});
    for (size_t i = 0; i < MaxColorSets; ++i)
        EXPECT_TRUE(RegisterColorSet(sets[i]));
    EXPECT_FALSE(RegisterColorSet(sets[MaxColorSets]));
    EXPECT_EQ(g_messages, 1);
    // The refused set leaves the registry as it was.
    EXPECT_EQ(ColorSets().size(), MaxColorSets);
}
