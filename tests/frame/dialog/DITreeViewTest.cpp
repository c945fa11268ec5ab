/*
 * Checks a tree control that shows a tree of nodes inside a dialog. Each test builds its nodes
 * under the fixture's root first and then shows a dialog on that root, which fills the control and
 * links each shown node to its item. From there the tests work from both sides, selecting and
 * expanding through the nodes and reading the result from the view or the Qt widget. They cover
 * shared images, double clicks reaching the dialog, where the selection goes after a delete, and
 * refilling.
 */
#include "frame/dialog/DITreeView.h"

#include "DialogTestSupport.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/SDialog.h"
#include "frame/layouts/LayoutKit.h"

#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kTemplate = 30400;

// A dialog holding just the tree view. The control id 150 given to the view has to be the one the
// fixture's layout uses, since that is what ties the view to its widget.
class TreeDialog : public SDialog {
public:
    explicit TreeDialog(TreeContainer* root) : SDialog(kTemplate)
    {
        tree = new DITreeView(150, root);
        SetChildren(new SSChildren{tree});
    }
    bool TreeItemDblClick(uint32_t controlId, DITreeView* view, TreeContainer* node) override
    {
        // A double click may come without a node, so null is recorded as "(none)" instead of being
        // dereferenced.
        clicked.emplace_back(controlId, node ? node->Text() : "(none)");
        return view == tree;
    }
    DITreeView* tree;
    std::vector<std::pair<uint32_t, std::string>> clicked;
};

class TreeViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A mask has the bitmap's id plus 10000: 30401 goes with 40401 and 30402 with 40402. 30403
        // is registered without 40403 to give a bitmap that lacks its mask.
        for (uint32_t id : {30401u, 40401u, 30402u, 40402u, 30403u})
            RegisterBitmapResource(id, [] { return SolidBitmap(16, 16, qRgb(0, 0, 0)); });
    }
    void TearDown() override
    {
        for (uint32_t id : {30401u, 40401u, 30402u, 40402u, 30403u})
            UnregisterBitmapResource(id);
    }
    // As a member of the fixture the layout is registered before a test body creates its dialog,
    // and it outlives that dialog.
    ScopedLayout layout_{kTemplate, [](QWidget* t) {
                             layout::DialogLayout(t, "Tree")->addWidget(layout::TreeView(t, 150));
                         }};
    TreeContainer root_{nullptr, "root"};
};

TEST_F(TreeViewTest, FillSharesImagesAndSkipsBitmapsWithoutMask)
{
    auto* a = new TreeContainer(&root_, "a", 30402);
    auto* a1 = new TreeContainer(a, "a1", 30401);
    auto* b = new TreeContainer(&root_, "b", 30402);
    auto* c = new TreeContainer(&root_, "c", 30403); // no mask 40403
    auto* d = new TreeContainer(&root_, "d", 0);
    TreeDialog dialog(&root_);
    dialog.show();
    QTreeWidget* tree = dialog.tree->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0).toStdString(), "a1");
    // Each image is stored once, in the order first met: 30402 from a gets index 0 and 30401 from
    // a1 gets index 1. Node b uses 30402 again and so shares index 0, while c (no mask) and d
    // (image id 0) get -1.
    EXPECT_EQ(dialog.tree->imageIds, (std::vector<uint32_t>{30402, 30401}));
    EXPECT_EQ(dialog.tree->ImageIndexOf(b), 0);
    EXPECT_EQ(dialog.tree->ImageIndexOf(a1), 1);
    EXPECT_EQ(dialog.tree->ImageIndexOf(c), -1);
    EXPECT_EQ(dialog.tree->ImageIndexOf(d), -1);
    EXPECT_FALSE(a->item->icon(0).isNull());
    EXPECT_TRUE(c->item->icon(0).isNull());
    EXPECT_TRUE(a->IsTopLevel());
    EXPECT_FALSE(a1->IsTopLevel());

    a1->Select(TVGN_CARET);
    EXPECT_EQ(dialog.tree->GetSelected(), a1);
    EXPECT_TRUE(a1->GetState() & TVIS_SELECTED);
    a->Expand(TVE_EXPAND);
    EXPECT_TRUE(a->GetState() & TVIS_EXPANDED);
    a->Expand(TVE_TOGGLE);
    EXPECT_FALSE(a->GetState() & TVIS_EXPANDED);
    // While refilling is nonzero GetSelected answers null, so the field is put back to 0 before
    // going on.
    dialog.tree->refilling = 1;
    EXPECT_EQ(dialog.tree->GetSelected(), nullptr);
    dialog.tree->refilling = 0;

    // Emitting the widget's signal directly needs no mouse events. The view has to turn the item
    // back into its node and pass it to the dialog with control id 150.
    emit tree->itemDoubleClicked(a1->item, 0);
    EXPECT_EQ(dialog.clicked, (std::vector<std::pair<uint32_t, std::string>>{{150, "a1"}}));
    dialog.reject();
}

