// The device selection dialog.
#include "programmer/program/SelectDeviceDlg.h"

#include "common/LangText.h"
#include "frame/ActiveWindows.h"
#include "frame/ApWindow.h"
#include "frame/QtText.h"
#include "frame/dialog/HComboBox.h"
#include "programmer/Chip.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/program/DeviceFilter.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/HelpKey.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {


} // namespace

SelectDeviceDlg::SelectDeviceDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQ(PickLangText("Select  Device")));
    static const char* const captions[6] = {"&All", "&EPROM, EEPROM, FLASH", "&PLD, PAL, EPLD", "Micro&controllers",
                                            "List devices of the selected manufacturer &only",
                                            "List devices of all manu&facturers"};
    auto* types = new QGroupBox;
    auto* typesLayout = new QVBoxLayout(types);
    auto* modes = new QGroupBox;
    auto* modesLayout = new QVBoxLayout(modes);
    auto* typeGroup = new QButtonGroup(this);
    auto* modeGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 6; ++i) {
        radios_[i] = WithId(new QRadioButton(ToQ(PickLangText(captions[i]))), RadioIds[i]);
        (i < 4 ? typesLayout : modesLayout)->addWidget(radios_[i]);
        (i < 4 ? typeGroup : modeGroup)->addButton(radios_[i]);
        QObject::connect(radios_[i], &QRadioButton::clicked, this, [this] { Refill(); });
    }
    radios_[std::min<size_t>(SelDeviceType, 3)]->setChecked(true);
    radios_[SelShowManuf ? 5 : 4]->setChecked(true);
    manufacturers_ = WithId(new QListWidget, IdManufacturers);
    devices_ = WithId(new QListWidget, IdDevices);
    mask_ = WithId(new QComboBox, IdMask);
    mask_->setEditable(true);
    ok_ = new QPushButton(ToQ(PickLangText("OK")));
    auto* cancel = new QPushButton(ToQ(PickLangText("Cancel")));

    auto* left = new QVBoxLayout;
    left->addWidget(types);
    left->addWidget(modes);
    left->addWidget(new QLabel(ToQ(PickLangText("&Manufacturers"))));
    left->addWidget(manufacturers_);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(ToQ(PickLangText("&Search mask:"))));
    right->addWidget(mask_);
    right->addWidget(new QLabel(ToQ(PickLangText("&Devices"))));
    right->addWidget(devices_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(AddHelp(this, Template));
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    maskHistory_ = std::make_unique<HComboBox>(this, IdMask, 64, SelMask, IdMask);
    ComboBoxData masks;
    maskHistory_->Transfer(masks, tdSetData);

    QObject::connect(manufacturers_, &QListWidget::currentRowChanged, this, [this] { Refill(); });
    QObject::connect(mask_, &QComboBox::editTextChanged, this, [this] { Refill(); });
    QObject::connect(devices_, &QListWidget::itemDoubleClicked, this, [this] { CmOk(); });
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { CmOk(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The current device is selected in both lists on opening.
    if (Device* current = Selection().currentDevice) {
        selectedManufacturer_ = CutSelectionName(current->manufacturer);
        selectedDevice_ = CutSelectionName(current->device);
    }
    Refill();
}

SelectDeviceDlg::~SelectDeviceDlg() = default;

void SelectDeviceDlg::Refill()
{
    // Filling the lists changes their selections: those signals must not refill again.
    if (filling_)
        return;
    filling_ = true;
    std::string mask = FromQ(mask_->currentText()).substr(0, kSelectionNameChars);
    if (!firstFill_) {
        QListWidgetItem* maker = manufacturers_->currentItem();
        std::string makerText = maker && manufacturers_->isEnabled() ? FromQ(maker->text()) : "";
        if (QListWidgetItem* line = devices_->currentItem()) {
            auto* d = reinterpret_cast<Device*>(line->data(Qt::UserRole).value<quintptr>());
            if (d) {
                if (makerText.empty())
                    selectedManufacturer_ = CutSelectionName(d->manufacturer);
                selectedDevice_ = CutSelectionName(d->device);
            }
        }
        if (!makerText.empty())
            selectedManufacturer_ = CutSelectionName(makerText);
    }
    uint32_t type = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (radios_[i]->isChecked())
            type = i;
    bool all = !radios_[4]->isChecked();
    DeviceLines lines = FilterDevices(type, all, mask, selectedManufacturer_, selectedDevice_);
    devices_->clear();
    manufacturers_->clear();
    for (size_t i = 0; i < lines.devices.size(); ++i) {
        auto* item = new QListWidgetItem(ToQ(lines.devices[i]));
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(lines.deviceItems[i])));
        devices_->addItem(item);
    }
    if (devices_->count() > 0)
        devices_->setCurrentRow(lines.deviceSelected);
    for (const std::string& m : lines.manufacturers)
        manufacturers_->addItem(ToQ(m));
    if (all) {
        manufacturers_->setCurrentRow(-1);
        manufacturers_->clearSelection();
        manufacturers_->setEnabled(false);
    } else {
        if (manufacturers_->count() > 0)
            manufacturers_->setCurrentRow(lines.manufacturerSelected);
        manufacturers_->setEnabled(true);
    }
    ok_->setEnabled(devices_->count() > 0);
    firstFill_ = false;
    filling_ = false;
}

bool SelectDeviceDlg::CmOk()
{
    QListWidgetItem* line = devices_->currentItem();
    auto* d = line ? reinterpret_cast<Device*>(line->data(Qt::UserRole).value<quintptr>()) : nullptr;
    if (!d)
        return false;
    for (uint16_t i = 0; i < 4; ++i)
        if (radios_[i]->isChecked())
            SelDeviceType = i;
    SelShowManuf = radios_[5]->isChecked() ? 1 : 0;
    ComboBoxData masks;
    maskHistory_->Transfer(masks, tdGetData);
    std::string mask = maskHistory_->text.substr(0, sizeof SelMask - 1);
    std::memcpy(SelMask, mask.c_str(), mask.size() + 1);
    std::string name = d->manufacturer + "^" + d->device;
    accept();
    if (Chip* chip = TheChip())
        ChangeDevice(chip, name.c_str());
    if (FrameHooks().refreshWindows)
        FrameHooks().refreshWindows(false);
    return true;
}

void CmSelectDevice()
{
    SelectDeviceDlg dialog(GetDialogParent());
    dialog.exec();
}
