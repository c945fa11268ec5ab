// HComboBox: a drop-down combo box whose list is the input history of its list id and which
// offers the symbol picker on F2.
#pragma once

#include "frame/dialog/TransferData.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>

class HComboBox : public QObject {
public:
    // historyId 0 means the control id; the text is limited to textLimit - 1 characters.
    HComboBox(QWidget* parent, uint16_t controlId, uint32_t textLimit, const char* initialText, uint16_t historyId);

    QComboBox* Combo() const { return combo_; }
    bool IsDropDown() const;

    // With useHistory on a drop-down box: in, the list becomes the history, newest first;
    // out, the text is read back and added to the history. Otherwise the plain exchange.
    void Transfer(ComboBoxData& data, TransferDirection direction);
    // Command 21025: completes the word at the end of the text from the symbol names.
    void ChooseSymbol();

    std::string WindowText() const;
    void SetWindowText(const std::string& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

    uint32_t historyId;
    uint8_t useHistory = 1;
    std::optional<std::string> initialText;
    uint32_t addToHistory = 1;
    std::string text; // the text last read back
    uint16_t textLimit;
    uint8_t readBack = 0;
    bool transferEnabled = true;

private:
    void PlainTransfer(ComboBoxData& data, TransferDirection direction);
    QPointer<QComboBox> combo_;
};
