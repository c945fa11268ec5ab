// OptionsDlg: the Preferences dialog: reload, beeps and the two buffer fills.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>

class QCheckBox;

// Template 20561 (Russian 30561): five check boxes bound to their options, OK, Cancel and Help.
// OK stores the boxes into the options; Cancel leaves the options as they were.
class OptionsDlg : public SDialog {
public:
    enum : uint32_t { Template = 20561 };
    // A null parent takes the dialogs' usual owner.
    explicit OptionsDlg(QWidget* parent = nullptr);

    // The check box of a control id, or null.
    QCheckBox* Box(uint32_t controlId) const;
};

// Command 20561 "&Preferences...".
void CmPreferences();
