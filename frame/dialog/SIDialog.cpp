// The binding part of dialogs and pages: descriptor runs, dependency rules and helpers by id.
#include "frame/dialog/SIDialog.h"

#include "common/LangText.h"
#include "common/TextHelpers.h"
#include "common/TraceLog.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ACheckBox.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/HComboBox.h"
#include "frame/main/UtilityOps.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// Ties the controls of a dialog or page, found by id, to descriptors, captions, colours and
// dependency rules. SetChildren takes over the descriptor list, and PutAll, ValidateAll and
// StoreAll then walk it in list order. Window captions and colours may be asked for before their
// controls exist: they wait in member lists until ApplyWindowCaptions and ApplyColors run. Among
// the helpers by id, Item looks for any control in the window, while FindItem knows only those
// with a descriptor.
constexpr size_t kItemTextMax = 16383;

QColor FromColorRef(uint32_t c)
{
    // The bytes run red, green, blue from the lowest up: 0x00FF8000 gives red 0, green 128, blue
    // 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

SIDialog::SIDialog() = default;

SIDialog::~SIDialog()
{
    // Descriptors first: their control objects point at the buttons' filters.
    descriptors.reset();
}

void SIDialog::SetChildren(SSChildren* list)
{
    // Takes ownership of the list and destroys an earlier one; null just removes the binding.
    descriptors.reset(list);
    if (!list)
        return;
    list->owner = this;
    for (auto& d : list->items) {
        // Set before CreateControl, so the descriptor already knows its dialog when it makes its
        // control object.
        d->dialog = this;
        d->CreateControl();
    }
}

void SIDialog::AddCheckBoxes(std::initializer_list<uint16_t> ids)
{
    // An id of 0 is skipped. The objects are held in doubleClickButtons_, which owns them.
    for (uint16_t id : ids)
        if (id)
            doubleClickButtons_.push_back(std::make_unique<ACheckBox>(this, id));
}

void SIDialog::AddRadioButtons(std::initializer_list<uint16_t> ids)
{
    for (uint16_t id : ids)
        if (id)
            doubleClickButtons_.push_back(std::make_unique<ARadioButton>(this, id));
}

void SIDialog::AddBitmapButton(uint16_t controlId, uint16_t bitmapId)
{
    // A bitmap chosen here wins over the default one, because CreateBitmapButtons skips ids that
    // already have a BButton. It has to be added before SetupWindow for that.
    bitmapButtons.push_back(std::make_unique<BButton>(DialogWindow(), controlId, bitmapId));
}

BButton* SIDialog::FindBitmapButton(uint32_t controlId) const
{
    for (const auto& b : bitmapButtons)
        if (b->controlId == controlId)
            return b.get();
    return nullptr;
}

void SIDialog::UseWindowCaption(uint16_t controlId)
{
    // Before set-up the button may not exist yet; its id then waits in windowCaptionIds for
    // ApplyWindowCaptions.
    if (BButton* button = FindBitmapButton(controlId)) {
        button->useWindowCaption = 1;
        button->FitCaption();
    } else
        windowCaptionIds.push_back(controlId);
}

void SIDialog::SetButtonCaption(uint16_t controlId, uint16_t textId)
{
    // Unlike UseWindowCaption, nothing is kept for later: without a BButton for the id the call
    // has no effect.
    if (BButton* button = FindBitmapButton(controlId)) {
        button->textId = textId;
        button->FitCaption();
    }
}

void SIDialog::AddDependency(uint16_t controllingId, uint32_t mode, std::initializer_list<uint16_t> ids)
{
    DepItem rule;
    rule.controllingId = controllingId;
    rule.mode = mode;
    for (uint16_t id : ids)
        if (id)
            rule.dependents.push_back(id);
    // The rule is only recorded here; it takes effect at the next UpdateDependencies, which
    // SDialog runs at set-up and after a click.
    dependencies.push_back(std::move(rule));
}

void SIDialog::SetItemColor(uint16_t controlId, uint32_t color)
{
    // Each id has one entry, so a later colour replaces the earlier one. Applying at once makes
    // the call work on an open dialog as well.
    for (ItemColor& entry : colors) {
        if (entry.controlId == controlId) {
            entry.color = color;
            ApplyColors();
            return;
        }
    }
    colors.push_back({controlId, color});
    ApplyColors();
}

void SIDialog::ApplyColors()
{
    for (const ItemColor& entry : colors) {
        // Only labels are coloured; an entry whose control is missing or of another kind stays in
        // the list without effect.
        if (auto* label = qobject_cast<QLabel*>(Item(entry.controlId))) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, FromColorRef(entry.color));
            label->setPalette(pal);
        }
    }
}

