// The auto-programming list editor.
#include "programmer/program/DlgEditAuto.h"

#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/ChipConfig.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/FunctionTree.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The buttons' bitmaps, shown when the program has them.
constexpr uint16_t kAddBitmap = 10507;
constexpr uint16_t kRemoveBitmap = 10508;

void BuildDlgEditAuto(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Edit Auto Programming Functions list");
    auto* selected = new QVBoxLayout;
    selected->addWidget(layout::Static(t, 0, "Selected functions"));
    selected->addWidget(layout::ListBox(t, DlgEditAuto::IdList));
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(layout::Button(t, DlgEditAuto::IdAdd, "<< Add"));
    middle->addWidget(layout::Button(t, DlgEditAuto::IdRemove, "Remove  >>"));
    middle->addStretch(1);
    auto* available = new QVBoxLayout;
    available->addWidget(layout::Static(t, 0, "Available functions"));
    available->addWidget(layout::TreeView(t, DlgEditAuto::IdTree));
    auto* lists = new QHBoxLayout;
    lists->addLayout(selected);
    lists->addLayout(middle);
    lists->addLayout(available);
    top->addLayout(lists);
    top->addLayout(layout::ButtonRow(
        t, {{DlgEditAuto::IdDone, "&Done"}, {DlgEditAuto::IdDefaults, "&Restore defaults"}, {kIdHelp, "&Help"}}));
}

// The templates must exist before the dialog base looks them up.
uint32_t DlgEditAutoTemplateId()
{
    EnsureBilingualDialogLayout(DlgEditAuto::Template, BuildDlgEditAuto);
    return DlgEditAuto::Template;
}

ListBoxData* ListData(SIDialog* dialog)
{
    return static_cast<ListBoxData*>(dialog->GetItemData(DlgEditAuto::IdList));
}

} // namespace

DlgEditAuto::DlgEditAuto(QWidget* parent) : SDialog(DlgEditAutoTemplateId(), parent)
{
    tree_ = Control<QTreeWidget>(this, IdTree);
    list_ = Control<QListWidget>(this, IdList);
    remove_ = Control<QPushButton>(this, IdRemove);
    SetChildren(new SSChildren{new DIListBox(IdList)});
    if (HasBitmapResource(kAddBitmap))
        AddBitmapButton(IdAdd, kAddBitmap);
    if (HasBitmapResource(kRemoveBitmap))
        AddBitmapButton(IdRemove, kRemoveBitmap);

    // The tree is made again for the selected device (nodes of an earlier one would name
    // functions of a driver that is gone), without the Auto Programming node: that is the list.
    TreeContainer& root = FunctionTreeRoot();
    BuildFunctionTree(root);
    RemoveAutoNode(root);
    // Bound apart from the descriptors: the tree is filled here, once, not again at set-up.
    treeBinding_ = std::make_unique<DITreeView>(tree_, &root);
    treeBinding_->PutData();
    tree_->expandAll();
    if (root.count > 0)
        root[0]->Select(TVGN_CARET);
    FillList();
}

DlgEditAuto::~DlgEditAuto() = default;

bool DlgEditAuto::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == IdList && notifyCode == LBN_DBLCLK) {
        CmRemove();
        return true;
    }
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    switch (id) {
    case IdAdd: CmAdd(); return true;
    case IdRemove: CmRemove(); return true;
    // Every change is already in the list: Done closes the way Cancel does.
    case IdDone: CmCancel(); return true;
    case IdDefaults: CmDefaults(); return true;
    default: return SDialog::Find(id, notifyCode);
    }
}

bool DlgEditAuto::EvNotify(uint32_t id, int32_t code)
{
    // The base finds trees among the descriptors; this one is bound apart.
    if (id == IdTree && code == NM_DBLCLK)
        return TreeItemDblClick(id, treeBinding_.get(), treeBinding_->GetSelected());
    return SDialog::EvNotify(id, code);
}

bool DlgEditAuto::TreeItemDblClick(uint32_t, DITreeView*, TreeContainer* node)
{
    if (!node || node->count > 0)
        return false;
    CmAdd();
    return true;
}

void DlgEditAuto::FillList()
{
    ListBoxData* data = ListData(this);
    const int kept = list_->currentRow();
    data->Clear();
    for (FunItem* f : AutoList())
        data->AddString(FunItemPathText(f));
    const int count = static_cast<int>(data->strings.size());
    if (count > 0)
        data->Select(kept >= 0 && kept < count ? kept : 0);
    FindItem(IdList)->PutData();
    remove_->setEnabled(count > 0);
}

void DlgEditAuto::CmAdd()
{
    FunItem* item = FunctionOf(treeBinding_->GetSelected());
    if (!item)
        return;
    int at = AddToAutoList(item, list_->count() > 0 ? list_->currentRow() : -1);
    if (at < 0)
        return;
    FillList();
    list_->setCurrentRow(at);
}

void DlgEditAuto::CmRemove()
{
    if (RemoveFromAutoList(list_->currentRow()))
        FillList();
}

void DlgEditAuto::CmDefaults()
{
    RestoreDefaultAutoList();
    FillList();
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

bool RunEditAuto()
{
    DlgEditAuto dialog;
    dialog.Execute();
    return true;
}
