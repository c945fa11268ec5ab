// The prompt box: one line of text, offered with the texts entered before under a history id.
#pragma once

#include "frame/dialog/SDialog.h"
#include "frame/dialog/TransferData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HComboBox;
class QListWidget;

constexpr uint32_t kPromptTemplate = 20499;
// The result buffers of the prompt entries hold 256 bytes.
constexpr uint32_t kPromptBufferSize = 256;

class PromptBox : public SDialog {
public:
    enum : uint32_t { IdPrompt = 20633, IdCombo = 20503, IdHistory = 21248 };

    // out holds kPromptBufferSize bytes; the help context is the history id. With choices, the
    // list beside the combo box offers them in place of the history, on the template given.
    PromptBox(char* out, const char* title, const char* prompt, uint16_t historyId, const char* initialText,
              uint32_t templateId = kPromptTemplate, const std::vector<std::string>* choices = nullptr);
    ~PromptBox() override;

    void SetupWindow() override;
    void CmOk() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;

    HComboBox* Combo() const { return combo_.get(); }
    QListWidget* List() const;

    ComboBoxData comboData;
    ListBoxData listData;
    char* out;
    std::string title;
    std::string prompt;

private:
    std::unique_ptr<HComboBox> combo_;
};

// Title and prompt are bilingual pairs. True when the operator pressed OK; out (256 bytes)
// then holds the text. The last argument is reserved.
bool PromptString(char* out, const char* title, const char* prompt, uint16_t historyId, const char* initialText,
                  uint32_t reserved = 0);
// Title and prompt by string id.
bool PromptStringById(char* out, uint16_t titleId, uint16_t promptId, uint16_t historyId, const char* initialText,
                      uint32_t reserved = 0);
// Title and prompt by string id, on a prompt template whose list offers the choices.
bool PromptChoiceById(char* out, uint16_t titleId, uint16_t promptId, uint32_t templateId, uint16_t historyId,
                      const std::vector<std::string>& choices);
// Asks until the text evaluates as an address in *addressSpace (a null space checks no range)
// and stores it as a u32; with flags bit 0x2000 the text itself goes into result (256 bytes).
bool PromptValue(const char* title, const char* prompt, void* result, const uint8_t* addressSpace, uint32_t flags,
                 uint16_t historyId, uint32_t reserved = 0);
constexpr uint32_t kPromptTextResult = 0x2000;
