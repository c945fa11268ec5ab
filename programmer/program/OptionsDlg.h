// OptionsDlg: the Preferences dialog: reload, beeps and the two buffer fills.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;

class OptionsDlg : public QDialog {
public:
    enum : uint32_t { Template = 20561 };
    explicit OptionsDlg(QWidget* parent = nullptr);

    // OK: the boxes into their options; Cancel leaves the options as they were.
    void CmOk();
    QCheckBox* Box(uint32_t controlId) const;

private:
    struct Item {
        uint32_t id;
        uint8_t* variable;
        QCheckBox* box;
    };
    std::array<Item, 5> items_{};
};

// Command 20561 "&Preferences...".
void CmPreferences();
