// The Load dialog.
#include "buffers/dialogs/DlgFileLoad.h"

#include "buffers/BufferFiles.h"
#include "buffers/dialogs/FileDialogSupport.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "common/FileHelpers.h"
#include "common/FrameOptions.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Builds and runs the dialog that picks a data file, its format, a target sub-level and an
// address, then starts the load. The constructor fills the fields from history entry 0 or, without
// one, from the global load settings. While the dialog is open, list signals and button clicks
// keep the sub-levels and address fields in step with the choices. CmOk checks the input before it
// changes a setting, then closes the dialog, updates the history entry, stores the path in
// Neighbour::LastProgram and calls load. CmReload uses that path to decide whether a dialog is
// needed.
enum : uint32_t { kMsgAddressOutOfRange = 5043 };
constexpr uint32_t kFileSize = 260; // 259 characters
constexpr uint32_t kFieldSize = 64; // 63 characters
constexpr uint16_t kFormats = 7;

// ORDER FORMAT
constexpr const char* kFormatCaptions[kFormats] = {"Standard/Extended Intel HEX", "Binary image", "Motorola S",
                                                  "POF", "JEDEC", "PRG", "Holtek OTP"};

void BuildLoad(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Load File");
    top->addLayout(FileNameRow(t, DlgFileLoad::IdFile, DlgFileLoad::IdBrowse));
    auto* middle = new QHBoxLayout;
    QGroupBox* formats = layout::Group(t, 0, "File format");
    // Button ids run from kFormatButton0 in the order of the format numbers. CheckedFormat depends
    // on this, as it takes the button's position for the format.
    for (uint16_t i = 0; i < kFormats; ++i)
        layout::GroupLayout(formats)->addWidget(
            layout::RadioButton(formats, kFormatButton0 + i, kFormatCaptions[i]));
    middle->addWidget(formats);
    auto* lists = new QVBoxLayout;
    lists->addWidget(layout::Static(t, 0, "B&uffer to load file to:"));
    lists->addWidget(layout::ListBox(t, DlgFileLoad::IdBuffers));
    lists->addWidget(layout::Static(t, 0, "Sub-&level to load file to:"));
    lists->addWidget(layout::ListBox(t, DlgFileLoad::IdLevels));
    middle->addLayout(lists);
    top->addLayout(middle);
    auto* form = new QFormLayout;
    layout::Row(form, "Start &address for binary image", layout::ComboBox(t, DlgFileLoad::IdStart));
    layout::Row(form, "&Offset for loading addresses", layout::ComboBox(t, DlgFileLoad::IdOffset));
    top->addLayout(form);
    top->addLayout(layout::ButtonRow(t));
}

// Gives null when entry n is absent or is of another type, so the result has to be tested before
// use.
FileLoadHistoryItem* LoadEntry(uint32_t n)
{
    return dynamic_cast<FileLoadHistoryItem*>(TheInputHistory().GetItem(kLoadHistoryList, n));
}

} // namespace

uint32_t LoadDialogTemplate()
{
    return EnsureBilingualDialogLayout(DlgFileLoad::Template, BuildLoad);
}

DlgFileLoad::DlgFileLoad(QWidget* parent) : SDialog(LoadDialogTemplate(), parent)
{
    load = [] { LoadBufferFile(); };
    const FileLoadHistoryItem* entry = LoadEntry(0);
    format_ = entry ? entry->Format : LoadFormat;
    // The stored id may name a buffer or sub-level that the present list lacks. The check replaces
    // such an index with 0 before the lists are filled from it.
    const uint16_t id = ValidateSpaceId(entry ? entry->AddrSpace : LoadAddrSpace);
    start_ = entry ? entry->BinLoadAddr : FormatHexAsm(BinaryLoadAddress);
    offset_ = entry ? entry->Offset : "0";
    fileName_ = Neighbour::LastProgram;

    file_ = new DIComboBox(IdFile, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFileSize, &fileName_, IdFile);
    startBox_ = new DIComboBox(IdStart, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &start_, IdStart);
    offsetBox_ = new DIComboBox(IdOffset, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &offset_, IdOffset);
    buffers_ = new DIListBox(IdBuffers);
    levels_ = new DIListBox(IdLevels);
    FillBufferList(buffers_->data, BufferIndexOf(id));
    FillSubLevelList(levels_->data, BufferIndexOf(id), SubLevelIndexOf(id));
    SetChildren(new SSChildren{file_, new DIRadioButtons(&format_, kFormatButton0, kFormats), buffers_, levels_,
                               startBox_, offsetBox_});
}

void DlgFileLoad::SetupWindow()
{
    SDialog::SetupWindow();
    // This may move the check from POF to format 0, so it has to come before UpdateAddressFields,
    // which goes by the checked button.
    OfferFormatButtons(*this, kFormats);
    if (auto* box = qobject_cast<QComboBox*>(Item(IdFile)))
        QObject::connect(box, &QComboBox::activated, this, [this](int) { FileChosen(); });
    // Each buffer counts its sub-levels in its own units: the list names those of the one chosen.
    if (auto* list = qobject_cast<QListWidget*>(Item(IdBuffers)))
        QObject::connect(list, &QListWidget::currentRowChanged, this,
                         [this](int) { FollowBufferChoice(buffers_, levels_); });
    UpdateAddressFields();
}

uint16_t DlgFileLoad::CheckedFormat() const
{
    return CheckedFormatButton(*this, kFormats);
}

