// Filling a tree view from nodes, and the operations on the selected node.
#include "frame/dialog/DITreeView.h"

#include "frame/window/QtText.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/SIDialog.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Fills a QTreeWidget from a tree of TreeContainer nodes and links both sides: each item stores
// its node's address under this role, and each node stores its item and tree. CreateControl finds
// the widget, and PutData then gathers the image ids before Insert creates the items recursively.
// GetSelected and DeleteSelected go from the current item back to its node. Deleting an item also
// deletes the items below it, so the links of that whole branch must be cleared.
constexpr int kNodeRole = Qt::UserRole + 1;

TreeContainer* NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TreeContainer*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// The image with its mask: black pixels of the mask show the image, white ones are clear.
QIcon MaskedIcon(uint32_t imageId)
{
    QPixmap image = QPixmap::fromImage(LoadBitmapResource(imageId));
    // The mask's id is the image's plus 10000: image 200 takes mask 10200. Without a mask the
    // image is used as it is.
    QImage mask = LoadBitmapResource(imageId + 10000);
    if (!mask.isNull())
        image.setMask(QBitmap::fromImage(mask.convertToFormat(QImage::Format_Mono)));
    return QIcon(image);
}

void ForgetItems(TreeContainer* node)
{
    node->item = nullptr;
    node->tree = nullptr;
    for (uint32_t i = 0; i < node->count; ++i)
        ForgetItems((*node)[i]);
}

} // namespace

TreeContainer::TreeContainer(TreeContainer* parent, const char* text, uint32_t imageId, uint16_t tag)
    : PSContainer<TreeContainer>(32, 0), Istr(text ? text : ""), parent(parent), imageId(imageId), tag(tag)
{
    if (parent)
        parent->Add(this);
}

TreeContainer::~TreeContainer() = default;

bool TreeContainer::IsTopLevel() const
{
    // The root is not shown, so a node directly below it is top-level; the root itself also gives
    // true.
    return !parent || !parent->parent;
}

uint32_t TreeContainer::GetState() const
{
    // item is a plain pointer and dies with the widget, while tree is a QPointer that turns null
    // then; both must be tested before item is used.
    if (!item || !tree)
        return 0;
    return (item->isSelected() ? TVIS_SELECTED : 0u) | (item->isExpanded() ? TVIS_EXPANDED : 0u);
}

void TreeContainer::Expand(uint32_t code)
{
    if (!item || !tree)
        return;
    if (code == TVE_COLLAPSE)
        item->setExpanded(false);
    else if (code == TVE_EXPAND)
        item->setExpanded(true);
    else if (code == TVE_TOGGLE)
        item->setExpanded(!item->isExpanded());
}

void TreeContainer::Select(uint32_t code)
{
    if (item && tree && code == TVGN_CARET)
        tree->setCurrentItem(item);
}

DITreeView::DITreeView(uint16_t controlId, TreeContainer* root) : DlgItemDescr(TreeView, controlId), root(root) {}

DITreeView::DITreeView(QTreeWidget* control, TreeContainer* root) : DlgItemDescr(TreeView, 0), root(root), control_(control) {}

void DITreeView::CreateControl()
{
    // A control passed to the constructor is kept; otherwise the result is null if the widget is
    // not a tree, and the other methods check for that.
    if (!control_)
        control_ = qobject_cast<QTreeWidget*>(Widget());
}

QTreeWidget* DITreeView::Tree() const
{
    return control_;
}

int DITreeView::ImageIndexOf(const TreeContainer* node) const
{
    if (!node || node->imageId == 0)
        return -1;
    // The position in imageIds is the index, so the result is -1 until PutData has collected the
    // images.
    for (size_t i = 0; i < imageIds.size(); ++i)
        if (imageIds[i] == node->imageId)
            return static_cast<int>(i);
    return -1;
}

