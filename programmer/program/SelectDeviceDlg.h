// SelectDeviceDlg: chooses the device from the programmer's list by type, manufacturer and mask.
#pragma once

#include "frame/dialog/SDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class HComboBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// Template 21841 (Russian 31841): the type and list-mode radios, the manufacturer list, the
// search mask with its input history, the device list, OK, Cancel and Help. The lists are filled
// when the window is set up and refilled on every change of a filter; OK (or a double click on a
// device line) stores the filters and selects the chosen device, Cancel changes nothing.
class SelectDeviceDlg : public SDialog {
public:
    enum : uint32_t { Template = 21841, IdManufacturers = 21847, IdMask = 21849, IdDevices = 21848 };
    // ORDER RADIOS: the type radios 0-3, then the two list modes.
    static constexpr std::array<uint32_t, 6> RadioIds{20571, 21842, 21843, 21844, 21845, 21846};

    // A null parent takes the dialogs' usual owner.
    explicit SelectDeviceDlg(QWidget* parent = nullptr);
    ~SelectDeviceDlg() override;

    void SetupWindow() override;
    // Stores the filters, closes the dialog and selects the chosen device; without a selected
    // device line the dialog stays open.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    void Refill();

    QRadioButton* Radio(size_t i) const;
    QListWidget* Manufacturers() const;
    QListWidget* Devices() const;
    QComboBox* Mask() const;
    QPushButton* OkButton() const;

private:
    std::unique_ptr<HComboBox> maskBox_;
    std::string selectedManufacturer_;
    std::string selectedDevice_;
    bool firstFill_ = true;
};

// Command 21061 "&Select device...".
void CmSelectDevice();