void SIDialog::CreateBitmapButtons(uint32_t idLimit)
{
    QWidget* window = DialogWindow();
    if (!window)
        return;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        const uint32_t id = ControlId(button);
        // The default bitmap id is the control id plus 10000: button 20 needs bitmap 10020.
        // Buttons that already have a BButton are passed over, so a repeated call adds no second
        // one.
        if (id == 0 || id >= idLimit || FindBitmapButton(id) || !HasBitmapResource(id + 10000))
            continue;
        bitmapButtons.push_back(std::make_unique<BButton>(window, static_cast<uint16_t>(id), static_cast<uint16_t>(id + 10000)));
    }
}

void SIDialog::ApplyWindowCaptions()
{
    // An id whose button never came is dropped.
    for (uint32_t id : windowCaptionIds)
        if (BButton* button = FindBitmapButton(id)) {
            button->useWindowCaption = 1;
            button->FitCaption();
        }
    windowCaptionIds.clear();
}

bool SIDialog::ValidateAll()
{
    // A dialog without descriptors counts as valid, so its OK is not held up.
    if (!descriptors)
        return true;
    // Stops at the first item that fails; GetData is not called on the items after it.
    for (auto& d : descriptors->items)
        if (!d->GetData())
            return false;
    return true;
}

void SIDialog::PutAll()
{
    if (descriptors)
        for (auto& d : descriptors->items)
            d->PutData();
}

void SIDialog::StoreAll()
{
    // Nothing is checked here. The caller runs ValidateAll first, as SDialog::CmOk does, so that
    // one bad item keeps all of them from being stored.
    if (descriptors)
        for (auto& d : descriptors->items)
            d->StoreData();
}

void SIDialog::UpdateDependencies()
{
    // A partly checked box (state 2) counts as checked for the rules, as any value but 0 does.
    ApplyDependencyRules(
        dependencies, [this](uint32_t id) { return IsItemChecked(id) != 0; },
        [this](uint32_t id, bool on) { EnableItem(id, on); });
}

QWidget* SIDialog::Item(uint32_t id) const
{
    return FindControl(DialogWindow(), id);
}

DlgItemDescr* SIDialog::FindItem(uint32_t id) const
{
    if (descriptors)
        for (auto& d : descriptors->items)
            if (d->id == id)
                return d.get();
    return nullptr;
}

void* SIDialog::GetItemData(uint32_t id) const
{
    DlgItemDescr* d = FindItem(id);
    return d ? d->ItemData() : nullptr;
}

QWidget* SIDialog::GetControl(uint32_t id) const
{
    // Gives null for a control that is in the window but has no descriptor; Item finds that one
    // too.
    return FindItem(id) ? Item(id) : nullptr;
}

HComboBox* SIDialog::GetComboBox(uint32_t id) const
{
    auto* combo = dynamic_cast<DIComboBox*>(FindItem(id));
    return combo ? combo->Combo() : nullptr;
}

ComboBoxData* SIDialog::GetComboData(uint32_t id) const
{
    auto* combo = dynamic_cast<DIComboBox*>(FindItem(id));
    return combo ? &combo->data : nullptr;
}

uint32_t SIDialog::GetComboValue(uint32_t id) const
{
    auto* combo = dynamic_cast<DIComboBox*>(FindItem(id));
    // Returns the number the descriptor holds now, without reading the control again. A 0 can also
    // mean that no combo box descriptor has this id.
    return combo ? combo->number : 0;
}

std::string SIDialog::GetComboText(uint32_t id) const
{
    HComboBox* combo = GetComboBox(id);
    if (!combo)
        return {};
    std::string text = combo->WindowText();
    // Keeps one byte less than the limit: a textLimit of 64 leaves at most 63 bytes. A limit of 0
    // means no cut.
    if (combo->textLimit > 0 && text.size() > combo->textLimit - 1u)
        text.resize(combo->textLimit - 1u);
    return text;
}

