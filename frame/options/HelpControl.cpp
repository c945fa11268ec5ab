// The help-files dialog: shows AttachedHelpFiles and forwards the operator's choices to it.
#include "frame/options/HelpControl.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/OptionKeys.h"
#include "common/Paths.h"
#include "frame/window/QtText.h"
#include "platform/Presenter.h"
#include "platform/help/HelpService.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::string HCInitDir;

void RegisterHelpControlOptionKeys()
{
    RegisterOptionKey("HCInitDir", HCInitDir);
}

namespace {

constexpr unsigned kTitleAttach = 6609;
constexpr uint32_t kHelpContext = 22218;

QPushButton* Button(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(ToQ(text), parent);
    button->setProperty("controlId", id);
    return button;
}

} // namespace

DlgHelpCtrl::DlgHelpCtrl(QWidget* parent) : QDialog(parent), list_(ResolvePath(ProgramDirPath("attach.cnt")))
{
    setWindowTitle(ToQ(PickLangText("Help system control")));
    auto* explanation =
        new QLabel(ToQ("Help files attached here share the index of the program's help and take part in its searches."), this);
    explanation->setWordWrap(true);
    explanation->setProperty("controlId", static_cast<int>(IdExplanation));
    explanation->setStyleSheet("color: #0000FF");
    listBox_ = new QListWidget(this);
    listBox_->setProperty("controlId", static_cast<int>(IdList));
    auto* listLabel = new QLabel(ToQ("Attached Help &Files"), this);
    listLabel->setBuddy(listBox_);

    QPushButton* attach = Button(this, "&Attach...", IdAttach);
    detach_ = Button(this, "&Detach", IdDetach);
    view_ = Button(this, "&View", IdView);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", 2);
    buttons->button(QDialogButtonBox::Help)->setProperty("controlId", static_cast<int>(IdHelp));

    auto* side = new QVBoxLayout;
    side->addWidget(attach);
    side->addWidget(detach_);
    side->addWidget(view_);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(listBox_, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(listLabel);
    layout->addLayout(middle);
    layout->addWidget(buttons);

    connect(attach, &QPushButton::clicked, this, [this] { Attach(); });
    connect(detach_, &QPushButton::clicked, this, [this] { Detach(); });
    connect(view_, &QPushButton::clicked, this, [this] { View(); });
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this] { View(); });
    connect(listBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            list_.Select(row);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { CmOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        ShowHelp(ProgramDirPath(Language ? "ZENTA_R.HLP" : "ZENTA.HLP"), HELP_CONTEXT, kHelpContext);
    });

    list_.Load();
    FillList();
}

void DlgHelpCtrl::FillList()
{
    const int selected = list_.Selected();
    listBox_->blockSignals(true);
    listBox_->clear();
    for (const std::string& entry : list_.Entries())
        listBox_->addItem(ToQ(entry));
    listBox_->setCurrentRow(selected);
    listBox_->blockSignals(false);
    detach_->setEnabled(list_.HasEntries());
    view_->setEnabled(list_.HasEntries());
}

void DlgHelpCtrl::Attach()
{
    FileDialogRequest request;
    request.caption = LoadResString(kTitleAttach);
    request.directory = HCInitDir;
    request.filters = {{"Help files", "*.hlp"}};
    request.mustExist = true;
    request.owner = this;
    FileDialogResult chosen = GetPresenter().FileDialog(request);
    if (!chosen.ok || chosen.fileName.empty())
        return;
    list_.Attach({chosen.fileName}, HCInitDir);
    FillList();
}

void DlgHelpCtrl::Detach()
{
    list_.Detach();
    FillList();
}

void DlgHelpCtrl::View()
{
    if (list_.HasEntries())
        ShowHelp(ResolvePath(list_.SelectedPath()), HELP_CONTENTS, 0);
}

void DlgHelpCtrl::CmOk()
{
    if (list_.Save())
        accept();
}

void CmHelpControl(QWidget* parent)
{
    DlgHelpCtrl dialog(parent);
    dialog.exec();
}
