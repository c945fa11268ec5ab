// The check-boxes option editor.
#include "programmer/program/DlgCheckBoxes.h"

#include "frame/QtText.h"
#include "programmer/KernelData.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/OptionList.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DlgCheckBoxes::DlgCheckBoxes(CheckBoxesOption* option, QWidget* parent) : QDialog(parent), option_(option)
{
    setWindowTitle(ToQ(OptionName(option)));
    bits_ = std::clamp(KernelData<int>::UGetValue(&option->bits), 0, 32);
    uint32_t value = static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&option->value));
    auto* layout = new QVBoxLayout(this);
    for (int b = 0; b < 32; ++b) {
        auto* box = new QCheckBox(this);
        WithId(box, static_cast<uint32_t>(IdFirstBox + b));
        box->setChecked((value >> b) & 1);
        if (b < bits_) {
            char text[256] = "";
            ZML::CheckBoxesOption__GetString(option, b, text, sizeof text);
            box->setText(ToQ(text));
            layout->addWidget(box);
        } else {
            box->hide();
        }
        boxes_[static_cast<size_t>(b)] = box;
    }
    auto* all = new QPushButton(ToQ("&Check all"));
    auto* none = new QPushButton(ToQ("&Uncheck all"));
    WithId(all, IdCheckAll);
    WithId(none, IdUncheckAll);
    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->addButton(AddHelp(this, Template), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    QObject::connect(all, &QPushButton::clicked, this, [this] { CheckAll(true); });
    QObject::connect(none, &QPushButton::clicked, this, [this] { CheckAll(false); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { CmOk(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DlgCheckBoxes::CheckAll(bool on)
{
    for (int b = 0; b < bits_; ++b)
        boxes_[static_cast<size_t>(b)]->setChecked(on);
}

void DlgCheckBoxes::CmOk()
{
    uint32_t states = 0;
    for (int b = 0; b < 32; ++b)
        if (boxes_[static_cast<size_t>(b)]->isChecked())
            states |= 1u << b;
    uint32_t former = static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&option_->value));
    KernelData<unsigned long>::USetValue(&option_->value, CheckBoxesValue(former, states, bits_));
    accept();
}
