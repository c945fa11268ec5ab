// DlgEditAuto: edits the auto-programming list: the device's functions on the left, the list on
// the right.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

struct FunItem;
class DITreeView;
class QListWidget;
class QPushButton;
class QTreeWidget;

class DlgEditAuto : public QDialog {
public:
    enum : uint32_t { Template = 21682, IdTree = 20612, IdList = 20543, IdAdd = 20972, IdRemove = 20861,
                      IdDone = 502, IdDefaults = 21770 };
    explicit DlgEditAuto(QWidget* parent = nullptr);
    ~DlgEditAuto() override;

    void FillList();
    void CmAdd();
    void CmRemove();
    void CmDefaults();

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
