// The device selection dialog.
#include "programmer/program/SelectDeviceDlg.h"

#include "frame/main/ApWindow.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Chip.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/program/DeviceFilter.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// The mask box holds at most 63 characters.
constexpr uint32_t kMaskLimit = 64;

// A caption above its control; the caption's mnemonic focuses the control.
void AddCaptioned(QWidget* t, QVBoxLayout* column, const char* caption, QWidget* control, int stretch = 0)
{
    QLabel* label = layout::Static(t, 0, caption);
    label->setBuddy(control);
    column->addWidget(label);
    // With the default stretch of 0 the control gets no share of the spare height. The lists pass
    // 1 and grow with the dialog.
    column->addWidget(control, stretch);
}

// The type and list-mode radios with the manufacturer list at the left; the mask, the device
// list and the buttons at the right.
void BuildSelectDeviceDlg(QWidget* t)
{
    // The captions run parallel to RadioIds: 0 to 3 are the device types, 4 and 5 the list modes.
    // A change to one array needs the same change in the other, and in the index tests of the
    // constructor, Refill and CmOk.
    static const char* const captions[6] = {"&All", "&EPROM, EEPROM, FLASH", "&PLD, PAL, EPLD", "Micro&controllers",
                                            "List devices of the selected manufacturer &only",
                                            "List devices of all manu&facturers"};
    QVBoxLayout* top = layout::DialogLayout(t, "Select  Device");
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // Two groups: each is its own set of exclusive radios.
    QGroupBox* types = layout::Group(t, 0, "");
    QGroupBox* modes = layout::Group(t, 0, "");
    for (size_t i = 0; i < SelectDeviceDlg::RadioIds.size(); ++i) {
        QGroupBox* group = i < 4 ? types : modes;
        layout::GroupLayout(group)->addWidget(layout::RadioButton(group, SelectDeviceDlg::RadioIds[i], captions[i]));
    }
    left->addWidget(types);
    left->addWidget(modes);
    AddCaptioned(t, left, "&Manufacturers", layout::ListBox(t, SelectDeviceDlg::IdManufacturers), 1);
    auto* right = new QVBoxLayout;
    AddCaptioned(t, right, "&Search mask:", layout::ComboBox(t, SelectDeviceDlg::IdMask));
    AddCaptioned(t, right, "&Devices", layout::ListBox(t, SelectDeviceDlg::IdDevices), 1);
    row->addLayout(left);
    row->addLayout(right, 1);
    top->addLayout(row, 1);
    top->addLayout(layout::ButtonRow(t));
}

// The templates must exist before the dialog base looks them up.
uint32_t SelectDeviceDlgTemplateId()
{
    EnsureBilingualDialogLayout(SelectDeviceDlg::Template, BuildSelectDeviceDlg);
    return SelectDeviceDlg::Template;
}