void DlgFileLoad::UpdateAddressFields()
{
    const uint16_t format = CheckedFormat();
    // Start is switched off for every format and comes back only for format 1. A binary image thus
    // has Start without Offset, a record format has Offset without Start, and formats 3 and 4 have
    // neither.
    DisableItem(IdStart);
    // Intel HEX, Motorola S, PRG and Holtek OTP carry addresses; POF and JEDEC use neither field.
    const bool records = format == 0 || format == 2 || format == 5 || format == 6;
    EnableItem(IdOffset, records);
    if (format == 1)
        EnableItem(IdStart, true);
}

void DlgFileLoad::Restore(const FileLoadHistoryItem& entry)
{
    CheckFormatButton(*this, entry.Format, kFormats);
    const uint16_t id = ValidateSpaceId(entry.AddrSpace);
    {
        // A row change in the buffer list calls FollowBufferChoice, which would refill the
        // sub-levels in the middle of this block. The signals stay blocked until both lists show
        // the stored choice.
        QSignalBlocker a(Item(IdBuffers)), b(Item(IdLevels));
        FillBufferList(buffers_->data, BufferIndexOf(id));
        buffers_->PutData();
        FillSubLevelList(levels_->data, BufferIndexOf(id), SubLevelIndexOf(id));
        levels_->PutData();
    }
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(entry.BinLoadAddr);
    if (HComboBox* offset = GetComboBox(IdOffset))
        offset->SetWindowText(entry.Offset);
    // Find updates these fields only on a click, so a format set from a history entry needs its
    // own call.
    UpdateAddressFields();
}

void DlgFileLoad::FileChosen()
{
    // A name without a history entry of this type leaves the present choices as they are.
    if (auto* entry = dynamic_cast<FileLoadHistoryItem*>(FileHistoryEntry(*this, IdFile, kLoadHistoryList)))
        Restore(*entry);
}

void DlgFileLoad::CmBrowse()
{
    ReadComboBoxes(*this, {IdFile, IdStart, IdOffset});
    BrowseIntoFileBox(*this, this, DataFileBrowse(false), CheckedFormat(), IdFile);
}

bool DlgFileLoad::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED) {
        if (id == IdBrowse) {
            CmBrowse();
            return true;
        }
        // The format ids form one unbroken run, here kFormatButton0 to kFormatButton0 + 6, so a
        // range test covers them.
        if (id >= kFormatButton0 && id < kFormatButton0 + kFormats) {
            UpdateAddressFields();
            return true;
        }
    }
    return SDialog::Find(id, notifyCode);
}

void DlgFileLoad::CmOk()
{
    if (!ValidateAll())
        return;
    const uint16_t format = CheckedFormat();
    const uint16_t id = MakeBufferId(SelectedIndex(buffers_), SelectedIndex(levels_));
    const std::string startText = startBox_->Combo()->text;
    const std::string offsetText = offsetBox_->Combo()->text;
    // Both begin with the present settings, so the value that the format doesn't use is written
    // back unchanged below: a binary image keeps LoadOffset, the other formats keep
    // BinaryLoadAddress.
    uint32_t binaryAddress = BinaryLoadAddress, offset = LoadOffset;
    if (format == 1) {
        binaryAddress = Neighbour::EvalInteger(startText.c_str(), 0);
        if (Neighbour::ExprErrorFlag) {
            FocusItem(IdStart);
            return;
        }
        Chip* chip = TheChip();
        // The address has to be valid in the chosen sub-level. Only the chip can tell, so without
        // one a binary load ends in the same message.
        if (!chip || !chip->IsAddressValid(0, id, binaryAddress)) {
            DoMessage("m", kMsgAddressOutOfRange);
            FocusItem(IdStart);
            return;
        }
    } else {
        offset = Neighbour::EvalInteger(offsetText.c_str(), 0);
        if (Neighbour::ExprErrorFlag) {
            FocusItem(IdOffset);
            return;
        }
    }
    // An empty result means that the message was shown and the focus set already, so CmOk only has
    // to stop and leave the dialog open.
    const std::string full = ReadableFullPath(*this, file_->Combo()->text, IdFile);
    if (full.empty())
        return;
    // The settings change only for a load that goes ahead.
    BinaryLoadAddress = binaryAddress;
    LoadOffset = offset;
    LoadFormat = format;
    LoadAddrSpace = id;
    SDialog::CmOk();
    if (result() != IDOK)
        return;
    if (FileLoadHistoryItem* entry = LoadEntry(0)) {
        // The entry is built from the typed texts, not from the evaluated numbers.
        entry->BinLoadAddr = LoadEntryText(startText);
        entry->Offset = LoadEntryText(offsetText);
        entry->Format = format;
        entry->AddrSpace = id;
    }
    // The extra byte is the terminating zero. ReadableFullPath refuses paths over 259 characters,
    // so at most 260 bytes are copied.
    std::memcpy(Neighbour::LastProgram, full.c_str(), full.size() + 1);
    // The default load takes no arguments, so the settings and LastProgram have to be in place
    // before this call.
    if (load)
        load();
}

void CmLoad()
{
    DlgFileLoad dialog(GetDialogParent());
    dialog.Execute();
}

void CmReload()
{
    // No dialog opens on this path, so the format, address and target are not asked for or checked
    // again here.
    if (Neighbour::LastProgram[0])
        LoadBufferFile();
    else
        CmLoad();
}
