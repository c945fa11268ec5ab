// ChooseCommP: the printer port through which the programmer is connected, or "&Demo".
#pragma once

#include <QDialog>

#include <cstdint>

class QRadioButton;

class ChooseCommP : public QDialog {
public:
    enum : uint32_t { TemplateId = 21880, FirstPortId = 20563, DemoId = 509 };

    ChooseCommP(uint16_t availablePorts, QWidget* parent = nullptr);

    void SetupWindow();
    // IDOK, PortDialogDemo or IDCANCEL; without a display: Cancel, so a batch run never waits.
    int Execute();

    QRadioButton* PortButton(int i) const { return ports_[i]; }
    void CmOk();
    void CmDemo();

    int answer = 0;

private:
    int Checked() const;

    uint16_t available_;
    QRadioButton* ports_[4] = {};
};

// Makes SelectProgrammer ask through this dialog.
void InstallChooseCommP();
