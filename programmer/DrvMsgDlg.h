// DrvMsgDlg: a driver message with up to eight buttons captioned by the driver; the operator
// must answer with one of them.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

// Registers template 21877 (the group box, the message, eight stacked buttons and Help).
// The dialog registers it itself when it finds none.
void RegisterDrvMsgDlgLayout();

class DrvMsgDlg : public SDialog {
public:
    enum : uint32_t { TemplateId = 21877, MessageId = 20539, FirstButtonId = 20907, MaxButtons = 8 };

    // A null parent takes the dialogs' usual owner.
    DrvMsgDlg(QWidget* parent, std::string caption, std::string message);

    // Captions, message, buttons; the dialog ends 16 pixels below the last button.
    void SetupWindow() override;
    // Modal inside its own busy scope; without a display the first button's answer is taken at
    // once.
    int Execute() override;
    // Esc does nothing: only a button answers.
    void CmCancel() override;
    // The close box does nothing either.
    bool EvSysCommand(uint32_t command) override;
    // A closing signal presses the default button (index 0, the answer of Enter and of a run
    // without a display): the driver gets an answer and the run, stopped by the close, ends.
    void EndForClose() override;
    // Buttons 20907-20914 answer 0-7.
    bool Find(uint32_t id, uint32_t notifyCode) override;
    bool CanClose() override { return IsAnswered(); }
    virtual bool IsAnswered() const { return result != 0xFFFF; }

    // The index of the pressed button; 0xFFFF until one is pressed.
    uint16_t result = 0xFFFF;
    std::vector<std::string> captions;

    QLabel* MessageLabel() const;
    // The button of control id FirstButtonId + i, or null once removed.
    QPushButton* Button(int i) const;

private:
    std::string caption_;
    std::string messageText_;
};

// Runs the dialog for the driver host: the pressed button's index (0-7).
uint32_t RunDrvMsgDlg(std::string_view caption, std::string_view message, const std::vector<std::string>& buttons);
// Makes the chip's driver host show driver messages in this dialog.
void InstallDrvMsgDlg();
