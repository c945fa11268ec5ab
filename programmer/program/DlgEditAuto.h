// DlgEditAuto: edits the auto-programming list: the list on the left, the device's functions on
// the right.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <memory>

class DITreeView;
class QListWidget;
class QPushButton;
class QTreeWidget;

// Template 21682 (Russian 31682): the selected functions (list 20543), "<< Add", "Remove  >>",
// the available functions (tree 20612, over the function tree's root), "&Done",
// "&Restore defaults" and Help. Every change goes straight into the auto-programming list.
class DlgEditAuto : public SDialog {
public:
    enum : uint32_t { Template = 21682, IdTree = 20612, IdList = 20543, IdAdd = 20972, IdRemove = 20861,
                      IdDone = 502, IdDefaults = 21770 };
    explicit DlgEditAuto(QWidget* parent = nullptr);
    ~DlgEditAuto() override;

    void FillList();
    void CmAdd();
    void CmRemove();
    void CmDefaults();

    bool Find(uint32_t id, uint32_t notifyCode) override;
    bool EvNotify(uint32_t id, int32_t code) override;
    // A function without children is added; a group keeps the tree's own double click.
    bool TreeItemDblClick(uint32_t controlId, DITreeView* tree, TreeContainer* node) override;

    QTreeWidget* Tree() const { return tree_; }
    QListWidget* List() const { return list_; }
    QPushButton* RemoveButton() const { return remove_; }

private:
    QTreeWidget* tree_ = nullptr;
    // The tree control over the function tree's root, without the Auto Programming node.
    std::unique_ptr<DITreeView> treeBinding_;
    QListWidget* list_ = nullptr;
    QPushButton* remove_ = nullptr;
};

// Runs the dialog; the list is changed in place. The Program page's "Edit Auto..." button.
bool RunEditAuto();
