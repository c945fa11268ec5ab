// The Addresses and split page.
#include "programmer/program/DlgMiscTab.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/dialog/HComboBox.h"
#include "programmer/Buffer.h"
#include "programmer/KernelData.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace {

// An address is at most 128 characters; the history box keeps one below its limit.
constexpr uint32_t kAddressTextLimit = 129;

// The list offers the history; the field shows the given address, not the text last typed.
void ShowWithHistory(HComboBox& box, const std::string& text)
{
    // Both members are set before the transfer because the ComboBoxData handed over is empty; the
    // address travels in initialText.
    box.readBack = 0;
    box.initialText = text;
    ComboBoxData data;
    box.Transfer(data, tdSetData);
}

// Reading a field enters its text into the history, valid or not, as every bound field does.
std::string ReadWithHistory(HComboBox& box)
{
    ComboBoxData data;
    // The typed text is taken from the box's own member after the transfer, not from data, which
    // serves only to make the call.
    box.Transfer(data, tdGetData);
    return box.text;
}

} // namespace

// Each address field is reached in two ways: the QComboBox pointer serves for enabling and focus,
// the HComboBox on the same control id for text and history.
DlgMiscTab::DlgMiscTab(DlgProgram* sheet) : ProgramWindowTab(sheet, Template)
{
    area_ = Control<QLabel>(this, IdArea);
    SetItemColor(IdArea, ColorBlue);
    bufferEnd_ = Control<QLabel>(this, IdBufferEnd);
    SetItemColor(IdBufferEnd, ColorGreen);
    chipStart_ = Control<QComboBox>(this, IdChipStart);
    chipEnd_ = Control<QComboBox>(this, IdChipEnd);
    bufferStart_ = Control<QComboBox>(this, IdBufferStart);
    // The position in SplitIds is the split selection itself, so the order of that array matters:
    // button 21870 stands at index 2 and therefore means split 2.
    for (uint32_t i = 0; i < 7; ++i)
        splits_[i] = Control<QRadioButton>(this, SplitIds[i]);
    splits_[0]->setChecked(true);
    // Refresh and Validate address the histories by number, so this order must stay chip start 0,
    // chip end 1, buffer start 2.
    const uint16_t ids[3] = {IdChipStart, IdChipEnd, IdBufferStart};
    for (size_t i = 0; i < histories_.size(); ++i)
        histories_[i] = std::make_unique<HComboBox>(this, ids[i], kAddressTextLimit, nullptr, 0);
}

bool DlgMiscTab::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && std::find(SplitIds.begin(), SplitIds.end(), id) != SplitIds.end()) {
        SplitClicked();
        return true;
    }
    return ProgramWindowTab::Find(id, notifyCode);
}

// Defined here because the header only forward-declares HComboBox, and the unique_ptr members need
// the complete type to delete it.
DlgMiscTab::~DlgMiscTab() = default;

// Turns the verdict of ValidateAddressTexts into the control to focus. A value without a control
// gives null, so callers must check the result.
QComboBox* DlgMiscTab::Field(AddressField field) const
{
    switch (field) {
    case AddressField::ChipStart: return chipStart_;
    case AddressField::ChipEnd: return chipEnd_;
    case AddressField::BufferStart: return bufferStart_;
    default: return nullptr;
    }
}

// Relies on the sub-level index that Refresh last stored in the engine; it does not look at the
// function tree itself. Null means there is no Program page or no sub-level to edit.
SubLevel* DlgMiscTab::CurrentSubLevel() const
{
    DlgProgramTab* tab = window->ProgramTab();
    return tab ? tab->engine.SelectedSubLevel() : nullptr;
}

uint32_t DlgMiscTab::SplitSelection() const
{
    // The index of the first checked button is the result, and 0 also stands for no button
    // checked.
    for (uint32_t i = 0; i < splits_.size(); ++i)
        if (splits_[i]->isChecked())
            return i;
    return 0;
}

