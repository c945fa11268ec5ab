/*
 * Checks how the frame's button bars are built from gadget tables and how they follow the global
 * toolbar and status-line settings. The fixture creates a frame with a main bar for each of its
 * tests. A test then changes a setting and calls a rebuild function before looking at the bars, or
 * fills a local bar of its own from a table. The busy-box cases use no frame and check layout
 * arithmetic alone.
 */
#include "frame/main/ControlBars.h"

#include "frame/main/ApWindow.h"
#include "frame/options/SessionFiles.h"

#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Skips separators, so the main bar's 15 gadgets with 12 buttons mean three separators.
int Buttons(const HControlBar& bar)
{
    int n = 0;
    for (const auto& g : bar.Gadgets())
        n += g.descr.bitmap != GadgetSeparator;
    return n;
}

class ControlBarsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        EditToolbar = 0;
        StatusLine = 1;
        FlatMainToolbar = 0;
        FlatLocalToolbars = 0;
        frame = std::make_unique<ApWindow>();
        frame->resize(800, 600);
        CreateMainControlBar(*frame);
    }
    void TearDown() override
    {
        // The frame is destroyed before the shared state is reset, the reverse of the order in
        // SetUp.
        frame.reset();
        ResetFrameStateForTests();
        FlatMainToolbar = 0;
        EditToolbar = 0;
    }
    std::unique_ptr<ApWindow> frame;
};

} // namespace

TEST_F(ControlBarsTest, MainBarFromItsTable)
{
    HControlBar* bar = MainControlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Gadgets().size(), 15u);
    EXPECT_EQ(Buttons(*bar), 12);
    EXPECT_EQ(bar->TopMargin(), 2);
    EXPECT_EQ(bar->BottomMargin(), 1);
    EXPECT_GT(bar->ButtonsWidth(), 12 * 16);
    EXPECT_EQ(bar->Button(22076)->toolTip().toStdString(), "Erase   F7");
    EXPECT_FALSE(bar->Button(22076)->autoRaise());
}

TEST_F(ControlBarsTest, ButtonsDownRemovedAndEmptyTables)
{
    HControlBar local(nullptr, Qt::Horizontal, 2);
    local.Build(WatchesGadgets());
    // The data-break buttons never show in this edition.
    EXPECT_EQ(Buttons(local), 6);
    EXPECT_EQ(local.Button(20947), nullptr);
    local.RemoveGadget(20519); // a command id, not a bitmap: nothing
    local.RemoveGadget(6);
    EXPECT_EQ(Buttons(local), 6);
    // RemoveGadget matches bitmap numbers while Button looks up command ids: taking out bitmap
    // 20818 makes the lookup of command 20515 return null.
    local.RemoveGadget(20818);
    EXPECT_EQ(Buttons(local), 5);
    EXPECT_EQ(local.Button(20515), nullptr);

    local.Build(IOStreamGadgets());
    local.SetButtonDown(21390, 1);
    EXPECT_TRUE(local.Button(21390)->isChecked());
    local.SetButtonDown(21390, 0);
    EXPECT_FALSE(local.Button(21390)->isChecked());
    local.SetButtonDown(12345, 1); // not on the bar

    // Build replaces what the bar held, so an empty table after the stream gadgets leaves nothing.
    local.Build(EmptyGadgets());
    EXPECT_TRUE(local.Gadgets().empty());
}

TEST_F(ControlBarsTest, FlatSettingsApplyPerBarKind)
{
    FlatMainToolbar = 1;
    FlatLocalToolbars = 0;
    // The two flat settings hold opposite values here, so a bar that read the wrong one would
    // fail. The main bar is fetched again after the rebuild.
    RebuildControlBars(*frame, false, true);
    EXPECT_TRUE(MainControlBar()->Button(20554)->autoRaise());
    HControlBar local(nullptr, Qt::Horizontal, 3);
    local.Build(ConsoleGadgets());
    EXPECT_FALSE(local.Button(20611)->autoRaise());
}

TEST_F(ControlBarsTest, EditorToolbarAndStatusLineFollowTheSettings)
{
    EditToolbar = 1;
    StatusLine = 2;
    RebuildBars(*frame);
    ASSERT_NE(EditorControlBar(), nullptr);
    // The main bar's bottom margin drops from 1 to 0 while the editor bar exists, and returns to 1
    // without it.
    EXPECT_EQ(MainControlBar()->BottomMargin(), 0);
    ASSERT_NE(StatusLineWidget(), nullptr);
    EXPECT_EQ(frame->StatusLine(), StatusLineWidget());

    EditToolbar = 0;
    StatusLine = 0;
    RebuildBars(*frame);
    EXPECT_EQ(EditorControlBar(), nullptr);
    EXPECT_EQ(MainControlBar()->BottomMargin(), 1);
    EXPECT_EQ(StatusLineWidget(), nullptr);
    EXPECT_EQ(frame->StatusLine(), nullptr);
}

// Inset is half the spare height, (24 - 14) / 2 = 5, and width is the text plus two insets, 40 +
// 10 = 50. The box sits at the right end, 600 - 50 = 550, but not left of the buttons: a width of
// 510 would give 90, so 300 is used.
TEST(BusyBoxTest, NeverCoversTheButtons)
{
    struct Case {
        int innerWidth, innerHeight, textWidth, textHeight, buttons;
        BusyBoxLayout expected;
    } cases[] = {
        {600, 24, 40, 14, 300, {550, 5, 50}},
        {600, 24, 500, 14, 300, {300, 5, 510}}, // long text starts at the buttons width
        {600, 12, 40, 14, 300, {560, 0, 40}},   // text higher than the bar: no inset
    };
    for (const Case& c : cases) {
        const BusyBoxLayout b = LayOutBusyBox(c.innerWidth, c.innerHeight, c.textWidth, c.textHeight, c.buttons);
        EXPECT_EQ(b.left, c.expected.left);
        EXPECT_EQ(b.inset, c.expected.inset);
        EXPECT_EQ(b.width, c.expected.width);
    }
}
