// ChooseCommP: port buttons from the probe, OK and "&Demo".
#include "programmer/ChooseCommP.h"

#include "common/LangText.h"
#include "frame/QtText.h"
#include "platform/Presenter.h"
#include "programmer/ProgrammerSelection.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

ChooseCommP::ChooseCommP(uint16_t availablePorts, QWidget* parent) : QDialog(parent), available_(availablePorts)
{
    setObjectName(QString::number(TemplateId));
    setWindowTitle(ToQ("Malvik Programmer Communication"));
    auto* outer = new QHBoxLayout(this);
    auto* group = new QGroupBox(ToQ("Parallel Port"), this);
    auto* column = new QVBoxLayout(group);
    for (int i = 0; i < 4; ++i) {
        ports_[i] = new QRadioButton(group);
        ports_[i]->setObjectName(QString::number(FirstPortId + i));
        column->addWidget(ports_[i]);
    }
    outer->addWidget(group);
    auto* buttons = new QVBoxLayout;
    auto add = [&](const char* text, uint32_t id) {
        auto* b = new QPushButton(ToQ(text), this);
        b->setObjectName(QString::number(id));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = add("OK", 1);
    ok->setDefault(true);
    QPushButton* demo = add(LoadResString(10509), DemoId);
    add("Cancel", 2);
    add("Help", 9);
    buttons->addStretch();
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(demo, &QPushButton::clicked, this, [this] { CmDemo(); });
    connect(findChild<QPushButton*>("2"), &QPushButton::clicked, this, [this] { reject(); });
    answer = IDCANCEL;
}

void ChooseCommP::SetupWindow()
{
    PortButtons shown = ComputePortButtons(available_, PortNumber);
    for (int i = 0; i < 4; ++i) {
        ports_[i]->setAutoExclusive(false);
        ports_[i]->setChecked(false);
        ports_[i]->setAutoExclusive(true);
        ports_[i]->setEnabled(shown.enabled[i]);
        ports_[i]->setText(ToQ(shown.captions[i]));
    }
    if (shown.checked >= 0)
        ports_[shown.checked]->setChecked(true);
}

int ChooseCommP::Checked() const
{
    for (int i = 0; i < 4; ++i)
        if (ports_[i]->isChecked())
            return i;
    return -1;
}

void ChooseCommP::CmOk()
{
    AcceptPortChoice(Checked(), false);
    answer = IDOK;
    accept();
}

void ChooseCommP::CmDemo()
{
    AcceptPortChoice(Checked(), true);
    answer = PortDialogDemo;
    accept();
}

int ChooseCommP::Execute()
{
    SetupWindow();
    if (PresenterIsOffscreen()) {
        std::fprintf(stderr, "Malvik Programmer Communication: Cancel\n");
        return answer = IDCANCEL;
    }
    answer = IDCANCEL;
    exec();
    return answer;
}

void InstallChooseCommP()
{
    ProgrammerHooks().choosePort = [](uint16_t mask) {
        ChooseCommP dialog(mask);
        return dialog.Execute();
    };
}
