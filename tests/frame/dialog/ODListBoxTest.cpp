/*
 * Checks a list box that splits its lines at tabs into columns, from the splitting and measuring
 * to the column positions and a transfer there and back.
 */
#include "frame/dialog/ODListBox.h"

#include "DialogTestSupport.h"
#include "frame/dialog/DialogServices.h"
#include "frame/layouts/LayoutKit.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ODListBoxTest, ColumnsAreMeasuredAndAtMost16Shown)
{
    std::string line;
    for (int i = 0; i < 17; ++i)
        line += (i ? "\t" : "") + std::string("p") + std::to_string(i);
    std::vector<std::string> parts = SplitColumns(line);
    // The line holds 17 parts, p0 to p16, and the last one is dropped.
    ASSERT_EQ(parts.size(), 16u);
    EXPECT_EQ(parts[15], "p15");
    EXPECT_EQ(SplitColumns("a\t\tb"), (std::vector<std::string>{"a", "", "b"}));

    QWidget window;
    new QVBoxLayout(&window);
    window.layout()->addWidget(layout::ListBox(&window, 140));
    ODListBox list(&window, 140);
    EXPECT_EQ(list.columnColor[0], DialogColor(kColorListText1));
    EXPECT_EQ(list.columnColor[1], DialogColor(kColorListText2));
    list.AddString("short\tx");
    const uint32_t first = list.columnWidth[0];
    list.AddString("a much wider first column\ty");
    EXPECT_GT(list.columnWidth[0], first);
    EXPECT_EQ(list.totalWidth, list.columnWidth[0] + list.columnWidth[1]);
    EXPECT_EQ(list.List()->count(), 2);

    // Narrow columns advance by their width + 6; a column as wide as half the list by half.
    auto starts = list.ColumnStarts("a\tb", 100000);
    EXPECT_EQ(starts[0], 1);
    EXPECT_EQ(starts[1], 1 + static_cast<int>(list.columnWidth[0]) + 6);
    // Half of 20 is 10, and the first column is wider than that, so the second starts at 11
    // whatever the text measures. At 100000 the measured width counted.
    starts = list.ColumnStarts("a\tb", 20);
    EXPECT_EQ(starts[1], 1 + 10);

    ListBoxData data;
    data.AddString("one\t1");
    data.AddString("two\t2", true);
    list.Clear();
    // Clear also forgets the widths, so the transfer below has to measure its lines anew.
    EXPECT_EQ(list.totalWidth, 0u);
    list.Transfer(data, tdSetData);
    EXPECT_EQ(list.List()->currentRow(), 1);
    EXPECT_GT(list.totalWidth, 0u);
    list.List()->setCurrentRow(0);
    list.Transfer(data, tdGetData);
    EXPECT_EQ(data.GetSelString(), "one\t1");
    // Grabbing renders the widget, which makes the painting code run without a visible window.
    EXPECT_FALSE(list.List()->grab().isNull());
}

} // namespace
