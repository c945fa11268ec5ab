// DlgRightPaneSetup (dialog 22165 "AutoWatch pane setup"): the options of the word pane and of
// the source pane, and the pop-up description flags PUD_Flags_Edit.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>

class DlgRightPaneSetup : public SDialog {
public:
    enum : uint32_t {
        Template = 22165,
        IdBinary = 20567,
        IdHex = 20568,
        IdDecimal = 20569,
        IdAscii = 20570,
        IdEnabled = 20759,
        IdLayout = 21302,
        IdBitDescriptions = 21586,
        IdNoFunctions = 20701,
        IdAddSfrs = 20579,
    };
    explicit DlgRightPaneSetup(QWidget* parent = nullptr);
    void SetupWindow() override;
    void CmOk() override;

private:
    uint8_t enabled_, layout_, descriptions_;
};

// Runs the dialog; true on OK.
bool RunRightPaneSetup(QWidget* parent);