void DlgMiscTab::Refresh()
{
    DlgProgramTab* tab = window->ProgramTab();
    if (!tab)
        return;
    // The Auto Programming node carries no function, so it takes the BuffNone path, just like an
    // empty selection.
    FunItem* f = tab->SelectedFunction();
    uint32_t index = f ? KernelData<BuffNumb>::UGetValue(&f->buffNumb) : BuffNone;
    // This writes shared state of the Program page: CurrentSubLevel and the page's CmView depend
    // on it afterwards. It must be set before SelectedSubLevel is asked below.
    tab->engine.subLevelIndex = index;
    // A function beyond the buffer's sub-levels has none to show.
    SubLevel* level = tab->engine.SelectedSubLevel();

    // A nonzero fixed address in the area pins the range, so all three address fields are locked.
    // They are locked as well when there is no sub-level or it has no area.
    bool movable = level && level->area && KernelData<vlAddr>::UGetValue(&level->area->fixedAddr) == 0;
    for (QComboBox* c : {chipStart_, chipEnd_, bufferStart_})
        c->setEnabled(movable);
    if (!level) {
        area_->setText(ToQ(LoadResString(5322)));
        bufferEnd_->setText(ToQ(LoadResString(5323)));
        for (QRadioButton* b : splits_)
            b->setEnabled(false);
        // Nothing to show: the fields keep their texts, the lists follow the history.
        for (auto& h : histories_)
            ShowWithHistory(*h, h->WindowText());
        return;
    }
    // splits_ has seven entries, so a stored split of 7 or more must not be used as an index; the
    // button checked before then stays checked.
    if (level->split < 7)
        splits_[level->split]->setChecked(true);
    QString areaText = ToQ(Format(PickLangText(" Area: %s"), level->GetDescription()));
    if (area_->text() != areaText)
        area_->setText(areaText);
    // Worked out from the values stored in the sub-level, not from what is typed in the fields.
    bufferEndValue = BufferEndUnit(*level, level->chipStart, level->chipEnd, level->bufferStart, level->split);
    bufferEnd_->setText(ToQ(Format(LoadResString(5321), static_cast<unsigned long>(bufferEndValue))));
    bool splittable = SplitAllowed(*level);
    // Starts at 1 because split 0 remains available even where splitting is not allowed. The line
    // after the loop also enables it again after a pass without a sub-level.
    for (uint32_t i = 1; i < 7; ++i)
        splits_[i]->setEnabled(splittable);
    splits_[0]->setEnabled(true);
    AddressTexts t = AddressTextsOf(*level);
    ShowWithHistory(*histories_[0], t.chipStart);
    ShowWithHistory(*histories_[1], t.chipEnd);
    ShowWithHistory(*histories_[2], t.bufferStart);
}

// False means that a text was refused, and the focus then goes to the field at fault. Without a
// sub-level there is nothing to check, so the page does not hold up its caller.
bool DlgMiscTab::Validate()
{
    // The fields reach their histories before any check, even without a sub-level.
    AddressTexts t{ReadWithHistory(*histories_[0]), ReadWithHistory(*histories_[1]),
                   ReadWithHistory(*histories_[2])};
    SubLevel* level = CurrentSubLevel();
    if (!level)
        return true;
    AddressField failed = ValidateAddressTexts(*level, SplitSelection(), t, bufferEndValue);
    if (failed != AddressField::None) {
        if (QComboBox* c = Field(failed))
            c->setFocus();
        return false;
    }
    return true;
}

// The buffer end depends on the split, so a click runs the full validation first. It therefore
// also enters the typed addresses into their histories and can move the focus to a refused field;
// in that case the line keeps its old text.
void DlgMiscTab::SplitClicked()
{
    if (Validate())
        bufferEnd_->setText(ToQ(Format(LoadResString(5321), static_cast<unsigned long>(bufferEndValue))));
}
