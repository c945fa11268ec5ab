/*
 * Tests a property sheet whose pages attach themselves by being constructed on it. A page is set
 * up when it first comes to the front, and OK validates and stores the pages shown so far, one
 * after the other. The last page used is remembered by title beyond the life of a sheet, as are
 * the input history and the help requests, so the fixture clears all three before a test.
 */
#include "frame/dialog/PPropertySheet.h"

#include "DialogTestSupport.h"
#include "frame/options/InputHistory.h"
#include "frame/dialog/SPDialog.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t kPage = 30300;
constexpr uint32_t kTitle = 5119;
constexpr uint32_t kOtherTitle = 5002;

void BuildPage(QWidget* target, const char* caption)
{
    QVBoxLayout* top = layout::DialogLayout(target, caption);
    top->addWidget(layout::ComboBox(target, 120));
    top->addWidget(layout::CheckBox(target, 110, "Close on double click"));
}

class TestPage : public SPDialog {
public:
    TestPage(PPropertySheet* sheet, uint16_t id, std::string* value) : SPDialog(sheet, id)
    {
        // The page id doubles as the history id of its combo box, so the pages keep separate
        // histories. value points to a string of the fixture, which outlives the page.
        SetChildren(new SSChildren{new DIComboBox(120, DIComboBox::StoreText, 32, value, id), new DICheckBox(&check, 110)});
    }
    QComboBox* Combo() const { return Control<QComboBox>(this, 120); }
    uint8_t check = 0;
};

// Lets a test turn the answer of CanOk on and off between two clicks on OK.
class OkGate : public PPropertySheet {
public:
    using PPropertySheet::PPropertySheet;
    bool CanOk() override { return allow; }
    bool allow = true;
};

class PropertySheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        ForgetRememberedPages();
        TheInputHistory().Clear();
        ClearHelpRequests();
    }
    void TearDown() override
    {
        ForgetRememberedPages();
        TheInputHistory().Clear();
    }
    // The layouts take consecutive ids from kPage on, and the tests construct their pages with the
    // same ids.
    ScopedLayout page0_{kPage, [](QWidget* t) { BuildPage(t, "First"); }};
    ScopedLayout page1_{kPage + 1, [](QWidget* t) { BuildPage(t, "Second"); }};
    ScopedLayout page2_{kPage + 2, [](QWidget* t) { BuildPage(t, "Third"); }};
    MessageRecorder messages_;
    RecordingPresenter presenter_;
    ScopedPresenter scope_{&presenter_};
    std::string values_[3] = {"p0", "p1", "p2"};
};

TEST_F(PropertySheetTest, ReopensOnThePageLastUsedUnderItsTitle)
{
    {
        PPropertySheet sheet(kTitle, 0);
        // The order of construction is the order of the tabs. Declared after the sheet, the pages
        // are destroyed before it.
        TestPage a(&sheet, kPage, &values_[0]), b(&sheet, kPage + 1, &values_[1]), c(&sheet, kPage + 2, &values_[2]);
        sheet.show();
        EXPECT_EQ(sheet.Tabs()->tabText(1).toStdString(), "Second");
        EXPECT_TRUE(a.IsSetUp());
        EXPECT_FALSE(c.IsSetUp());
        sheet.Tabs()->setCurrentIndex(2);
        EXPECT_TRUE(c.IsSetUp());
        EXPECT_EQ(sheet.currentPage, 2u);
        // The sheet is left by Cancel, and the page is remembered all the same.
        sheet.reject();
    }
    EXPECT_EQ(RememberedPage(kTitle), 2u);
    {
        PPropertySheet again(kTitle, 0);
        TestPage a(&again, kPage, &values_[0]), b(&again, kPage + 1, &values_[1]), c(&again, kPage + 2, &values_[2]);
        again.show();
        EXPECT_EQ(again.Tabs()->currentIndex(), 2);
        EXPECT_TRUE(c.IsSetUp());
        // The sheet opens directly on its third page, so the first never comes to the front and is
        // not set up.
        EXPECT_FALSE(a.IsSetUp());
        again.reject();
    }
    PPropertySheet other(kOtherTitle, 0);
    TestPage a(&other, kPage, &values_[0]);
    other.show();
    EXPECT_EQ(other.Tabs()->currentIndex(), 0);
    other.reject();
}

