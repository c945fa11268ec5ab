// ChooseCommP: port buttons from the probe, OK and "&Demo".
#include "programmer/ChooseCommP.h"

#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Presenter.h"
#include "programmer/ProgrammerSelection.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The port group at the left, the buttons in a column at the right.
void BuildChooseCommP(QWidget* target)
{
    QVBoxLayout* top = layout::DialogLayout(target, "Malvik Programmer Communication");
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    QGroupBox* group = layout::Group(target, 0, "Parallel Port");
    const char* ports[] = {"LPT1", "LPT2", "LPT3", "LPT4"};
    // Ids run on from FirstPortId, so button i has id 20563 + i (LPT3 is i = 2, id 20565).
    // PortButton, SetupWindow and Checked rely on this mapping.
    for (int i = 0; i < 4; ++i)
        layout::GroupLayout(group)->addWidget(layout::RadioButton(group, ChooseCommP::FirstPortId + i, ports[i]));
    row->addWidget(group);
    auto* buttons = new QVBoxLayout;
    QPushButton* ok = layout::Button(target, kIdOk, "OK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(layout::Button(target, ChooseCommP::DemoId, LoadResString(10509)));
    buttons->addWidget(layout::Button(target, kIdCancel, "Cancel"));
    buttons->addWidget(layout::Button(target, kIdHelp, "&Help"));
    buttons->addStretch();
    row->addLayout(buttons);
}

// The template must exist before the dialog base looks it up.
uint32_t ChooseCommPTemplateId()
{
    // Runs while the SDialog base argument is evaluated; a layout that is already registered under
    // the id is left as it is.
    if (!HasDialogLayout(ChooseCommP::TemplateId))
        RegisterChooseCommPLayout();
    return ChooseCommP::TemplateId;
}

} // namespace

void RegisterChooseCommPLayout()
{
    RegisterDialogLayout(ChooseCommP::TemplateId, BuildChooseCommP);
}

ChooseCommP::ChooseCommP(uint16_t availablePorts, QWidget* parent)
    : SDialog(ChooseCommPTemplateId(), parent), available_(availablePorts)
{
    answer = IDCANCEL;
}

QRadioButton* ChooseCommP::PortButton(int i) const
{
    // An index outside 0 to 3 gives null, so callers can pass a "no port" index and only need to
    // test the pointer.
    return i >= 0 && i < 4 ? qobject_cast<QRadioButton*>(Item(FirstPortId + i)) : nullptr;
}

void ChooseCommP::SetupWindow()
{
    SDialog::SetupWindow();
    PortButtons shown = ComputePortButtons(available_, PortNumber);
    for (int i = 0; i < 4; ++i) {
        QRadioButton* port = PortButton(i);
        if (!port)
            continue;
        // Unchecked one by one: an exclusive group refuses to leave every button unchecked.
        port->setAutoExclusive(false);
        port->setChecked(false);
        port->setAutoExclusive(true);
        port->setEnabled(shown.enabled[i]);
        port->setText(ToQ(shown.captions[i]));
    }
    // Done after the loop, because the loop clears every button and a check set earlier would be
    // lost.
    if (QRadioButton* port = PortButton(shown.checked))
        port->setChecked(true);
}

int ChooseCommP::Checked() const
{
    // The index of the first checked button, or -1 when none is checked; CmOk passes either on to
    // AcceptPortChoice.
    for (int i = 0; i < 4; ++i)
        if (QRadioButton* port = PortButton(i); port && port->isChecked())
            return i;
    return -1;
}

bool ChooseCommP::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == DemoId && notifyCode == BN_CLICKED) {
        CmDemo();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

void ChooseCommP::CmOk()
{
    // The choice is handed over and answer is set before the base handles OK. Execute returns this
    // answer only if the base dialog then ends with IDOK.
    AcceptPortChoice(Checked(), demo_);
    answer = demo_ ? int(PortDialogDemo) : int(IDOK);
    SDialog::CmOk();
}

void ChooseCommP::CmDemo()
{
    // Must be set before CmOk, which reads it to choose between PortDialogDemo and IDOK. Demo thus
    // takes the same path as OK.
    demo_ = true;
    CmOk();
}

int ChooseCommP::Execute()
{
    // Cleared for each run, so a dialog object executed again does not still answer Demo from its
    // previous run.
    demo_ = false;
    answer = IDCANCEL;
    if (PresenterIsOffscreen()) {
        std::fprintf(stderr, "Malvik Programmer Communication: Cancel\n");
        return answer;
    }
    // CmOk may already have stored IDOK or PortDialogDemo; if the base ends with anything but
    // IDOK, that value must not reach the caller.
    if (SDialog::Execute() != IDOK)
        answer = IDCANCEL;
    return answer;
}

void InstallChooseCommP()
{
    ProgrammerHooks().choosePort = [](uint16_t mask) {
        ChooseCommP dialog(mask);
        return dialog.Execute();
    };
}
