// The driver host of the chip: the drivers' texts from RES.DLL, the driver message dialog, the
// programmer's bit library, the program's end, and the chip's Stop answered at each step.
#pragma once

#include "programmer/driver/DriverHost.h"

#include <functional>

class ChipDriverHost : public BasicDriverHost {
public:
    using DialogRunner = std::function<uint32_t(std::string_view, std::string_view, const std::vector<std::string>&)>;

    // Lines and progress go nowhere until the Program window's pane is installed; a step still
    // answers the chip's Stop.
    DriverPane* OpenPane() override;
    std::string DriverString(uint16_t id) override;
    uint32_t RunDriverDialog(std::string_view caption, std::string_view message,
                             const std::vector<std::string>& buttons) override;
    std::string BitResourceLibrary() override;
    void SetRunStopFlag() override;
    void EndProgram() override;
    // The chip's Stop asked for during an earlier operation ends with it.
    void OperationStarts() override;
    // The operator's option BeepOnOpError.
    bool BeepOnOpError() override;

    // The driver message dialog (DrvMsgDlg installs it); none: the first button.
    DialogRunner dialog;
    // The Program window's pane when one is installed.
    std::function<DriverPane*()> pane;
};
ChipDriverHost& TheChipDriverHost();
