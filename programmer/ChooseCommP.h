// ChooseCommP: the printer port through which the programmer is connected, or "&Demo".
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>

class QRadioButton;

// Registers template 21880 (the four port buttons in their group, OK, "&Demo", Cancel, Help).
// The dialog registers it itself when it finds none.
void RegisterChooseCommPLayout();

class ChooseCommP : public SDialog {
public:
    enum : uint32_t { TemplateId = 21880, FirstPortId = 20563, DemoId = 509 };

    ChooseCommP(uint16_t availablePorts, QWidget* parent = nullptr);

    void SetupWindow() override;
    // IDOK, PortDialogDemo or IDCANCEL; without a display: Cancel, so a batch run never waits.
    int Execute() override;
    void CmOk() override;
    void CmDemo();
    bool Find(uint32_t id, uint32_t notifyCode) override;

    QRadioButton* PortButton(int i) const;

    int answer = 0;

private:
    int Checked() const;

    uint16_t available_;
    bool demo_ = false;
};

// Makes SelectProgrammer ask through this dialog.
void InstallChooseCommP();
