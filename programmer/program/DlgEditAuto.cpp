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
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    auto* selected = new QVBoxLayout;
    selected->addWidget(new QLabel(ToQ(PickLangText("Selected functions"))));
    selected->addWidget(list_);
    auto* top = new QHBoxLayout;
    top->addLayout(selected);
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

    // The Auto Programming node is the list itself, not a function of it.
    TreeContainer& root = FunctionTreeRoot();
    if (root.count == 0)
        BuildFunctionTree(root);
    RemoveAutoNode(root);
    treeBinding_ = std::make_unique<DITreeView>(tree_, &root);
    treeBinding_->PutData();
    tree_->expandAll();
    if (root.count > 0)
        root[0]->Select(TVGN_CARET);
    FillList();
}

DlgEditAuto::~DlgEditAuto() = default;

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
    DlgEditAuto dialog(GetDialogParent());
    dialog.exec();
    return true;
}
