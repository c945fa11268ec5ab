// SelectDeviceDlg: chooses the device from the programmer's list by type, manufacturer and mask.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <cstdint>
#include <string>

class Device;
class HComboBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class SelectDeviceDlg : public QDialog {
public:
    enum : uint32_t { Template = 21841, IdManufacturers = 21847, IdMask = 21849, IdDevices = 21848 };
    // ORDER RADIOS: the type radios 0-3, then the two list modes.
    static constexpr std::array<uint32_t, 6> RadioIds{20571, 21842, 21843, 21844, 21845, 21846};

    explicit SelectDeviceDlg(QWidget* parent = nullptr);
    ~SelectDeviceDlg() override;

    void Refill();
    // Stores the filters and selects the chosen device; false when no device line is selected.
    bool CmOk();

    QRadioButton* Radio(size_t i) const { return radios_[i]; }
    QListWidget* Manufacturers() const { return manufacturers_; }
    QListWidget* Devices() const { return devices_; }
    QComboBox* Mask() const { return mask_; }
    QPushButton* OkButton() const { return ok_; }

private:
    std::array<QRadioButton*, 6> radios_{};
    QListWidget* manufacturers_ = nullptr;
    QListWidget* devices_ = nullptr;
    QComboBox* mask_ = nullptr;
    std::unique_ptr<HComboBox> maskHistory_;
    QPushButton* ok_ = nullptr;
    std::string selectedManufacturer_;
    std::string selectedDevice_;
    bool firstFill_ = true;
    bool filling_ = false;
};

// Command 21061 "&Select device...".
void CmSelectDevice();
