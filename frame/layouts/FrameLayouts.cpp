// The frame's own dialog templates: the prompt boxes and the file list.
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The prompt's group around the history combo box, and the list below it under its caption.
void BuildPromptLayout(QWidget* target, const char* listCaption)
{
    QVBoxLayout* top = layout::DialogLayout(target, "Prompt");
    QGroupBox* prompt = layout::Group(target, 20633, "");
    layout::GroupLayout(prompt)->addWidget(layout::ComboBox(prompt, 20503));
    top->addWidget(prompt);
    QGroupBox* list = layout::Group(target, 0, listCaption);
    layout::GroupLayout(list)->addWidget(layout::ListBox(list, 21248));
    top->addWidget(list, 1);
    top->addLayout(layout::ButtonRow(target));
}

// 20499: the prompt box with the history list.
void BuildPromptBox(QWidget* target)
{
    BuildPromptLayout(target, "&History");
}

// 20579: the register prompt, with the registers to choose from in its list.
void BuildRegisterPrompt(QWidget* target)
{
    BuildPromptLayout(target, "&Registers");
}

// 22079: the file list with the name box below it.
void BuildFileList(QWidget* target)
{
    QVBoxLayout* top = layout::DialogLayout(target, "File list");
    QGroupBox* files = layout::Group(target, 0, "&File list");
    layout::GroupLayout(files)->addWidget(layout::ListBox(files, 22064));
    top->addWidget(files, 1);
    auto* form = new QFormLayout;
    layout::Row(form, "File &name:", layout::ComboBox(target, 20889));
    top->addLayout(form);
    top->addLayout(layout::ButtonRow(target, {{1, "OK"}, {2, "Cancel"}}));
}

} // namespace

void RegisterFrameDialogLayouts()
{
    RegisterDialogLayout(20499, BuildPromptBox);
    RegisterDialogLayout(20579, BuildRegisterPrompt);
    RegisterDialogLayout(22079, BuildFileList);
}
