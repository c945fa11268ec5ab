// The auto-programming list editor.
#include "programmer/program/DlgEditAuto.h"

#include "common/LangText.h"
#include "frame/ActiveWindows.h"
#include "frame/QtText.h"
#include "programmer/ChipConfig.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/FunctionTree.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void AddNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<FunctionNode>& nodes)
{
    for (const FunctionNode& n : nodes) {
        // The Auto Programming node is the list itself, not a function of it.
        if (!n.item)
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, ToQ(n.text));
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(n.item)));
        AddNodes(tree, item, n.children);
    }
}


} // namespace

DlgEditAuto::DlgEditAuto(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQ(PickLangText("Edit Auto Programming Functions list")));
    tree_ = WithId(new QTreeWidget, IdTree);
    tree_->setHeaderLabel(ToQ(PickLangText("Available functions")));
    list_ = WithId(new QListWidget, IdList);
    auto* add = WithId(new QPushButton(ToQ(PickLangText("<< Add"))), IdAdd);
    remove_ = WithId(new QPushButton(ToQ(PickLangText("Remove  >>"))), IdRemove);
    auto* done = WithId(new QPushButton(ToQ(PickLangText("&Done"))), IdDone);
    auto* defaults = WithId(new QPushButton(ToQ(PickLangText("&Restore defaults"))), IdDefaults);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove_);
    middle->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addLayout(middle);
    top->addWidget(tree_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(done);
    bottom->addWidget(defaults);
    bottom->addWidget(AddHelp(this, Template));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    QObject::connect(add, &QPushButton::clicked, this, [this] { CmAdd(); });
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { CmRemove(); });
    QObject::connect(done, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { CmDefaults(); });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { CmRemove(); });
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->childCount() == 0)
            CmAdd();
    });

    AddNodes(tree_, nullptr, BuildFunctionNodes());
    tree_->expandAll();
    if (tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(0));
    FillList();
}

void DlgEditAuto::FillList()
{
    int kept = list_->currentRow();
    list_->clear();
    for (FunItem* f : AutoList())
        list_->addItem(ToQ(FunItemPathText(f)));
    if (list_->count() > 0)
        list_->setCurrentRow(kept >= 0 && kept < list_->count() ? kept : 0);
    remove_->setEnabled(list_->count() > 0);
}

void DlgEditAuto::CmAdd()
{
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node)
        return;
    auto* item = reinterpret_cast<FunItem*>(node->data(0, Qt::UserRole).value<quintptr>());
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
    DlgEditAuto dialog(GetDialogParent());
    dialog.exec();
    return true;
}
