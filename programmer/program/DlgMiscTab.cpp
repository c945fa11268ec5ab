// The Addresses and split page.
#include "programmer/program/DlgMiscTab.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "frame/QtText.h"
#include "frame/dialog/HComboBox.h"
#include "programmer/Buffer.h"
#include "programmer/KernelData.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An address is at most 128 characters; the history box keeps one below its limit.
constexpr uint32_t kAddressTextLimit = 129;

QComboBox* AddressCombo(uint32_t id)
{
    auto* c = WithId(new QComboBox, id);
    c->setEditable(true);
    return c;
}

// The list offers the history; the field shows the given address, not the text last typed.
void ShowWithHistory(HComboBox& box, const std::string& text)
{
    box.readBack = 0;
    box.initialText = text;
    ComboBoxData data;
    box.Transfer(data, tdSetData);
}

// Reading a field enters its text into the history, valid or not, as every bound field does.
std::string ReadWithHistory(HComboBox& box)
{
    ComboBoxData data;
    box.Transfer(data, tdGetData);
    return box.text;
}

} // namespace

DlgMiscTab::DlgMiscTab(ProgramWindow* window) : ProgramWindowTab(window, Template)
{
    area_ = WithId(new QLabel, IdArea);
    area_->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    bufferEnd_ = WithId(new QLabel, IdBufferEnd);
    bufferEnd_->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
    chipStart_ = AddressCombo(IdChipStart);
    chipEnd_ = AddressCombo(IdChipEnd);
    bufferStart_ = AddressCombo(IdBufferStart);
    auto* form = new QFormLayout;
    form->addRow(ToQ(PickLangText("Chip start:")), chipStart_);
    form->addRow(ToQ(PickLangText("Chip end:")), chipEnd_);
    form->addRow(ToQ(PickLangText("Buffer start:")), bufferStart_);

    static const char* const captions[7] = {"No split", "Even byte", "Odd byte", "Byte 0", "Byte 1", "Byte 2", "Byte 3"};
    auto* box = new QGroupBox(ToQ(PickLangText("Split")));
    auto* splitLayout = new QVBoxLayout(box);
    group_ = new QButtonGroup(this);
    for (uint32_t i = 0; i < 7; ++i) {
        splits_[i] = WithId(new QRadioButton(ToQ(PickLangText(captions[i]))), SplitIds[i]);
        group_->addButton(splits_[i], static_cast<int>(i));
        splitLayout->addWidget(splits_[i]);
    }
    splits_[0]->setChecked(true);
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this] { SplitClicked(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area_);
    layout->addLayout(form);
    layout->addWidget(bufferEnd_);
    layout->addWidget(box);
    layout->addStretch();
    auto* help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(AddHelp(this, Template));
    layout->addLayout(help);
    // The boxes find their combo boxes among the page's children, so only once laid out.
    const uint16_t ids[3] = {IdChipStart, IdChipEnd, IdBufferStart};
    for (size_t i = 0; i < histories_.size(); ++i)
        histories_[i] = std::make_unique<HComboBox>(this, ids[i], kAddressTextLimit, nullptr, 0);
}

DlgMiscTab::~DlgMiscTab() = default;

QComboBox* DlgMiscTab::Field(AddressField field) const
{
    switch (field) {
    case AddressField::ChipStart: return chipStart_;
    case AddressField::ChipEnd: return chipEnd_;
    case AddressField::BufferStart: return bufferStart_;
    default: return nullptr;
    }
}

SubLevel* DlgMiscTab::CurrentSubLevel() const
{
    DlgProgramTab* tab = window->ProgramTab();
    return tab ? tab->engine.subLevel : nullptr;
}

uint32_t DlgMiscTab::SplitSelection() const
{
    int id = group_->checkedId();
    return id < 0 ? 0 : static_cast<uint32_t>(id);
}

void DlgMiscTab::Refresh()
{
    DlgProgramTab* tab = window->ProgramTab();
    if (!tab)
        return;
    FunItem* f = tab->SelectedFunction();
    uint32_t index = f ? KernelData<BuffNumb>::UGetValue(&f->buffNumb) : BuffNone;
    auto& list = BufferList();
    Buffer* buffer = LastBufferNum < list.size() ? list[LastBufferNum].get() : nullptr;
    tab->engine.buffer = buffer;
    // A function beyond the buffer's sub-levels has none to show.
    SubLevel* level = buffer && index != BuffNone && index < buffer->subLevels.size()
                          ? buffer->subLevels[index].get()
                          : nullptr;
    tab->engine.subLevel = level;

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
    if (level->split < 7)
        splits_[level->split]->setChecked(true);
    QString areaText = ToQ(Format(PickLangText(" Area: %s"), level->GetDescription()));
    if (area_->text() != areaText)
        area_->setText(areaText);
    bufferEndValue = BufferEndUnit(*level, level->chipStart, level->chipEnd, level->bufferStart, level->split);
    bufferEnd_->setText(ToQ(Format(LoadResString(5321), static_cast<unsigned long>(bufferEndValue))));
    bool splittable = SplitAllowed(*level);
    for (uint32_t i = 1; i < 7; ++i)
        splits_[i]->setEnabled(splittable);
    splits_[0]->setEnabled(true);
    AddressTexts t = AddressTextsOf(*level);
    ShowWithHistory(*histories_[0], t.chipStart);
    ShowWithHistory(*histories_[1], t.chipEnd);
    ShowWithHistory(*histories_[2], t.bufferStart);
}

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

void DlgMiscTab::SplitClicked()
{
    if (Validate())
        bufferEnd_->setText(ToQ(Format(LoadResString(5321), static_cast<unsigned long>(bufferEndValue))));
}
