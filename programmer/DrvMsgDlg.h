// DrvMsgDlg: a driver message with up to eight buttons captioned by the driver; the operator
// must answer with one of them.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

class DrvMsgDlg : public QDialog {
public:
    enum : uint32_t { TemplateId = 21877, MessageId = 20539, FirstButtonId = 20907, MaxButtons = 8 };

    DrvMsgDlg(QWidget* parent, std::string caption, std::string message);

    // Captions, message, buttons; the dialog ends 16 pixels below the last button.
    void SetupWindow();
    // Modal; without a display the first button's answer is taken at once.
    int Execute();
    bool IsAnswered() const { return result != 0xFFFF; }

    // The index of the pressed button; 0xFFFF until one is pressed.
    uint16_t result = 0xFFFF;
    std::vector<std::string> captions;

    QLabel* MessageLabel() const { return message_; }
    // The button of control id FirstButtonId + i, or null once removed.
    QPushButton* Button(int i) const;

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void Press(int index);

    std::string caption_;
    std::string messageText_;
    QGroupBox* group_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

// Runs the dialog for the driver host: the pressed button's index (0-7).
uint32_t RunDrvMsgDlg(std::string_view caption, std::string_view message, const std::vector<std::string>& buttons);
// Makes the chip's driver host show driver messages in this dialog.
void InstallDrvMsgDlg();
