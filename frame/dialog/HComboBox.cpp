// The history combo box: history transfer, plain transfer and the symbol picker.
#include "frame/dialog/HComboBox.h"

#include "common/CharClass.h"
#include "common/LangText.h"
#include "common/Str.h"
#include "frame/options/InputHistory.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "platform/Presenter.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Drives one combo box and exchanges its text with a ComboBoxData record. Transfer picks the
// route: an editable box with useHistory fills its list from the input history and adds the text
// it reads back, while other boxes go through PlainTransfer. The text field and the readBack flag
// link two transfers, so a box filled again after a read shows what was last read. Separately,
// eventFilter catches the symbol command and runs ChooseSymbol, which completes the last word of
// the edit text.
constexpr uint32_t kSymbolPickerHelp = 113;
constexpr size_t kSymbolTextMax = 254;

void FillList(QComboBox* combo, const ComboBoxData& data)
{
    // Filling the list must not change the edit text: the caller decides it.
    const QString edit = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    for (const std::string& s : data.strings)
        combo->addItem(ToQ(s));
    if (combo->isEditable())
        combo->setEditText(edit);
}

} // namespace

HComboBox::HComboBox(QWidget* parent, uint16_t controlId, uint32_t textLimit, const char* initial, uint16_t history)
    : historyId(history ? history : controlId), textLimit(static_cast<uint16_t>(textLimit))
{
    if (initial)
        initialText = initial;
    combo_ = qobject_cast<QComboBox*>(FindControl(parent, controlId));
    if (!combo_)
        return;
    combo_->installEventFilter(this);
    // The field keeps what the operator typed: completing it from an older entry would carry out
    // a text that was never entered. A box that takes no typing has no completer to remove.
    if (combo_->isEditable())
        combo_->setCompleter(nullptr);
    // One character less than the limit leaves room for a terminator in a buffer of that size: 256
    // allows 255. A limit of 0 would give -1, so it leaves the field's own maximum in force.
    if (combo_->lineEdit() && textLimit > 0)
        combo_->lineEdit()->setMaxLength(static_cast<int>(textLimit) - 1);
}

bool HComboBox::IsDropDown() const
{
    return combo_ && combo_->isEditable();
}

std::string HComboBox::WindowText() const
{
    return combo_ ? FromQ(combo_->currentText()) : std::string();
}

// A box that takes no typing can show just its own rows: a text without an exact match gives index
// -1, which leaves nothing selected.
void HComboBox::SetWindowText(const std::string& newText)
{
    if (!combo_)
        return;
    if (combo_->isEditable())
        combo_->setEditText(ToQ(newText));
    else
        combo_->setCurrentIndex(combo_->findText(ToQ(newText), Qt::MatchExactly));
}

void HComboBox::Transfer(ComboBoxData& data, TransferDirection direction)
{
    if (!combo_ || !transferEnabled)
        return;
    if (!useHistory || !IsDropDown()) {
        PlainTransfer(data, direction);
        return;
    }
    const auto list = static_cast<uint16_t>(historyId);
    if (direction == tdSetData) {
        data.Clear();
        const InputHistory& store = TheInputHistory();
        // The walk ends at the first null, not at an empty entry; empty entries are passed over,
        // so row numbers can differ from history numbers.
        for (uint32_t n = 0; const char* entry = store.GetText(list, n); ++n)
            if (*entry)
                data.AddString(entry);
        QSignalBlocker block(combo_);
        FillList(combo_, data);
        // Text read back earlier wins over initialText, which wins over the newest entry. An empty
        // initialText still counts as given. With none of them, the edit text that FillList put
        // back stays.
        if (readBack)
            SetWindowText(text);
        else if (initialText)
            SetWindowText(*initialText);
        else if (const char* newest = store.GetText(list, 0))
            SetWindowText(newest);
        return;
    }
    readBack = 1;
    // The whole text, whatever its length: copies into fixed fields cut it there.
    text = WindowText();
    if (addToHistory)
        TheInputHistory().Add(CreateHistoryItem(list, text.c_str()), list);
    data.SelectString(text);
}

void HComboBox::PlainTransfer(ComboBoxData& data, TransferDirection direction)
{
    if (direction == tdSetData) {
        QSignalBlocker block(combo_);
        FillList(combo_, data);
        // An index within the list decides; otherwise, as with -1, the selection text is used.
        if (data.selIndex >= 0 && data.selIndex < combo_->count())
            combo_->setCurrentIndex(data.selIndex);
        else
            SetWindowText(data.selection);
        return;
    }
    data.strings.clear();
    for (int i = 0; i < combo_->count(); ++i)
        data.strings.push_back(FromQ(combo_->itemText(i)));
    data.itemDatas.resize(data.strings.size());
    data.SelectString(WindowText());
}

void HComboBox::ChooseSymbol()
{
    if (!IsDropDown())
        return;
    std::string edit = WindowText();
    if (edit.size() > kSymbolTextMax)
        edit.resize(kSymbolTextMax);
    // Walks back from the end over identifier characters: with "mov eax, Cre" it stops at start 9
    // and the word is "Cre". The cast keeps bytes above 127 from turning negative.
    size_t start = edit.size();
    while (start > 0 && IsWordChar(static_cast<uint8_t>(edit[start - 1]), CC_Ident | CC_IdentExt))
        --start;
    const std::string word = edit.substr(start);
    // A word that begins with a digit is taken as a number and not completed.
    if (!word.empty() && word[0] >= '0' && word[0] <= '9')
        return;
    PSContainer<Istr> names(32, 0);
    CollectSymbolNames(names, word.c_str());
    if (names.count == 0)
        return;
    int chosen = 0;
    if (names.count > 1) {
        ListChoiceRequest request;
        request.caption = PickLangText("Choose symbol:");
        for (Istr* name : names)
            request.items.emplace_back(name->Text());
        request.selected = 0;
        request.helpId = kSymbolPickerHelp;
        request.owner = combo_->window();
        chosen = GetPresenter().ChooseFromList(request);
    }
    if (chosen >= 0 && static_cast<uint32_t>(chosen) < names.count) {
        std::string name = names[static_cast<uint32_t>(chosen)]->Text();
        // Text after the first space of the entry is dropped; without a space, npos keeps the
        // whole name.
        name = name.substr(0, name.find(' '));
        SetWindowText(edit.substr(0, start) + name);
        combo_->setFocus();
    }
    if (combo_->lineEdit())
        combo_->lineEdit()->deselect();
}

bool HComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == combo_ && ControlCommandOf(event) == kCmChooseSymbol) {
        ChooseSymbol();
        MarkControlCommandHandled(event);
        return true;
    }
    return false;
}