TEST_F(PropertySheetTest, OkValidatesShownPagesInOrderAndBringsTheFailingOneToTheFront)
{
    OkGate sheet(kTitle, 0);
    TestPage a(&sheet, kPage, &values_[0]), b(&sheet, kPage + 1, &values_[1]), c(&sheet, kPage + 2, &values_[2]);
    sheet.show();
    // The third page is visited and emptied, so it will be refused; the second is never visited.
    sheet.Tabs()->setCurrentIndex(2);
    c.Combo()->setEditText("");
    sheet.Tabs()->setCurrentIndex(0);
    a.Combo()->setEditText("new0");

    // With CanOk false the click on OK ends before validation: no message appears and nothing is
    // stored.
    sheet.allow = false;
    Control<QPushButton>(&sheet, 1)->click();
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(values_[0], "p0");

    sheet.allow = true;
    Control<QPushButton>(&sheet, 1)->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(messages_.Ids(), std::vector<uint32_t>{5119});
    // OK was clicked with the first tab in front. The first page passes, the third is refused, and
    // the sheet switches to it and puts the focus on the box at fault.
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 2);
    EXPECT_EQ(sheet.focusWidget(), c.Combo());
    EXPECT_EQ(values_[0], "new0"); // the pages before the failing one are stored

    c.Combo()->setEditText("new2");
    Control<QPushButton>(&sheet, 1)->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(values_[2], "new2");
    EXPECT_EQ(values_[1], "p1"); // never shown: unchanged
    EXPECT_FALSE(b.IsSetUp());
}

TEST_F(PropertySheetTest, ExecuteResultsAndOkFromAPageControl)
{
    {
        PPropertySheet sheet(kTitle, 0);
        TestPage a(&sheet, kPage, &values_[0]);
        // The action is set up beforehand, because Execute does not return until the sheet closes.
        // The double click on the check box acts as OK and leaves the box checked, hence the 1.
        WhenModal([&] { DoubleClick(Control(&a, 110)); });
        EXPECT_EQ(sheet.Execute(), IDOK);
        EXPECT_EQ(a.check, 1);
    }
    {
        PPropertySheet sheet(kTitle, 0);
        TestPage a(&sheet, kPage, &values_[0]);
        WhenModal([&] { sheet.Cancel(); });
        EXPECT_EQ(sheet.Execute(), IDCANCEL);
        EXPECT_EQ(sheet.cancelled, 1);
    }
    EXPECT_TRUE(ActiveSheets().empty());
}

TEST_F(PropertySheetTest, F1ServesThePageAndTheNextHelpRequestIsDropped)
{
    PPropertySheet sheet(kTitle, 0);
    TestPage a(&sheet, kPage, &values_[0]), b(&sheet, kPage + 1, &values_[1]);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(1);
    SendKey(&sheet, Qt::Key_F1);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, kPage + 1u);
    // After F1 the first request from the page is dropped, so the count stays at 1. The same call
    // made again is served.
    b.EvHelp(0, 120);
    EXPECT_EQ(HelpRequests().size(), 1u);
    b.EvHelp(0, 120);
    ASSERT_EQ(HelpRequests().size(), 2u);
    // The page id fills the upper 16 bits and the control id the lower 16: 30301 and 120 give
    // 1985806456.
    EXPECT_EQ(HelpRequests()[1].context, ((kPage + 1u) << 16) | 120u);
    EXPECT_EQ(HelpRequests()[1].command, static_cast<uint32_t>(HELP_CONTEXTPOPUP));
    Control<QPushButton>(&sheet, 9)->click();
    EXPECT_EQ(HelpRequests().back().context, kPage + 1u);
    sheet.reject();
}

TEST_F(PropertySheetTest, ClosingSheetLeavesTheStackByIdentity)
{
    PPropertySheet first(kTitle, 0);
    TestPage a(&first, kPage, &values_[0]);
    PPropertySheet second(kOtherTitle, 0);
    TestPage b(&second, kPage + 1, &values_[1]);
    first.show();
    second.show();
    EXPECT_EQ(ActiveSheets(), (std::vector<PPropertySheet*>{&first, &second}));
    // The sheet opened first closes while the later one is still open. Taking the last entry off
    // the list would remove the wrong sheet.
    first.reject();
    EXPECT_EQ(ActiveSheets(), std::vector<PPropertySheet*>{&second});
    second.reject();
    EXPECT_TRUE(ActiveSheets().empty());
}

} // namespace
