// The descriptor classes: put, read back and check, store.
#include "frame/dialog/DlgItemDescr.h"

#include "common/Message.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ACheckBox.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/ListRows.h"
#include "frame/dialog/ODListBox.h"
#include "frame/dialog/SIDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cstring>

namespace {

// Moves values between dialog controls and program data in stages. CreateControl wraps or prepares
// the control, PutData shows the current value, GetData reads the control into the descriptor and
// may refuse it, and StoreData writes the accepted value to the program's variable. Keeping the
// last two apart lets a dialog check its items before variables change. The dialog pointer must be
// set before CreateControl, and controls are looked up by id, with a missing one mostly skipped.
constexpr uint32_t kMsgEmptyInput = 5119;

void ReadList(QListWidget* list, ListBoxData& data)
{
    data.strings.clear();
    for (int i = 0; i < list->count(); ++i)
        data.strings.push_back(FromQ(list->item(i)->text()));
    // Keeps one item data per string: data of rows that remain is preserved, and added rows get a
    // default value.
    data.itemDatas.resize(data.strings.size());
    data.selIndices.clear();
    // A list of one choice holds it in its current row. A mouse press moves the current row
    // first and the selection only after the row-change handlers ran, which would read the
    // row chosen before; the keys move both at once.
    if (list->selectionMode() == QAbstractItemView::SingleSelection && list->currentRow() >= 0) {
        data.Select(list->currentRow());
        return;
    }
    // Also reached by a single-selection list without a current row. The indices follow the order
    // of selectedItems and are not sorted here.
    for (QListWidgetItem* item : list->selectedItems())
        data.selIndices.push_back(list->row(item));
}

// Radio buttons of one group are shown one checked or none: exclusivity is lifted meanwhile.
void SetRadio(QAbstractButton* button, bool on)
{
    if (!button || button->isChecked() == on)
        return;
    // Qt refuses to uncheck the checked button of an exclusive group, so both kinds of
    // exclusivity, the group's and the button's own, are lifted for the change and then put back
    // as they were.
    QButtonGroup* group = button->group();
    const bool groupExclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
    if (group)
        group->setExclusive(groupExclusive);
}

// The arrow keys move to the group's next or previous button and check it, as in an
// exclusive group: a group of its own is not exclusive to Qt.
class RadioArrows : public QObject {
public:
    // The group is the parent, so the filter is deleted together with it.
    explicit RadioArrows(QButtonGroup* group) : QObject(group), group_(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : (key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 0);
        const QList<QAbstractButton*> buttons = group_->buttons();
        const int at = static_cast<int>(buttons.indexOf(static_cast<QAbstractButton*>(watched)));
        if (step == 0 || at < 0)
            return false;
        const int n = static_cast<int>(buttons.size());
        // Tries the other buttons in turn, wrapping at both ends and passing over disabled or
        // hidden ones. With three buttons, Up on the first gives (0 - 1) % 3 = -1, and adding 3
        // makes it 2, the last button.
        for (int i = 1; i < n; ++i) {
            QAbstractButton* next = buttons[((at + step * i) % n + n) % n];
            if (next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::OtherFocusReason);
                // A click rather than setChecked, so that handlers of the clicked signal run as
                // they do for the mouse.
                next->click();
                break;
            }
        }
        // The arrow key is consumed even when no other button can take the focus; otherwise Qt's
        // own arrow handling would see it.
        return true;
    }

private:
    QButtonGroup* group_;
};

} // namespace

QWidget* DlgItemDescr::Widget() const
{
    return dialog ? dialog->Item(id) : nullptr;
}

// ---- DIRadioButtons ---------------------------------------------------------------------------

DIRadioButtons::DIRadioButtons(IntRef variable, std::initializer_list<uint16_t> list)
    : DlgItemDescr(RadioButtons, list.size() ? *list.begin() : 0), variable(variable)
{
    // Zero ids are dropped and the rest close up. The variable holds a position in this list, not
    // an id: from {101, 0, 103}, button 103 stands for 1.
    for (uint16_t i : list)
        if (i)
            ids.push_back(i);
    count = static_cast<uint32_t>(ids.size());
    value = static_cast<uint16_t>(variable.Get());
}

DIRadioButtons::DIRadioButtons(IntRef variable, uint16_t firstId, uint32_t n)
    : DlgItemDescr(RadioButtons, firstId), variable(variable), count(n)
{
    for (uint32_t i = 0; i < n; ++i)
        ids.push_back(static_cast<uint16_t>(firstId + i));
    value = static_cast<uint16_t>(variable.Get());
}

// Defined here because the header only forward-declares ARadioButton and QButtonGroup, and
// unique_ptr needs the complete types to delete them.
DIRadioButtons::~DIRadioButtons() = default;