TEST_F(TreeViewTest, DeletingSelectsNextThenPreviousThenParent)
{
    auto* a = new TreeContainer(&root_, "a");
    auto* only = new TreeContainer(a, "only");
    auto* b = new TreeContainer(&root_, "b");
    auto* c = new TreeContainer(&root_, "c");
    new TreeContainer(&root_, "same");
    auto* same = new TreeContainer(&root_, "same");
    TreeDialog dialog(&root_);
    dialog.show();
    DITreeView* view = dialog.tree;

    b->Select(TVGN_CARET);
    // Passing true deletes the node as well as its item, so the root's count drops from 5 to 4.
    // The selection moves on to c, the next sibling.
    view->DeleteSelected(true);
    EXPECT_EQ(view->GetSelected(), c);
    EXPECT_EQ(root_.count, 4u);

    same->Select(TVGN_CARET); // the last child: its previous sibling, which has the same text
    view->DeleteSelected(true);
    ASSERT_NE(view->GetSelected(), nullptr);
    EXPECT_STREQ(view->GetSelected()->Text(), "same");
    EXPECT_EQ(root_.count, 3u);
    // The nodes left are a, c and one "same", so index 2 is the survivor. Comparing pointers
    // matters because the text alone could not tell the two "same" nodes apart.
    EXPECT_EQ(root_[2], view->GetSelected());

    // This node has no siblings, so the selection falls back to its parent.
    only->Select(TVGN_CARET);
    view->DeleteSelected(false); // the node stays in the tree of nodes
    EXPECT_EQ(view->GetSelected(), a);
    EXPECT_EQ(a->count, 1u);
    EXPECT_EQ(only->item, nullptr);
    dialog.reject();
}

// Removing a branch from the control alone leaves every node of it without an item, so a
// later select or state query does nothing, and a refill shows the branch again.
TEST_F(TreeViewTest, DeletingABranchFromTheControlForgetsEveryItemOfIt)
{
    // The branch is three levels deep: a holds a1 and a2, and a1 holds a11. Clearing only the
    // deleted node or its direct children would miss a11.
    auto* a = new TreeContainer(&root_, "a");
    auto* a1 = new TreeContainer(a, "a1");
    auto* a11 = new TreeContainer(a1, "a11");
    auto* a2 = new TreeContainer(a, "a2");
    auto* b = new TreeContainer(&root_, "b");
    TreeDialog dialog(&root_);
    dialog.show();
    DITreeView* view = dialog.tree;

    a->Select(TVGN_CARET);
    view->DeleteSelected(false);
    EXPECT_EQ(view->GetSelected(), b);
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 1);
    for (TreeContainer* node : {a, a1, a11, a2}) {
        SCOPED_TRACE(node->Text());
        EXPECT_EQ(node->item, nullptr);
        node->Select(TVGN_CARET);
        node->Expand(TVE_TOGGLE);
        EXPECT_EQ(node->GetState(), 0u);
        // The selection staying on b shows that selecting a node without an item changes nothing
        // in the control.
        EXPECT_EQ(view->GetSelected(), b);
    }
    EXPECT_NE(b->item, nullptr);

    // The nodes were kept, so filling again from the root brings back both top-level entries and
    // gives the branch new items.
    view->PutData();
    ASSERT_EQ(view->Tree()->topLevelItemCount(), 2);
    a11->Select(TVGN_CARET);
    EXPECT_EQ(view->GetSelected(), a11);
    // The new items are nested as the nodes are, with a11 under a1.
    EXPECT_EQ(a1->item->child(0), a11->item);
    a1->Expand(TVE_EXPAND);
    EXPECT_TRUE(a1->GetState() & TVIS_EXPANDED);
    dialog.reject();
}

} // namespace
