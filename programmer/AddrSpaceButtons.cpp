// Address-space radio buttons: names and codes from the chip's address spaces.
#include "programmer/AddrSpaceButtons.h"

#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SDialog.h"
#include "programmer/Chip.h"

#include <QRadioButton>
#include <QVariant>

namespace {

// Shows a chip's address spaces as up to eight radio buttons and reads the choice back.
// CreateAddrSpaceButtons makes sure the buttons exist, FillAddrSpaceButtons labels them and
// removes the spare ones, and GetCheckedAddrSpace returns the choice. A space's code travels as a
// dynamic property on its button, so the three functions share no state but the dialog itself.
constexpr uint16_t kFirstButton = 20907;
constexpr int kButtons = 8;
constexpr char kCodeProperty[] = "addrSpaceCode";

QRadioButton* Button(SDialog* dialog, uint32_t id)
{
    return qobject_cast<QRadioButton*>(FindControl(dialog, id));
}

} // namespace

void CreateAddrSpaceButtons(uint16_t codes[8], SDialog* dialog)
{
    for (int k = 0; k < kButtons; ++k) {
        codes[k] = 0;
        const uint32_t id = kFirstButton + static_cast<uint32_t>(k);
        QRadioButton* button = Button(dialog, id);
        if (!button) {
            button = new QRadioButton(dialog);
            SetControlId(button, id);
        }
        button->setProperty(kCodeProperty, 0);
    }
}

// Spaces take buttons in code order without gaps: if only codes 0 and 3 have names and firstId is
// 20907, they get 20907 and 20908, and 20909 to 20914 are deleted.
void FillAddrSpaceButtons(Chip* chip, SDialog* dialog, uint16_t current, uint16_t firstId)
{
    int used = 0;
    for (uint16_t code = 0; chip && code < 256 && used < kButtons; ++code) {
        const char* name = chip->GetSpaceName(code);
        if (!name)
            continue;
        QRadioButton* button = Button(dialog, firstId + static_cast<uint32_t>(used++));
        if (!button)
            continue;
        const uint16_t spaceCode = chip->GetSpaceByName(name);
        button->setText(ToQ(name));
        button->setProperty(kCodeProperty, spaceCode);
        button->setChecked(spaceCode == current);
    }
    // With no processor descriptor the chip names no space and every button goes.
    for (int k = used; k < kButtons; ++k)
        delete Button(dialog, firstId + static_cast<uint32_t>(k));
}

// A checked button whose code is 0 gives the same answer as no checked button.
uint16_t GetCheckedAddrSpace(SDialog* dialog, uint16_t firstId)
{
    for (int k = 0; k < kButtons; ++k)
        if (QRadioButton* button = Button(dialog, firstId + static_cast<uint32_t>(k)); button && button->isChecked())
            return static_cast<uint16_t>(button->property(kCodeProperty).toUInt());
    return 0;
}
