// The dump window's setup dialog.
#include "buffers/dump/DumpDialog.h"

#include "buffers/dump/DumpModel.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Buffer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// ORDER DUMPFORMAT
constexpr const char* kDataCaptions[5] = {"Bi&nary", "&Hexadecimal", "Deci&mal", "&Octal", "&ASCII"};
// The position is the stored format number: 1 is Hexadecimal and belongs to kAddressIds[1], 21859.
// Captions and ids must therefore keep the same order.
constexpr const char* kAddressCaptions[4] = {"Binary", "Hexadecimal", "Decimal", "Octal"};

// Handed to EnsureBilingualDialogLayout as the template's builder. It creates the controls without
// values; the transfer objects made in the constructor reach them through the same control ids.
void BuildDumpSetup(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Buffer Dump Window Setup");
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(layout::Static(t, 0, "&Buffer:"));
    left->addWidget(layout::ListBox(t, DumpDialog::IdBuffers));
    auto* right = new QVBoxLayout;
    right->addWidget(layout::Static(t, 0, "Sub-&level:"));
    right->addWidget(layout::ListBox(t, DumpDialog::IdLevels));
    lists->addLayout(left);
    lists->addLayout(right);
    top->addLayout(lists);
    auto* groups = new QHBoxLayout;
    // Data and address formats each get their own group box, because Qt makes radio buttons with a
    // common parent exclude one another; in one box, only one of the nine could be checked.
    QGroupBox* data = layout::Group(t, 0, "Data format");
    for (int i = 0; i < 5; ++i)
        layout::GroupLayout(data)->addWidget(layout::RadioButton(data, DumpDialog::kDataIds[i], kDataCaptions[i]));
    QGroupBox* address = layout::Group(t, 0, "Address format");
    for (int i = 0; i < 4; ++i)
        layout::GroupLayout(address)->addWidget(
            layout::RadioButton(address, DumpDialog::kAddressIds[i], kAddressCaptions[i]));
    QGroupBox* options = layout::Group(t, 0, "Options");
    layout::GroupLayout(options)->addWidget(layout::CheckBox(options, DumpDialog::IdReverse, "&Reverse bytes order"));
    layout::GroupLayout(options)->addWidget(layout::CheckBox(options, DumpDialog::IdSigned, "Si&gned values"));
    layout::GroupLayout(options)->addWidget(layout::CheckBox(options, DumpDialog::IdChecksum, "Display &checksum"));
    groups->addWidget(data);
    groups->addWidget(address);
    groups->addWidget(options);
    top->addLayout(groups);
    top->addLayout(layout::ButtonRow(t));
}

} // namespace

// Copies the window's settings into members and builds the transfer objects on those copies. The
// window itself is not written before CmOk, so leaving the dialog by Cancel changes nothing there.
DumpDialog::DumpDialog(DumpModel& window, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildDumpSetup), parent), window_(window)
{
    // Limits the value to the five buttons: a stored 7 selects format 4, ASCII. The address format
    // is held to 0-3 in the same way.
    dataFormat_ = static_cast<uint8_t>(std::min<uint32_t>(window.DisplayFormat, 4));
    addressFormat_ = static_cast<uint8_t>(std::min<uint32_t>(window.AddrDisplayFormat, 3));
    // Any non-zero setting becomes 1, the value CmOk takes for checked.
    reverse_ = window.ReverseBytesOrder ? 1 : 0;
    signed_ = window.Signed ? 1 : 0;
    checksum_ = window.DisplayChecksum ? 1 : 0;
    // The list boxes are kept in members as well as among the children, since CmOk reads their
    // selections directly.
    buffers_ = new DIListBox(IdBuffers);
    levels_ = new DIListBox(IdLevels);
    auto& buffers = BufferList();
    for (size_t i = 0; i < buffers.size(); ++i)
        buffers_->data.AddString(buffers[i]->name, i == BufferIndexOf(window.BufferAndLevel));
    // One entry per driver area, as buffer 0 names them, whatever buffer is selected.
    if (!buffers.empty())
        for (size_t i = 0; i < buffers[0]->subLevels.size(); ++i)
            levels_->data.AddString(buffers[0]->subLevels[i]->name, i == SubLevelIndexOf(window.BufferAndLevel),
                                    static_cast<uint32_t>(i));
    // The button and check box objects receive the addresses of the members, so the members must
    // live as long as the dialog uses them.
    SetChildren(new SSChildren{
        buffers_, levels_,
        new DIRadioButtons(&dataFormat_, {kDataIds[0], kDataIds[1], kDataIds[2], kDataIds[3], kDataIds[4]}),
        new DIRadioButtons(&addressFormat_, {kAddressIds[0], kAddressIds[1], kAddressIds[2], kAddressIds[3]}),
        new DICheckBox(&reverse_, IdReverse), new DICheckBox(&signed_, IdSigned),
        new DICheckBox(&checksum_, IdChecksum)});
    // A double click on a button presses OK.
    AddRadioButtons({kDataIds[0], kDataIds[1], kDataIds[2], kDataIds[3], kDataIds[4]});
    AddRadioButtons({kAddressIds[0], kAddressIds[1], kAddressIds[2], kAddressIds[3]});
    AddCheckBoxes({IdReverse, IdSigned, IdChecksum});
}

void DumpDialog::SetupWindow()
{
    SDialog::SetupWindow();
}

// A double click in either list acts as OK, with the same validation; all other commands go to the
// base class.
bool DumpDialog::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if ((id == IdBuffers || id == IdLevels) && notifyCode == LBN_DBLCLK) {
        CmOk();
        return true;
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

// Validates, stores the controls into the members, then copies these to the window. When
// validation fails, the dialog stays open and the window keeps its old settings.
void DumpDialog::CmOk()
{
    if (!ValidateAll())
        return;
    StoreAll();
    const int buffer = buffers_->data.GetSelIndex();
    const int level = levels_->data.GetSelIndex();
    // The sub-level's index travels as the item's data; without a selection, or with a row that
    // has no data, index 0 is taken.
    const uint32_t levelIndex =
        level >= 0 && static_cast<size_t>(level) < levels_->data.itemDatas.size() ? levels_->data.itemDatas[level] : 0;
    // Packs four sub-levels per buffer into one byte: buffer 2 with sub-level 1 gives 1 + 4 * 2 =
    // 9. No selected buffer (a negative index) counts as buffer 0.
    window_.BufferAndLevel = static_cast<uint8_t>(levelIndex + 4u * static_cast<uint32_t>(std::max(buffer, 0)));
    window_.DisplayFormat = dataFormat_;
    window_.AddrDisplayFormat = addressFormat_;
    window_.ReverseBytesOrder = reverse_ == 1 ? 1 : 0;
    window_.Signed = signed_ == 1 ? 1 : 0;
    window_.DisplayChecksum = checksum_ == 1 ? 1 : 0;
    // Comes last, so the window already has its new settings when the dialog closes.
    SDialog::CmOk();
}
