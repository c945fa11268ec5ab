/*
 * Checks that a list box converts DOS texts on transfer and keeps track of its widest line.
 */
#include "frame/dialog/HListBox.h"

#include "frame/layouts/LayoutKit.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(HListBoxTest, TransferConvertsDosTextsOnceAndTracksTheWidestLine)
{
    QWidget window;
    new QVBoxLayout(&window);
    window.layout()->addWidget(layout::ListBox(&window, 140));
    HListBox list(&window, 140);
    ListBoxData data;
    data.AddString("\x80\xA0");          // code page 866: converted
    data.AddString("\xC0\xE0", true);    // already code page 1251: kept
    list.Transfer(data, tdSetData);
    // The converted text is written back into data itself, so the caller sees it, and both lines
    // end up as the same bytes.
    EXPECT_EQ(data.strings[0], "\xC0\xE0");
    EXPECT_EQ(data.strings[1], "\xC0\xE0");
    EXPECT_EQ(list.List()->currentRow(), 1);
    // Kept as the measure to beat: a longer line must raise widest, and Clear must bring it back
    // to 0.
    const uint16_t narrow = list.widest;
    EXPECT_GT(narrow, 0);
    list.AddString("a considerably wider line than the others");
    EXPECT_GT(list.widest, narrow);
    list.Clear();
    EXPECT_EQ(list.widest, 0);
    EXPECT_EQ(list.List()->count(), 0);
}

} // namespace