void DITreeView::PutData()
{
    QTreeWidget* tree = control_;
    if (!tree)
        return;
    // Clearing and filling can emit selection signals; while this is set GetSelected answers null,
    // so handlers get no node from a half-built tree.
    refilling = 1;
    tree->clear();
    imageIds.clear();
    imageIndexes.clear();
    // Depth-first, in order: a bitmap counts once, and only with its mask beside it.
    auto collect = [&](auto&& self, TreeContainer* node) -> void {
        for (uint32_t i = 0; i < node->count; ++i) {
            TreeContainer* child = (*node)[i];
            const uint32_t id = child->imageId;
            // Nodes with images 5, 7 and 5, all with masks, give imageIds {5, 7}; the third node
            // finds index 0 and adds nothing.
            if (id && ImageIndexOf(child) < 0 && HasBitmapResource(id) && HasBitmapResource(id + 10000)) {
                imageIds.push_back(id);
                imageIndexes.push_back(static_cast<uint32_t>(imageIds.size() - 1));
            }
            self(self, child);
        }
    };
    if (root) {
        // This must precede Insert, which gives an icon only to nodes whose image is already in
        // imageIds.
        collect(collect, root);
        if (!imageIds.empty()) {
            const QImage first = LoadBitmapResource(imageIds.front());
            // The tree has one icon size for all items, taken from the first image collected.
            tree->setIconSize(first.size());
        }
        for (uint32_t i = 0; i < root->count; ++i)
            Insert((*root)[i], nullptr);
    }
    refilling = 0;
}

// A null parentItem creates a top-level item. Children follow their parent in container order, so
// items and nodes keep the same order.
void DITreeView::Insert(TreeContainer* node, QTreeWidgetItem* parentItem)
{
    QTreeWidget* tree = control_;
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
    item->setText(0, ToQ(node->Text()));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    if (ImageIndexOf(node) >= 0)
        item->setIcon(0, MaskedIcon(node->imageId));
    node->item = item;
    node->tree = tree;
    for (uint32_t i = 0; i < node->count; ++i)
        Insert((*node)[i], item);
}

TreeContainer* DITreeView::GetSelected() const
{
    if (refilling || !control_)
        return nullptr;
    return NodeOf(control_->currentItem());
}

void DITreeView::DeleteSelected(bool deleteNode)
{
    QTreeWidget* tree = control_;
    if (!tree || !tree->currentItem())
        return;
    QTreeWidgetItem* selected = tree->currentItem();
    QTreeWidgetItem* parentItem = selected->parent();
    // The neighbour is worked out before the deletion, while the index is still valid. For the
    // last of three, index 2, 3 < 3 fails and item 1 is next; an only child gives its parent, and
    // a lone top-level item gives null.
    const int index = parentItem ? parentItem->indexOfChild(selected) : tree->indexOfTopLevelItem(selected);
    const int siblings = parentItem ? parentItem->childCount() : tree->topLevelItemCount();
    auto sibling = [&](int i) { return parentItem ? parentItem->child(i) : tree->topLevelItem(i); };
    QTreeWidgetItem* next = index + 1 < siblings ? sibling(index + 1) : index > 0 ? sibling(index - 1) : parentItem;
    TreeContainer* node = NodeOf(selected);
    {
        // Deleting the current item makes Qt move the selection; with signals blocked, no handler
        // of the tree runs while the nodes still point to deleted items.
        QSignalBlocker block(tree);
        delete selected;
    }
    if (node) {
        // The control deleted the items of the whole branch with the selected one: every node
        // of it forgets its item, so none of them reaches a deleted item later.
        ForgetItems(node);
        // A node without a parent is kept even when deleteNode is set.
        if (deleteNode && node->parent) {
            // By identity: a sibling may carry the same text.
            node->parent->DetachAt(node->parent->IndexOfPtr(node));
            // Detached beforehand, so the parent's container no longer holds the pointer.
            delete node;
        }
    }
    // Set after the block has ended and the links are cleared, so handlers that react to the new
    // selection find a consistent tree.
    if (next)
        tree->setCurrentItem(next);
}
