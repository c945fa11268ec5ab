// Tree views bound to trees of TreeContainer nodes: the descriptor fills the control with the
// nodes, their texts and images, and gives the nodes back on selection and double-click.
#pragma once

#include "common/SContainer.h"
#include "common/Str.h"
#include "frame/dialog/DlgItemDescr.h"

#include <QPointer>

#include <cstdint>
#include <vector>

#include <QTreeWidget>
class QTreeWidgetItem;

// Tree-view codes, with the system's values.
enum : uint32_t {
    TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3,
    TVGN_CARET = 9,
    TVIS_SELECTED = 0x2, TVIS_EXPANDED = 0x20,
};

// Children are reached by index ((*node)[i]): the items are held through their Istr part, so
// the container's pointer iteration does not apply to this class.
class TreeContainer : public PSContainer<TreeContainer>, public Istr {
public:
    // With a parent the node appends itself to the parent's children (which own it).
    TreeContainer(TreeContainer* parent, const char* text, uint32_t imageId = 0, uint16_t tag = 0);
    ~TreeContainer() override;

    bool IsTopLevel() const;
    uint32_t GetState() const;
    void Expand(uint32_t code);
    void Select(uint32_t code);

    TreeContainer* parent;
    QTreeWidgetItem* item = nullptr;
    QPointer<QTreeWidget> tree;
    uint32_t imageId;
    uint16_t tag;
};

class DITreeView : public DlgItemDescr {
public:
    // root is not owned and not shown: its children are the top-level items.
    DITreeView(uint16_t controlId, TreeContainer* root);
    // A control that already exists (id 0).
    DITreeView(QTreeWidget* control, TreeContainer* root);

    void CreateControl() override;
    void PutData() override;
    bool GetData() override { return true; }

    // Null while refilling or when nothing is selected.
    TreeContainer* GetSelected() const;
    // Removes the selected item (and with deleteNode its node and subtree) and selects the
    // next sibling, else the previous one, else the parent.
    void DeleteSelected(bool deleteNode);

    QTreeWidget* Tree() const;
    // The image index a node shows (-1 for none).
    int ImageIndexOf(const TreeContainer* node) const;

    TreeContainer* root;
    uint8_t refilling = 0;
    std::vector<uint32_t> imageIds;
    std::vector<uint32_t> imageIndexes;

private:
    void Insert(TreeContainer* node, QTreeWidgetItem* parentItem);
    QPointer<QTreeWidget> control_;
};
