// DlgCheckBoxes: edits a check-boxes option, one box per bit.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

struct CheckBoxesOption;
class QCheckBox;

class DlgCheckBoxes : public QDialog {
public:
    enum : uint32_t { Template = 22225, IdFirstBox = 100, IdCheckAll = 20758, IdUncheckAll = 20760 };
    DlgCheckBoxes(CheckBoxesOption* option, QWidget* parent = nullptr);

    void CheckAll(bool on);
    // The bit set into the option's value cell, then the dialog closes.
    void CmOk();
    QCheckBox* Box(int bit) const { return boxes_[static_cast<size_t>(bit)]; }

private:
    CheckBoxesOption* option_;
    int bits_ = 0;
    std::array<QCheckBox*, 32> boxes_{};
};
