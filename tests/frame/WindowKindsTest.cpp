// Window kinds: registration, sorting, and finding, opening and activating windows by kind.
#include "frame/window/WindowKinds.h"

#include "common/Message.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for a real window. The kind and minimised state are plain fields a test can set or
// change, and the two counters show which window was restored or raised, and how often.
struct FakeWindow : KindedWindow {
    FakeWindow(uint32_t k, bool min = false) : kind(k), minimised(min) {}
    uint32_t WindowKind() const override { return kind; }
    bool FrameMinimised() const override { return minimised; }
    void RestoreFrame() override
    {
        // Clearing the flag as well as counting makes the window look open to a later search that
        // skips minimised frames.
        minimised = false;
        ++restored;
    }
    void BringFrameToTop() override { ++raised; }

    uint32_t kind;
    bool minimised;
    int restored = 0;
    int raised = 0;
};

// Owns the fake windows. Their order here is the order in which the provider lists them, so the
// order of the pushes decides which match is found first. Each window is allocated on its own, so
// a pointer to it stays valid when the vector grows.
std::vector<std::unique_ptr<FakeWindow>> g_windows;
int g_messages = 0;

int CountMessage(const char*, FmtArgs)
{
    ++g_messages;
    return 1;
}

// The create function registered for kind 2. It returns nothing, so the opened window can only be
// picked up through the window list, which is why it is added there.
void CreateWatches()
{
    g_windows.push_back(std::make_unique<FakeWindow>(2));
}

WindowKindDescr Kind(uint32_t kind, uint8_t sortOrder, uint8_t flags = 0, void (*create)() = nullptr)
{
    WindowKindDescr d;
    d.kind = kind;
    d.title = "T";
    d.sortOrder = sortOrder;
    d.flags = flags;
    d.create = create;
    return d;
}

class WindowKindsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The kinds, the window list and the message count are global, so each test begins by
        // emptying what an earlier one may have left.
        ClearWindowKinds();
        g_windows.clear();
        g_messages = 0;
        // The list is built afresh on each call, so a window added by CreateWatches while an open
        // is under way is seen by the next lookup.
        SetWindowListProvider([] {
            std::vector<KindedWindow*> list;
            for (auto& w : g_windows)
                list.push_back(w.get());
            return list;
        });
        // Three different cases: kind 2 can be created, kind 7 allows a single window, and kind 22
        // has neither a flag nor a create function.
        RegisterWindowKind(Kind(2, 235, WindowKindAltScroll, &CreateWatches));
        RegisterWindowKind(Kind(7, 170, WindowKindSingle));
        RegisterWindowKind(Kind(22, 254));
    }
    void TearDown() override
    {
        // The provider reads g_windows, so it is taken away before the windows are destroyed.
        SetWindowListProvider(nullptr);
        SetMessageHandler(nullptr);
        ClearWindowKinds();
        g_windows.clear();
    }
};

} // namespace

TEST_F(WindowKindsTest, KindsFiveAnd26MatchEachOther)
{
    g_windows.push_back(std::make_unique<FakeWindow>(5));
    EXPECT_EQ(FindWindowByKind(26, false), g_windows[0].get());
    g_windows[0]->kind = 26;
    EXPECT_EQ(FindWindowByKind(5, false), g_windows[0].get());
    // Kind 6 finds nothing even with minimised windows included, so the match between 5 and 26 is
    // a special pair and not a looser comparison.
    EXPECT_EQ(FindWindowByKind(6, true), nullptr);
}

TEST_F(WindowKindsTest, FindSkipsMinimisedFramesUnlessAsked)
{
    g_windows.push_back(std::make_unique<FakeWindow>(2, true));
    g_windows.push_back(std::make_unique<FakeWindow>(2));
    EXPECT_EQ(FindWindowByKind(2, false), g_windows[1].get());
    // With minimised windows included the first match in list order wins: window 0, although
    // window 1 is open.
    EXPECT_EQ(FindWindowByKind(2, true), g_windows[0].get());
}

