// The Preferences dialog.
#include "programmer/program/OptionsDlg.h"

#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/SubLevel.h"
#include "programmer/program/ProgramOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

// Shows a dialog of five check boxes tied to the program's option variables. CmPreferences creates
// and executes it; the constructor first has the layout registered under the template id, then
// gives the base class one DICheckBox for each box. The control ids here join the two halves: a
// box must carry the same id in the layout and in its binding.
enum : uint16_t { kReload = 20683, kBeepOnError = 21324, kBeepOnComplete = 21326, kFillOnLoad = 20504, kFillOnSelect = 21841 };

void BuildOptionsDlg(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Preferences");
    top->addWidget(layout::CheckBox(t, kReload, "&Reload last file on start-up"));
    top->addWidget(layout::CheckBox(t, kBeepOnError, "Beep on device operation &error"));
    top->addWidget(layout::CheckBox(t, kBeepOnComplete, "Beep on device operation &complete"));
    QGroupBox* fill = layout::Group(t, 0, "Fill buffer with default value:");
    layout::GroupLayout(fill)->addWidget(layout::CheckBox(fill, kFillOnLoad, "Before &loading file"));
    layout::GroupLayout(fill)->addWidget(layout::CheckBox(fill, kFillOnSelect, "After chip is &selected"));
    top->addWidget(fill);
    top->addLayout(layout::ButtonRow(t));
}

// The templates must exist before the dialog base looks them up.
uint32_t OptionsDlgTemplateId()
{
    // This runs in the constructor's initializer list, before the base class exists, so it must
    // not rely on the dialog object.
    EnsureBilingualDialogLayout(OptionsDlg::Template, BuildOptionsDlg);
    return OptionsDlg::Template;
}

} // namespace

OptionsDlg::OptionsDlg(QWidget* parent) : SDialog(OptionsDlgTemplateId(), parent)
{
    // Each binding takes the address of its option variable, which must therefore outlive the
    // dialog.
    SetChildren(new SSChildren{
        new DICheckBox(&ReloadFile, kReload),
        new DICheckBox(&BeepOnOpError, kBeepOnError),
        new DICheckBox(&BeepOnOpComplete, kBeepOnComplete),
        new DICheckBox(&FillOnLoad, kFillOnLoad),
        new DICheckBox(&FillOnSelect, kFillOnSelect),
    });
}

QCheckBox* OptionsDlg::Box(uint32_t controlId) const
{
    // The cast gives null when the id belongs to a control that is not a check box.
    return qobject_cast<QCheckBox*>(Item(controlId));
}

void CmPreferences()
{
    OptionsDlg dialog;
    dialog.Execute();
}