std::string SIDialog::ReadItemText(uint32_t id)
{
    auto* edit = dynamic_cast<DIEdit*>(FindItem(id));
    if (!edit)
        return {};
    // The result is ignored on purpose of the return value: the text comes back even when the item
    // does not validate.
    edit->GetData();
    return edit->Text();
}

void SIDialog::EnableItem(uint32_t id, bool enable)
{
    if (QWidget* w = Item(id))
        w->setEnabled(enable);
}

void SIDialog::EnableItems(std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids)
        EnableItem(id, true);
}

void SIDialog::DisableItems(std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids)
        EnableItem(id, false);
}

void SIDialog::EnableItemList(const uint32_t* ids)
{
    // The list ends at the first 0, and a null pointer counts as an empty list.
    for (; ids && *ids; ++ids)
        EnableItem(*ids, true);
}

void SIDialog::DisableItemList(const uint32_t* ids)
{
    for (; ids && *ids; ++ids)
        EnableItem(*ids, false);
}

void SIDialog::CheckItem(uint32_t id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Item(id)))
        button->setChecked(true);
}

void SIDialog::UncheckItem(uint32_t id)
{
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    if (!button)
        return;
    const bool exclusive = button->autoExclusive();
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so the
    // exclusivity is lifted for the change and then put back. Without this a radio group could not
    // be cleared.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

void SIDialog::UncheckItems(std::initializer_list<uint32_t> ids)
{
    for (uint32_t id : ids)
        UncheckItem(id);
}

void SIDialog::UncheckItemList(const uint32_t* ids)
{
    for (; ids && *ids; ++ids)
        UncheckItem(*ids);
}

uint32_t SIDialog::IsItemChecked(uint32_t id) const
{
    // Gives 0 for unchecked, 1 for checked and 2 for partly checked. Other buttons give only 0 or
    // 1, and a missing control gives 0.
    if (auto* box = qobject_cast<QCheckBox*>(Item(id)))
        return box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0;
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    return button && button->isChecked() ? 1 : 0;
}

void SIDialog::SetItemTextPlain(uint32_t id, const std::string& text)
{
    QWidget* w = Item(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A list-only combo box cannot show free text, so the entry that matches exactly is
        // selected; with no match findText gives -1, which clears the selection.
        if (combo->isEditable())
            combo->setEditText(ToQ(text));
        else
            combo->setCurrentIndex(combo->findText(ToQ(text), Qt::MatchExactly));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(ToQ(text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(ToQ(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQ(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(ToQ(text));
    } else if (w) {
        // Any other kind of widget takes the text as its window title, which GetItemText does not
        // read back.
        w->setWindowTitle(ToQ(text));
    }
}

std::string SIDialog::GetItemText(uint32_t id) const
{
    QWidget* w = Item(id);
    std::string text;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        text = FromQ(combo->currentText());
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = FromQ(edit->text());
    else if (auto* label = qobject_cast<QLabel*>(w))
        text = FromQ(label->text());
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = FromQ(button->text());
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        text = FromQ(group->title());
    // The limit counts bytes after the conversion from Qt text. A missing control leaves the text
    // empty.
    if (text.size() > kItemTextMax)
        text.resize(kItemTextMax);
    return text;
}

void SIDialog::ReplaceInItemText(uint32_t id, const char* pattern, const char* replacement)
{
    std::string text = GetItemText(id);
    // The text is cut to 1024 bytes before the replacement and to 2048 after it, so a long text
    // comes back shortened even where the pattern does not occur.
    if (text.size() > 1024)
        text.resize(1024);
    std::string replaced = ReplaceSubstrings(text, pattern ? pattern : "", replacement ? replacement : "");
    if (replaced.size() > 2048)
        replaced.resize(2048);
    SetItemTextPlain(id, replaced);
}

void SIDialog::FocusItem(uint32_t id)
{
    QWidget* w = Item(id);
    // In an editable combo box the focus goes to the inner line edit, where the typing happens.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}

void SIDialog::BrowseDir(uint32_t id)
{
    CallTrace trace("SIDialog::BrowseDir()");
    std::string start = GetItemText(id);
    if (start.size() > 2047)
        start.resize(2047);
    std::string chosen;
    // When no directory is chosen, the control keeps its text and the focus does not move.
    if (!ChooseDirectory(chosen, start.c_str()))
        return;
    SetItemTextPlain(id, chosen);
    FocusItem(id);
}