TEST_F(WindowKindsTest, OpenWithTheOnlyWatchesMinimised)
{
    g_windows.push_back(std::make_unique<FakeWindow>(2, true));
    // Without minimised windows a second one is created and brought up.
    KindedWindow* opened = OpenWindowByKind(2, false);
    ASSERT_EQ(g_windows.size(), 2u);
    EXPECT_EQ(opened, g_windows[1].get());
    EXPECT_EQ(g_windows[1]->raised, 1);
    EXPECT_EQ(g_windows[0]->restored, 0);

    // Dropping the created window leaves only the minimised one. Opening with minimised windows
    // included then restores and raises it, and the size staying at 1 shows that nothing was
    // created.
    g_windows.pop_back();
    opened = OpenWindowByKind(2, true);
    EXPECT_EQ(opened, g_windows[0].get());
    EXPECT_EQ(g_windows.size(), 1u);
    EXPECT_EQ(g_windows[0]->restored, 1);
    EXPECT_EQ(g_windows[0]->raised, 1);
}

TEST_F(WindowKindsTest, OpenWithoutACreateFunctionGivesNull)
{
    // Kind 22 is registered without a create function and 99 is not registered at all; both end in
    // null.
    EXPECT_EQ(OpenWindowByKind(22, false), nullptr);
    EXPECT_EQ(OpenWindowByKind(99, false), nullptr);
}

TEST_F(WindowKindsTest, Activate)
{
    // Kinds of many windows always let the caller create one.
    g_windows.push_back(std::make_unique<FakeWindow>(22));
    // A result of 1 tells the caller to create a window, 0 that an existing one was brought up.
    EXPECT_EQ(ActivateWindowByKind(22), 1);
    EXPECT_EQ(g_windows[0]->raised, 0);
    // A single-window kind brings the existing one up, minimised or not.
    EXPECT_EQ(ActivateWindowByKind(7), 1);
    g_windows.push_back(std::make_unique<FakeWindow>(7, true));
    EXPECT_EQ(ActivateWindowByKind(7), 0);
    EXPECT_EQ(g_windows[1]->restored, 1);
    EXPECT_EQ(g_windows[1]->raised, 1);
    // A kind nobody registered is no crash: the caller creates.
    g_windows.push_back(std::make_unique<FakeWindow>(40));
    EXPECT_EQ(ActivateWindowByKind(40), 1);
}

TEST_F(WindowKindsTest, LookupUsesTheLow16BitsAndSortingKeepsTiesInOrder)
{
    // 0x10007 has the low 16 bits 0x0007, so it finds kind 7.
    EXPECT_EQ(GetWindowKindDescr(0x10007)->kind, 7u);
    EXPECT_EQ(GetWindowKindDescr(8), nullptr);
    RegisterWindowKind(Kind(16, 170));
    SortWindowKinds();
    std::vector<uint32_t> order;
    for (const WindowKindDescr& d : WindowKinds())
        order.push_back(d.kind);
    // Higher sort orders come first: 254 (kind 22), 235 (kind 2), then 170 twice, where 7 stays
    // ahead of 16 because it was registered earlier.
    EXPECT_EQ(order, (std::vector<uint32_t>{22, 2, 7, 16}));

    FontSpec fixed;
    fixed.face = "Fixed";
    AssignWindowKindFonts(fixed);
    ASSERT_TRUE(GetWindowKindDescr(7)->font);
    EXPECT_EQ(GetWindowKindDescr(7)->font->face, "Fixed");
    // Both fonts come from the one spec, yet the two kinds do not share a font.
    EXPECT_NE(GetWindowKindDescr(7)->font, GetWindowKindDescr(2)->font);
    FreeWindowKindFonts();
    EXPECT_FALSE(GetWindowKindDescr(7)->font);
}

TEST_F(WindowKindsTest, A48thRegistrationIsRefusedWithAMessage)
{
    SetMessageHandler(&CountMessage);
    // Starting at 100 keeps clear of kinds 2, 7 and 22 from SetUp. The loop fills the table
    // exactly to its limit, and no message may appear until then.
    for (uint32_t k = 100; WindowKinds().size() < MaxWindowKinds; ++k)
        EXPECT_TRUE(RegisterWindowKind(Kind(k, 1)));
    EXPECT_EQ(g_messages, 0);
    EXPECT_FALSE(RegisterWindowKind(Kind(500, 1)));
    EXPECT_EQ(g_messages, 1);
    // The refused kind leaves the table at its limit and cannot be looked up.
    EXPECT_EQ(WindowKinds().size(), MaxWindowKinds);
    EXPECT_EQ(GetWindowKindDescr(500), nullptr);
}
