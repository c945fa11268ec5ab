// The prompt box and the three prompt entries.
#include "frame/dialog/PromptBox.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/options/InputHistory.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/HComboBox.h"

#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <cstring>

namespace {

// Asks for one line of text through a history combo box, with a list of earlier entries or fixed
// choices to pick from. The constructor collects the list lines, SetupWindow shows them, EvCommand
// copies a picked line into the combo box and CmOk reads the text back into the caller's buffer.
// The Prompt functions at the end run such a box and report OK as true; for a numeric result,
// PromptValue repeats this until the text evaluates or the user cancels.
constexpr uint32_t kMsgEmptyInput = 5119;

// The size counts the terminator: with 4, "abcdef" becomes "abc". A null buffer or a size of 0
// writes nothing.
void CopyBounded(char* out, const std::string& text, size_t size)
{
    if (!out || size == 0)
        return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

PromptBox::PromptBox(char* out, const char* title, const char* prompt, uint16_t historyId, const char* initialText,
                     uint32_t templateId, const std::vector<std::string>* choices)
    : SDialog(templateId), out(out), title(title ? title : ""), prompt(prompt ? prompt : "")
{
    helpContext = historyId;
    combo_ = std::make_unique<HComboBox>(this, IdCombo, kPromptBufferSize, initialText, historyId);
    // Given choices take the place of the history in the list, and none is preselected; history
    // lines preselect the newest. The combo box keeps its history either way.
    if (choices) {
        for (const std::string& text : *choices)
            listData.AddString(text.c_str(), false);
        return;
    }
    const InputHistory& store = TheInputHistory();
    for (uint32_t n = 0; const char* text = store.GetText(historyId, n); ++n)
        listData.AddString(text, n == 0);
}

PromptBox::~PromptBox() = default;

QListWidget* PromptBox::List() const
{
    return qobject_cast<QListWidget*>(Item(IdHistory));
}

void PromptBox::SetupWindow()
{
    SDialog::SetupWindow();
    combo_->Transfer(comboData, tdSetData);
    if (QListWidget* list = List()) {
        // Filling the list changes its current row; unblocked, that could come back through
        // EvCommand and replace the text just set in the combo box.
        QSignalBlocker block(list);
        list->clear();
        for (const std::string& s : listData.strings)
            list->addItem(ToQ(s));
        list->setCurrentRow(listData.GetSelIndex());
    }
    setWindowTitle(ToQ(title));
    SetItemTextPlain(IdPrompt, prompt);
}

bool PromptBox::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (id == IdHistory) {
        QListWidget* list = List();
        // Focus counts like a selection change, so entering the list takes its current line at
        // once.
        if ((notifyCode == LBN_SELCHANGE || notifyCode == LBN_SETFOCUS) && list && list->count() > 0 && list->currentItem()) {
            std::string text = FromQ(list->currentItem()->text());
            if (text.size() > kPromptBufferSize)
                text.resize(kPromptBufferSize);
            combo_->SetWindowText(text);
            return true;
        }
        if (notifyCode == LBN_DBLCLK) {
            CmOk();
            return true;
        }
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

void PromptBox::CmOk()
{
    // The transfer has to come first: it sets combo_->text, which the lines below use, and passes
    // it to the history.
    combo_->Transfer(comboData, tdGetData);
    // The buffer is written before the empty check, so it changes even when the box stays open;
    // longer text is cut to fit.
    CopyBounded(out, combo_->text, kPromptBufferSize);
    if (combo_->text.empty()) {
        DoMessage("m", kMsgEmptyInput);
        FocusItem(IdCombo);
        return;
    }
    SDialog::CmOk();
}

bool PromptString(char* out, const char* title, const char* prompt, uint16_t historyId, const char* initialText, uint32_t)
{
    const std::string pickedTitle = PickLangText(title ? title : "");
    const std::string pickedPrompt = PickLangText(prompt ? prompt : "");
    // The caller's buffer needs room for kPromptBufferSize bytes, the bound CmOk writes up to.
    PromptBox box(out, pickedTitle.c_str(), pickedPrompt.c_str(), historyId, initialText);
    return box.Execute() == IDOK;
}

bool PromptStringById(char* out, uint16_t titleId, uint16_t promptId, uint16_t historyId, const char* initialText,
                      uint32_t reserved)
{
    const std::string title = LoadResString(titleId);
    const std::string prompt = LoadResString(promptId);
    return PromptString(out, title.c_str(), prompt.c_str(), historyId, initialText, reserved);
}

bool PromptChoiceById(char* out, uint16_t titleId, uint16_t promptId, uint32_t templateId, uint16_t historyId,
                      const std::vector<std::string>& choices)
{
    const std::string title = LoadResString(titleId);
    const std::string prompt = LoadResString(promptId);
    // Without an initial text the combo box opens with its newest history entry, if there is one,
    // not with a choice.
    PromptBox box(out, title.c_str(), prompt.c_str(), historyId, nullptr, templateId, &choices);
    return box.Execute() == IDOK;
}

bool PromptValue(const char* title, const char* prompt, void* result, const uint8_t* addressSpace, uint32_t flags,
                 uint16_t historyId, uint32_t)
{
    const std::string pickedTitle = PickLangText(title ? title : "");
    const std::string pickedPrompt = PickLangText(prompt ? prompt : "");
    for (;;) {
        char text[kPromptBufferSize] = {};
        if (!PromptString(text, pickedTitle.c_str(), pickedPrompt.c_str(), historyId, nullptr, 0))
            return false;
        if (flags & kPromptTextResult) {
            // A text result copies the full buffer, so result needs kPromptBufferSize bytes; a
            // value needs 4.
            std::memcpy(result, text, kPromptBufferSize);
            return true;
        }
        // Passes -1 when the caller gives no address space.
        const int16_t space = addressSpace ? static_cast<int16_t>(*addressSpace) : -1;
        const uint32_t value = DialogEvalAddress(text, space, 0);
        if (!DialogEvalFailed()) {
            std::memcpy(result, &value, sizeof value);
            return true;
        }
        // The evaluation showed its message; the box comes again with the text just entered.
    }
}
