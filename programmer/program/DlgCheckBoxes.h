// DlgCheckBoxes: edits a check-boxes option, one box per bit.
#pragma once

#include "frame/dialog/SDialog.h"

#include <array>
#include <cstdint>

struct CheckBoxesOption;
class QCheckBox;

// Template 22225 (Russian 32225): check boxes 100-131, one per bit of the option's value, each
// bound to its state; "&Check all", "&Uncheck all", OK, Cancel and Help. The boxes beyond the
// option's bit count stay hidden; OK writes the states into the option's value cell.
class DlgCheckBoxes : public SDialog {
public:
    enum : uint32_t { Template = 22225, IdFirstBox = 100, IdCheckAll = 20758, IdUncheckAll = 20760 };
    DlgCheckBoxes(CheckBoxesOption* option, QWidget* parent = nullptr);

    // Checks or clears the shown boxes.
    void CheckAll(bool on);
    // The states stored and their bit set written into the option's value cell, then the dialog
    // closes.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The check box of a bit, or null.
    QCheckBox* Box(int bit) const;

private:
    CheckBoxesOption* option_;
    int bits_ = 0;
    // State i is bit i of the value.
    std::array<uint8_t, 32> states_{};
};