void DIRadioButtons::CreateControl()
{
    buttons_.clear();
    for (uint16_t i : ids)
        buttons_.push_back(std::make_unique<ARadioButton>(dialog, i));
    // Qt would make every radio button of a parent one group; the descriptor's list is the
    // group here. The group is exclusive, so a click on the checked button leaves it checked
    // (it is never turned off, not even for a moment that a command handler could see);
    // showing none checked lifts the exclusivity meanwhile (SetRadio).
    group_ = std::make_unique<QButtonGroup>();
    group_->setExclusive(true);
    auto* arrows = new RadioArrows(group_.get());
    for (uint16_t i : ids) {
        auto* button = qobject_cast<QAbstractButton*>(dialog->Item(i));
        if (!button)
            continue;
        button->setAutoExclusive(false);
        group_->addButton(button);
        button->installEventFilter(arrows);
        // The group is the connection's context, so replacing or destroying the group ends the
        // connection.
        QObject::connect(button, &QAbstractButton::toggled, group_.get(), [this, button](bool on) {
            if (on)
                Checked(button);
        });
    }
}

// Does its work while SetRadio has lifted the exclusivity. When Show(0) runs with the third button
// checked, turning the first on unchecks the third here, before the loop in Show gets to it.
void DIRadioButtons::Checked(QAbstractButton* button)
{
    for (QAbstractButton* other : group_->buttons())
        if (other != button && other->isChecked())
            other->setChecked(false);
}

// An index beyond the list leaves all buttons unchecked: with three buttons, 7 matches none.
void DIRadioButtons::Show(uint32_t index)
{
    for (uint32_t i = 0; i < ids.size(); ++i)
        SetRadio(qobject_cast<QAbstractButton*>(dialog->Item(ids[i])), i == index);
}

void DIRadioButtons::PutData()
{
    // With none checked at OK the variable keeps what it held.
    value = static_cast<uint16_t>(variable.Get());
    Show(variable.Get());
}

bool DIRadioButtons::GetData()
{
    // The first checked button gives the value; with none checked, value stays as PutData set it.
    for (uint32_t i = 0; i < ids.size(); ++i) {
        auto* button = qobject_cast<QAbstractButton*>(dialog->Item(ids[i]));
        if (button && button->isChecked()) {
            value = static_cast<uint16_t>(i);
            break;
        }
    }
    return true;
}

void DIRadioButtons::StoreData()
{
    variable.Set(value);
}

// Changes the buttons alone; value follows at the next GetData, and the variable at StoreData.
void DIRadioButtons::SetValue(uint16_t v)
{
    Show(v);
}

// Reads the buttons again, so the answer reflects clicks made since the last GetData.
uint16_t DIRadioButtons::GetValue()
{
    GetData();
    return value;
}

// ---- DICheckBox -------------------------------------------------------------------------------

DICheckBox::DICheckBox(IntRef variable, uint16_t id) : DlgItemDescr(CheckBox, id), variable(variable) {}

DICheckBox::~DICheckBox() = default;

void DICheckBox::CreateControl()
{
    box_ = std::make_unique<ACheckBox>(dialog, id);
}

void DICheckBox::PutData()
{
    auto* box = qobject_cast<QCheckBox*>(Widget());
    if (!box)
        return;
    const uint32_t v = variable.Get();
    // 2 means the third state and any other non-zero value means checked, so a variable holding 5
    // shows checked and reads back as 1.
    const Qt::CheckState state = v == 2 ? Qt::PartiallyChecked : v ? Qt::Checked : Qt::Unchecked;
    // A two-state box has no third state to show.
    box->setCheckState(state == Qt::PartiallyChecked && !box->isTristate() ? Qt::Checked : state);
}

bool DICheckBox::GetData()
{
    auto* box = qobject_cast<QCheckBox*>(Widget());
    if (!box)
        return true;
    const Qt::CheckState state = box->checkState();
    value = state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
    return true;
}

void DICheckBox::StoreData()
{
    variable.Set(value);
}

void DICheckBox::SetValue(uint16_t v)
{
    // Unlike PutData, this shows 2 as plainly checked.
    if (auto* box = qobject_cast<QCheckBox*>(Widget()))
        box->setCheckState(v ? Qt::Checked : Qt::Unchecked);
}

// ---- DIComboBox -------------------------------------------------------------------------------

DIComboBox::DIComboBox(uint16_t id, uint16_t flags, uint32_t size, char* text, uint32_t historyId)
    : DlgItemDescr(ComboBox, id), size(size), text(text), historyId(historyId), flags(flags)
{
}

DIComboBox::DIComboBox(uint16_t id, uint16_t flags, uint32_t size, std::string* text, uint32_t historyId)
    : DlgItemDescr(ComboBox, id), size(size), textString(text), historyId(historyId), flags(flags)
{
}

