// SimpleList and ChooseFromList: the list, its selection, and the answers.
#include "frame/window/SimpleList.h"

#include "common/Containers.h"
#include "common/Str.h"
#include "frame/layouts/DialogLayouts.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QListWidget>
#include <gtest/gtest.h>

// The arguments are caption, preselected index, items and help context. With two items the valid
// indices are 0 and 1, so index 2 is one past the end and the list box is left with no current
// row, which Qt reports as -1.
TEST(SimpleListTest, AnIndexBeyondTheListSelectsNothing)
{
    SimpleList list("Choose", 2, {"one", "two"}, 5);
    EXPECT_EQ(list.ListBox()->count(), 2);
    EXPECT_EQ(list.ListBox()->currentRow(), -1);
    EXPECT_EQ(list.windowTitle().toStdString(), "Choose");
    // Two items still get a list four lines high.
    EXPECT_GE(list.Layout().list.height, 4 * list.ListBox()->fontMetrics().height());

    SimpleList second("Choose", 1, {"one", "two"}, 5);
    EXPECT_EQ(second.ListBox()->currentRow(), 1);
    // Chosen takes the current row when OK runs, and the dialog need not be shown first.
    second.CmOk();
    EXPECT_EQ(second.Chosen(), 1);
}

TEST(SimpleListTest, ChooseFromListAnswers)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::vector<std::string> items{"a", "b", "c"};
    // The answer has to be set before the call, because ChooseFromList returns with its result at
    // once. The 9 passed as last argument comes back as the recorded box's helpId.
    presenter.Answer(2);
    EXPECT_EQ(ChooseFromList("T", 0, items, 9), 2);
    presenter.Answer(-1);
    EXPECT_EQ(ChooseFromList("T", 0, items, 9), -1);
    // The default answer is the preselected item; none beyond the list.
    EXPECT_EQ(ChooseFromList("T", 1, items, 9), 1);
    // Index 3 is past the last index 2 of the three items, so the default falls back to -1.
    EXPECT_EQ(ChooseFromList("T", 3, items, 9), -1);
    ASSERT_EQ(presenter.Boxes().size(), 4u);
    EXPECT_EQ(presenter.Boxes()[0].items, items);
    EXPECT_EQ(presenter.Boxes()[0].helpId, 9u);

    PSContainer<Istr> container(4, 0);
    container.Add(new Istr("x"));
    container.Add(new Istr("y"));
    presenter.Answer(1);
    EXPECT_EQ(ChooseFromList("T", 0, container, 0), 1);
    EXPECT_EQ(presenter.Boxes().back().items, (std::vector<std::string>{"x", "y"}));
}

TEST(SimpleListTest, RunsAsADialogOnItsTemplate)
{
    SimpleList list("Choose", 0, {"one", "two", "three"}, 44);
    EXPECT_TRUE(HasDialogLayout(kSimpleListTemplate));
    EXPECT_TRUE(list.TemplateFound());
    EXPECT_EQ(list.helpContext, 44u);
    list.show();
    EXPECT_EQ(ActiveDialogs().back(), &list);
    ClearHelpRequests();
    list.CmHelp();
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, 44u);

    // A double click acts as OK with the item under it.
    list.ListBox()->setCurrentRow(2);
    // Emitting the signal by hand does not move the selection as a real double click would, so row
    // 2 is made current first.
    emit list.ListBox()->itemDoubleClicked(list.ListBox()->item(2));
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.result(), IDOK);
    EXPECT_EQ(list.Chosen(), 2);

    // OK with nothing selected chooses nothing; Cancel ends without OK.
    SimpleList none("Choose", 9, {"one"}, 0);
    none.show();
    none.CmOk();
    EXPECT_EQ(none.result(), IDOK);
    EXPECT_EQ(none.Chosen(), -1);
    SimpleList cancelled("Choose", 0, {"one"}, 0);
    cancelled.show();
    cancelled.reject();
    EXPECT_EQ(cancelled.result(), IDCANCEL);
    // Row 0 was preselected, yet Chosen stays -1: a current row becomes the answer only through
    // OK.
    EXPECT_EQ(cancelled.Chosen(), -1);
}
