// The Preferences dialog.
#include "programmer/program/OptionsDlg.h"

#include "common/LangText.h"
#include "frame/ActiveWindows.h"
#include "frame/QtText.h"
#include "programmer/SubLevel.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

OptionsDlg::OptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQ(PickLangText("Preferences")));
    struct Row {
        uint32_t id;
        const char* caption;
        uint8_t* variable;
    } rows[5] = {
        {20683, "&Reload last file on start-up", &ReloadFile},
        {21324, "Beep on device operation &error", &BeepOnOpError},
        {21326, "Beep on device operation &complete", &BeepOnOpComplete},
        {20504, "Before &loading file", &FillOnLoad},
        {21841, "After chip is &selected", &FillOnSelect},
    };
    auto* layout = new QVBoxLayout(this);
    auto* fill = new QGroupBox(ToQ(PickLangText("Fill buffer with default value:")));
    auto* fillLayout = new QVBoxLayout(fill);
    for (size_t i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(ToQ(PickLangText(rows[i].caption)));
        WithId(box, rows[i].id);
        box->setChecked(*rows[i].variable != 0);
        (i < 3 ? layout : fillLayout)->addWidget(box);
        items_[i] = {rows[i].id, rows[i].variable, box};
    }
    layout->addWidget(fill);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->addButton(AddHelp(this, Template), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { CmOk(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void OptionsDlg::CmOk()
{
    for (const Item& item : items_)
        *item.variable = item.box->isChecked() ? 1 : 0;
    accept();
}

QCheckBox* OptionsDlg::Box(uint32_t controlId) const
{
    for (const Item& item : items_)
        if (item.id == controlId)
            return item.box;
    return nullptr;
}

void CmPreferences()
{
    OptionsDlg dialog(GetDialogParent());
    dialog.exec();
}
