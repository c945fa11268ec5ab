// The frame's own dialog templates: the prompt boxes, the file list and the help system control.
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

// 22218: the explanation, the attached files with their buttons at the right, the button row.
void BuildHelpControl(QWidget* target)
{
    QVBoxLayout* top = layout::DialogLayout(target, "Help system control");
    QLabel* explanation = layout::Static(
        target, 21099, "Help files attached here share the index of the program's help and take part in its searches.");
    explanation->setWordWrap(true);
    top->addWidget(explanation);
    auto* row = new QHBoxLayout;
    QGroupBox* files = layout::Group(target, 0, "Attached Help &Files");
    layout::GroupLayout(files)->addWidget(layout::ListBox(files, 20543));
    row->addWidget(files, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(layout::Button(target, 507, "&Attach..."));
    buttons->addWidget(layout::Button(target, 20848, "&Detach"));
    buttons->addWidget(layout::Button(target, 21442, "&View"));
    buttons->addStretch();
    row->addLayout(buttons);
    top->addLayout(row, 1);
    top->addLayout(layout::ButtonRow(target));
}

} // namespace

void RegisterFrameDialogLayouts()
{
    RegisterDialogLayout(20499, BuildPromptBox);
    RegisterDialogLayout(20579, BuildRegisterPrompt);
    RegisterDialogLayout(22079, BuildFileList);
    RegisterDialogLayout(22218, BuildHelpControl);
}