// Refill stores each line's Device pointer as an integer under Qt::UserRole. The line does not own
// the device. No line, or a line without that value, gives null.
Device* DeviceOf(const QListWidgetItem* line)
{
    return line ? reinterpret_cast<Device*>(line->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

// The stored options become checked radios before the first fill reads them. The type is limited
// to the last type radio, so a stored 7 checks index 3 and not a list mode. A SelShowManuf of 0
// checks index 4, anything else index 5.
SelectDeviceDlg::SelectDeviceDlg(QWidget* parent) : SDialog(SelectDeviceDlgTemplateId(), parent)
{
    // One type radio and one list mode start checked, as the options hold them.
    CheckItem(RadioIds[std::min<size_t>(SelDeviceType, 3)]);
    CheckItem(RadioIds[SelShowManuf ? 5 : 4]);
    AddRadioButtons({static_cast<uint16_t>(RadioIds[0]), static_cast<uint16_t>(RadioIds[1]),
                     static_cast<uint16_t>(RadioIds[2]), static_cast<uint16_t>(RadioIds[3]),
                     static_cast<uint16_t>(RadioIds[4]), static_cast<uint16_t>(RadioIds[5])});
    maskBox_ = std::make_unique<HComboBox>(this, IdMask, kMaskLimit, SelMask, IdMask);
    // The current device is selected in both lists on opening.
    if (Device* current = Selection().currentDevice) {
        // Cut in the same way as the names Refill remembers, so that FilterDevices gets both in
        // one form.
        selectedManufacturer_ = CutSelectionName(current->manufacturer);
        selectedDevice_ = CutSelectionName(current->device);
    }
}

// Defined here, where HComboBox is a complete type, as deleting maskBox_ requires.
SelectDeviceDlg::~SelectDeviceDlg() = default;

// Null for an index past the last radio, and also when the control is not a radio button.
QRadioButton* SelectDeviceDlg::Radio(size_t i) const
{
    return i < RadioIds.size() ? Control<QRadioButton>(this, RadioIds[i]) : nullptr;
}

QListWidget* SelectDeviceDlg::Manufacturers() const
{
    return Control<QListWidget>(this, IdManufacturers);
}

QListWidget* SelectDeviceDlg::Devices() const
{
    return Control<QListWidget>(this, IdDevices);
}

QComboBox* SelectDeviceDlg::Mask() const
{
    return Control<QComboBox>(this, IdMask);
}

QPushButton* SelectDeviceDlg::OkButton() const
{
    return Control<QPushButton>(this, kIdOk);
}

// Refill comes last because it reads the mask from the box, which the transfer has just filled.
void SelectDeviceDlg::SetupWindow()
{
    SDialog::SetupWindow();
    // The mask box offers the masks typed before and opens on the stored one.
    ComboBoxData masks;
    maskBox_->Transfer(masks, tdSetData);
    Refill();
}

// Each change of a filter control rebuilds both lists at once, with no separate apply step. A
// double click on a device does the same as OK, and everything else goes to the base dialog.
bool SelectDeviceDlg::Find(uint32_t id, uint32_t notifyCode)
{
    const bool radio = std::find(RadioIds.begin(), RadioIds.end(), id) != RadioIds.end();
    if ((radio && notifyCode == BN_CLICKED) || (id == IdManufacturers && notifyCode == LBN_SELCHANGE) ||
        (id == IdMask && notifyCode == CBN_EDITCHANGE)) {
        Refill();
        return true;
    }
    if (id == IdDevices && notifyCode == LBN_DBLCLK) {
        CmOk();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// Remembers the selection by name, reads the filter from the controls, then rebuilds both lists
// and selects the lines FilterDevices names. Names are needed because the old items are deleted on
// the way.
void SelectDeviceDlg::Refill()
{
    QListWidget* manufacturers = Manufacturers();
    QListWidget* devices = Devices();
    QComboBox* maskBox = Mask();
    if (!manufacturers || !devices || !maskBox)
        return;
    // Filling the lists changes their selections: those changes must not refill again.
    const QSignalBlocker blockManufacturers(manufacturers);
    const QSignalBlocker blockDevices(devices);
    std::string mask = FromQ(maskBox->currentText()).substr(0, kSelectionNameChars);
    // On the first fill the lists are still empty, and the names set by the constructor must
    // stand.
    if (!firstFill_) {
        QListWidgetItem* maker = manufacturers->currentItem();
        // A disabled list means that all manufacturers were shown, so its line does not count. The
        // selected device's manufacturer is taken instead: after a switch to the one-manufacturer
        // mode the list opens on the maker of that device.
        std::string makerText = maker && manufacturers->isEnabled() ? FromQ(maker->text()) : "";
        if (Device* d = DeviceOf(devices->currentItem())) {
            if (makerText.empty())
                selectedManufacturer_ = CutSelectionName(d->manufacturer);
            selectedDevice_ = CutSelectionName(d->device);
        }
        if (!makerText.empty())
            selectedManufacturer_ = CutSelectionName(makerText);
    }
    // Stays 0, the "All" type, when no type radio is checked.
    uint32_t type = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (IsItemChecked(RadioIds[i]))
            type = i;
    const bool all = !IsItemChecked(RadioIds[4]);
    DeviceLines lines = FilterDevices(type, all, mask, selectedManufacturer_, selectedDevice_);
    // Clearing deletes the items, so it must follow the reading of the current lines above.
    devices->clear();
    manufacturers->clear();
    for (size_t i = 0; i < lines.devices.size(); ++i) {
        auto* item = new QListWidgetItem(ToQ(lines.devices[i]));
        // deviceItems runs parallel to devices: the same index gives the line's text and its
        // device.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(lines.deviceItems[i])));
        devices->addItem(item);
    }
    // An empty list has no row to select, so deviceSelected is used only when there are lines.
    if (devices->count() > 0)
        devices->setCurrentRow(lines.deviceSelected);
    for (const std::string& m : lines.manufacturers)
        manufacturers->addItem(ToQ(m));
    // The manufacturers stay visible but cannot be chosen, as they do not narrow the list in this
    // mode.
    if (all) {
        manufacturers->setCurrentRow(-1);
        manufacturers->clearSelection();
        manufacturers->setEnabled(false);
    } else {
        if (manufacturers->count() > 0)
            manufacturers->setCurrentRow(lines.manufacturerSelected);
        manufacturers->setEnabled(true);
    }
    EnableItem(kIdOk, devices->count() > 0);
    firstFill_ = false;
}

// Stores the options and the mask first, then lets the base dialog finish, and changes the device
// only if that ended with IDOK.
void SelectDeviceDlg::CmOk()
{
    QListWidget* devices = Devices();
    Device* d = devices ? DeviceOf(devices->currentItem()) : nullptr;
    // A double click on a radio reaches here too; without a device line there is nothing to take.
    if (!d)
        return;
    for (uint16_t i = 0; i < 4; ++i)
        if (IsItemChecked(RadioIds[i]))
            SelDeviceType = i;
    SelShowManuf = IsItemChecked(RadioIds[5]) ? 1 : 0;
    // Reading the box back enters its text into the input history.
    ComboBoxData masks;
    maskBox_->Transfer(masks, tdGetData);
    // Leaves room for the terminating zero, which the copy below includes: a mask of 5 characters
    // copies 6 bytes.
    std::string mask = maskBox_->text.substr(0, sizeof SelMask - 1);
    std::memcpy(SelMask, mask.c_str(), mask.size() + 1);
    // ChangeDevice takes the device as one string, manufacturer and device name joined by "^". The
    // full names are used here, not the cut ones kept for the selection.
    const std::string name = d->manufacturer + "^" + d->device;
    SDialog::CmOk();
    if (result() != IDOK)
        return;
    // Without a chip there is nothing to change, but the windows are still refreshed.
    if (Chip* chip = TheChip())
        ChangeDevice(chip, name.c_str());
    if (FrameHooks().refreshWindows)
        FrameHooks().refreshWindows(false);
}

// The result of Execute is not needed, since CmOk has already applied the choice.
void CmSelectDevice()
{
    SelectDeviceDlg dialog;
    dialog.Execute();
}
