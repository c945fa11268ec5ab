// The check-boxes option editor.
#include "programmer/program/DlgCheckBoxes.h"

#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/KernelData.h"
#include "programmer/program/AutoListEdit.h"
#include "programmer/program/OptionList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One box for each bit of a 32-bit value. It must agree with the size of states_, which is indexed
// up to this count.
constexpr int kBoxes = 32;

// The boxes get their captions, and the dialog its caption, from the option.
void BuildDlgCheckBoxes(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "");
    for (int b = 0; b < kBoxes; ++b)
        top->addWidget(layout::CheckBox(t, DlgCheckBoxes::IdFirstBox + static_cast<uint32_t>(b), ""));
    auto* all = new QHBoxLayout;
    all->addWidget(layout::Button(t, DlgCheckBoxes::IdCheckAll, "&Check all"));
    all->addWidget(layout::Button(t, DlgCheckBoxes::IdUncheckAll, "&Uncheck all"));
    all->addStretch(1);
    top->addLayout(all);
    top->addLayout(layout::ButtonRow(t));
}

// The templates must exist before the dialog base looks them up.
uint32_t DlgCheckBoxesTemplateId()
{
    EnsureBilingualDialogLayout(DlgCheckBoxes::Template, BuildDlgCheckBoxes);
    return DlgCheckBoxes::Template;
}

} // namespace

// Creates a state and a descriptor for all 32 boxes, then captions the ones the option uses and
// hides the rest. The option pointer is kept for CmOk, so the option must outlive the dialog.
DlgCheckBoxes::DlgCheckBoxes(CheckBoxesOption* option, QWidget* parent)
    : SDialog(DlgCheckBoxesTemplateId(), parent), option_(option)
{
    // The clamp keeps a bit count outside 0 to 32 from reaching the loops over boxes and states.
    bits_ = std::clamp(KernelData<int>::UGetValue(&option->bits), 0, kBoxes);
    const auto value = static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&option->value));
    auto* boxes = new SSChildren{};
    for (int b = 0; b < kBoxes; ++b) {
        // Value 5, binary 101, sets states 0 and 2 and clears the others.
        states_[static_cast<size_t>(b)] = static_cast<uint8_t>((value >> b) & 1u);
        // The descriptor keeps the address of its state, which is why the states are a member
        // array that does not move.
        boxes->items.emplace_back(
            new DICheckBox(&states_[static_cast<size_t>(b)], static_cast<uint16_t>(IdFirstBox + b)));
    }
    SetChildren(boxes);

    setWindowTitle(ToQ(OptionName(option)));
    for (int b = 0; b < kBoxes; ++b) {
        QCheckBox* box = Box(b);
        if (!box)
            continue;
        if (b < bits_) {
            char text[256] = "";
            ZML::CheckBoxesOption__GetString(option, b, text, sizeof text);
            box->setText(ToQ(text));
        } else {
            box->hide();
        }
    }
}

// Null for a bit outside 0 to 31, so callers must test the result.
QCheckBox* DlgCheckBoxes::Box(int bit) const
{
    return bit >= 0 && bit < kBoxes ? qobject_cast<QCheckBox*>(Item(IdFirstBox + static_cast<uint32_t>(bit))) : nullptr;
}

// Changes the shown boxes only, and not the option: its value is written in CmOk, so Cancel still
// drops the change.
void DlgCheckBoxes::CheckAll(bool on)
{
    for (int b = 0; b < bits_; ++b) {
        const uint32_t id = IdFirstBox + static_cast<uint32_t>(b);
        if (on)
            CheckItem(id);
        else
            UncheckItem(id);
    }
}

// Both buttons share one path; the comparison with IdCheckAll gives the on or off flag.
bool DlgCheckBoxes::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && (id == IdCheckAll || id == IdUncheckAll)) {
        CheckAll(id == IdCheckAll);
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

void DlgCheckBoxes::CmOk()
{
    // The bit set is built from the stored states; the base then closes the dialog.
    if (!ValidateAll())
        return;
    // Brings the boxes into states_, so it must come before the loop that reads them. A failed
    // validation returns earlier and leaves the option untouched.
    StoreAll();
    uint32_t states = 0;
    // The reverse of the constructor's split: states 0 and 2 give 1 | 4 = 5. The unsigned 1 keeps
    // the shift to bit 31 well defined.
    for (int b = 0; b < kBoxes; ++b)
        if (states_[static_cast<size_t>(b)])
            states |= 1u << b;
    // The value is read afresh and passed along with the new bits and the bit count, since the
    // boxes beyond bits_ were hidden from the user.
    const auto former = static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&option_->value));
    KernelData<unsigned long>::USetValue(&option_->value, CheckBoxesValue(former, states, bits_));
    SDialog::CmOk();
}