DIComboBox::~DIComboBox() = default;

void DIComboBox::CreateControl()
{
    // The character buffer takes precedence over the string; each constructor sets one of them and
    // leaves the other null.
    const char* initial = text ? text : textString ? textString->c_str() : nullptr;
    combo_ = std::make_unique<HComboBox>(dialog->DialogWindow(), id, size, initial, static_cast<uint16_t>(historyId));
}

void DIComboBox::PutData()
{
    if (combo_)
        combo_->Transfer(data, tdSetData);
}

bool DIComboBox::GetData()
{
    if (!combo_ || !combo_->Combo())
        return true;
    // The transfer comes first because the checks below work on the text it reads back. A box that
    // is not editable has no typed entry to check, so it passes at once.
    combo_->Transfer(data, tdGetData);
    QComboBox* box = combo_->Combo();
    if (!box->isEditable())
        return true;
    // With NoCheckDisabled, a disabled box may be empty or hold text that does not evaluate
    // without keeping the dialog open.
    if ((flags & NoCheckDisabled) && !box->isEnabled())
        return true;
    const std::string& entered = combo_->text;
    if (!(flags & AllowEmpty) && entered.empty()) {
        DoMessage("m", kMsgEmptyInput);
        dialog->FocusItem(id);
        return false;
    }
    if (flags & Evaluate) {
        // The error flag belongs to the latest evaluation, so it must be read before anything else
        // evaluates. On failure the focus goes back to the field.
        number = DialogEvalInteger(entered.c_str(), 0);
        if (DialogEvalFailed()) {
            dialog->FocusItem(id);
            return false;
        }
    }
    return true;
}

void DIComboBox::StoreData()
{
    if (!(flags & StoreText) || !combo_)
        return;
    // The text read back may be longer than the field: it is cut to size - 1 characters.
    std::string entered = combo_->readBack ? combo_->text : combo_->WindowText();
    // The test for zero keeps size - 1 from wrapping round. With size 512, at most 511 characters
    // remain and the zero copied below fills the last byte.
    if (size > 0 && entered.size() > size - 1)
        entered.resize(size - 1);
    if (text && size > 0)
        std::memcpy(text, entered.c_str(), entered.size() + 1);
    else if (textString)
        *textString = entered;
}

// ---- DIListBox, DIListBoxOD -------------------------------------------------------------------

void DIListBox::PutData()
{
    if (auto* list = qobject_cast<QListWidget*>(Widget()))
        FillListRows(list, data);
}

bool DIListBox::GetData()
{
    // Without the list widget, data keeps what it held.
    if (auto* list = qobject_cast<QListWidget*>(Widget()))
        ReadList(list, data);
    return true;
}

DIListBoxOD::DIListBoxOD(uint16_t id) : DIListBox(id) {}

DIListBoxOD::~DIListBoxOD() = default;

void DIListBoxOD::CreateControl()
{
    list_ = std::make_unique<ODListBox>(dialog->DialogWindow(), id);
}

// Filling goes through ODListBox, while reading back uses the inherited DIListBox::GetData.
void DIListBoxOD::PutData()
{
    if (list_)
        list_->Transfer(data, tdSetData);
}

// ---- DIEdit -----------------------------------------------------------------------------------

DIEdit::DIEdit(uint16_t id, uint32_t size) : DlgItemDescr(Edit, id), buffer(size ? size : 1, '\0'), size(size) {}

void DIEdit::SetText(const char* newText)
{
    std::string t = newText ? newText : "";
    // The buffer has at least one byte even for size 0, so the subtraction cannot wrap. A null
    // text stores an empty string, and a size of 4 cuts "hello" to "hel".
    if (t.size() > buffer.size() - 1)
        t.resize(buffer.size() - 1);
    std::memcpy(buffer.data(), t.c_str(), t.size() + 1);
}

void DIEdit::CreateControl()
{
    // The limit leaves room for the terminating zero; SetText cuts again when the text is read
    // back.
    if (auto* edit = qobject_cast<QLineEdit*>(Widget()))
        if (size > 0)
            edit->setMaxLength(static_cast<int>(size) - 1);
}

void DIEdit::PutData()
{
    if (auto* edit = qobject_cast<QLineEdit*>(Widget())) {
        // Filling the field must not look like typing to handlers of its change signals.
        QSignalBlocker block(edit);
        edit->setText(ToQ(buffer.data()));
    }
}

bool DIEdit::GetData()
{
    // The text goes straight into the descriptor's own buffer, where Text() finds it; this class
    // has no separate store step.
    if (auto* edit = qobject_cast<QLineEdit*>(Widget()))
        SetText(FromQ(edit->text()).c_str());
    return true;
}
