// The Save dialog.
#include "buffers/dialogs/DlgFileSave.h"

#include "buffers/BufferFiles.h"
#include "buffers/dialogs/FileDialogSupport.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "common/FrameOptions.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/window/ActiveWindows.h"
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
#include <QVBoxLayout>

namespace {

// Builds and runs the dialog that writes an address range of one sub-level to a file. The
// constructor takes the choices from history entry 0 or, without one, from the global settings and
// the sub-level's chip range, and keeps a copy of the range it opened with. Choosing another
// sub-level puts its whole range in the fields, while choosing a file from the list restores what
// was stored with it. CmOk checks the start, the end, their order and the path in that order,
// closes the dialog, stores the settings and then saves.
enum : uint32_t { kMsgAddressOutOfRange = 5043, kMsgEndBeforeStart = 5078 };
constexpr uint32_t kFileSize = 260;  // 259 characters
constexpr uint32_t kFieldSize = 128; // 127 characters
constexpr uint16_t kFormats = 6;

// ORDER FORMAT
constexpr const char* kFormatCaptions[kFormats] = {"Standard/Extended Intel HEX", "Binary", "Motorola S",
                                                  "POF format", "JEDEC", "PRG format"};

void BuildSave(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Save file from buffer");
    top->addLayout(FileNameRow(t, DlgFileSave::IdFile, DlgFileSave::IdBrowse));
    QGroupBox* addresses = layout::Group(t, 0, "Addresses");
    auto* form = new QFormLayout;
    layout::Row(form, "&Start:", layout::ComboBox(addresses, DlgFileSave::IdStart));
    layout::Row(form, "&End:", layout::ComboBox(addresses, DlgFileSave::IdEnd));
    layout::GroupLayout(addresses)->addLayout(form);
    layout::GroupLayout(addresses)->addWidget(layout::Button(addresses, DlgFileSave::IdAll, "&All"));
    auto* middle = new QHBoxLayout;
    middle->addWidget(addresses);
    QGroupBox* formats = layout::Group(t, 0, "File format");
    for (uint16_t i = 0; i < kFormats; ++i)
        layout::GroupLayout(formats)->addWidget(
            layout::RadioButton(formats, kFormatButton0 + i, kFormatCaptions[i]));
    middle->addWidget(formats);
    top->addLayout(middle);
    top->addWidget(layout::Static(t, 0, "B&uffer to save file from:"));
    top->addWidget(layout::ListBox(t, DlgFileSave::IdBuffers));
    top->addWidget(layout::Static(t, 0, "Sub-&level to save file from:"));
    top->addWidget(layout::ListBox(t, DlgFileSave::IdLevels));
    top->addLayout(layout::ButtonRow(t));
}

// Null stands for a missing entry as well as one of another type. The constructor then uses the
// defaults, and CmOk skips the history update.
FileSaveHistoryItem* SaveEntry(uint32_t n)
{
    return dynamic_cast<FileSaveHistoryItem*>(TheInputHistory().GetItem(kSaveHistoryList, n));
}

} // namespace

std::string FormatAllAddress(uint32_t value)
{
    std::string text = Format("0%lXH", value);
    // The text begins with the added 0, so text[1] is the first digit of the number itself. 0x1A00
    // gives 01A00H and is cut to 1A00H, while 0xA00 gives 0A00H and keeps its 0, because a number
    // in this notation has to start with a decimal digit.
    if (text.size() > 1 && text[1] >= '0' && text[1] <= '9')
        text.erase(0, 1);
    return text;
}

DlgFileSave::DlgFileSave(QWidget* parent) : SDialog(EnsureBilingualDialogLayout(Template, BuildSave), parent)
{
    const FileSaveHistoryItem* entry = SaveEntry(0);
    format_ = entry ? entry->Format : SaveFormat;
    const uint16_t id = ValidateSpaceId(entry ? entry->AddrSpace : SaveAddrSpace);
    openedBuffer_ = BufferIndexOf(id);
    openedLevel_ = SubLevelIndexOf(id);
    // The chip range is used only when there is no history entry. If the sub-level isn't found
    // either, both fields start at address 0.
    const SubLevel* level = FindSubLevel(id);
    start_ = entry ? entry->StartAddr : FormatHexAsm(level ? level->chipStart : 0);
    end_ = entry ? entry->EndAddr : FormatHexAsm(level ? level->chipEnd : 0);
    // These are separate copies, because start_ and end_ are handed to the combo boxes below and
    // may change with them. SelectionChanged needs the texts as they were on opening.
    openedStart_ = start_;
    openedEnd_ = end_;

    file_ = new DIComboBox(IdFile, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFileSize, &fileName_, IdFile);
    startBox_ = new DIComboBox(IdStart, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &start_, IdStart);
    endBox_ = new DIComboBox(IdEnd, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &end_, IdEnd);
    buffers_ = new DIListBox(IdBuffers);
    levels_ = new DIListBox(IdLevels);
    FillBufferList(buffers_->data, BufferIndexOf(id));
    FillSubLevelList(levels_->data, openedBuffer_, openedLevel_);
    SetChildren(new SSChildren{file_, startBox_, endBox_, new DIRadioButtons(&format_, kFormatButton0, kFormats),
                               buffers_, levels_});
    // No initial text of its own: the box shows the newest file of its history.
    if (HComboBox* box = file_->Combo())
        box->initialText.reset();
}

void DlgFileSave::SetupWindow()
{
    SDialog::SetupWindow();
    OfferFormatButtons(*this, kFormats);
    if (auto* box = qobject_cast<QComboBox*>(Item(IdFile)))
        QObject::connect(box, &QComboBox::activated, this, [this](int) { FileChosen(); });
    // Each buffer counts its sub-levels in its own units: the list names those of the one chosen.
    if (auto* list = qobject_cast<QListWidget*>(Item(IdBuffers)))
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int) {
            // The sub-levels have to be refilled first, since SelectionChanged finds the range by
            // both selections. FollowBufferChoice blocks the sub-level list's signals while it
            // refills, so SelectionChanged runs from here and not a second time through that list.
            FollowBufferChoice(buffers_, levels_);
            SelectionChanged();
        });
    if (auto* list = qobject_cast<QListWidget*>(Item(IdLevels)))
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int) { SelectionChanged(); });
}

uint16_t DlgFileSave::CheckedFormat() const
{
    return CheckedFormatButton(*this, kFormats);
}

void DlgFileSave::CmAll()
{
    // SelectedIndex looks at the items' data and not at the widgets, so the rows now selected have
    // to be fetched first.
    buffers_->GetData();
    levels_->GetData();
    const SubLevel* level = FindSubLevel(MakeBufferId(SelectedIndex(buffers_), SelectedIndex(levels_)));
    // Without a matching sub-level the two fields keep their texts.
    if (!level)
        return;
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(FormatAllAddress(level->chipStart));
    if (HComboBox* end = GetComboBox(IdEnd))
        end->SetWindowText(FormatAllAddress(level->chipEnd));
}

void DlgFileSave::SelectionChanged()
{
    buffers_->GetData();
    levels_->GetData();
    // Opened on buffer 0, sub-level 1, a move to sub-level 2 fills in the whole range of sub-level
    // 2. A move back to sub-level 1 puts back the two opening texts, which may cover only a part
    // of it.
    if (SelectedIndex(buffers_) != openedBuffer_ || SelectedIndex(levels_) != openedLevel_) {
        CmAll();
        return;
    }
    // Back on the sub-level it opened on: the range it opened with, never the one of the
    // sub-level chosen before, which would save a part of this one.
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(openedStart_);
    if (HComboBox* end = GetComboBox(IdEnd))
        end->SetWindowText(openedEnd_);
}

void DlgFileSave::Restore(const FileSaveHistoryItem& entry)
{
    CheckFormatButton(*this, entry.Format, kFormats);
    const uint16_t id = ValidateSpaceId(entry.AddrSpace);
    {
        // The row signals of both lists lead to SelectionChanged. Unblocked, they would run it
        // while only one list is up to date, and it would put its own range in the address fields.
        QSignalBlocker a(Item(IdBuffers)), b(Item(IdLevels));
        FillBufferList(buffers_->data, BufferIndexOf(id));
        buffers_->PutData();
        FillSubLevelList(levels_->data, BufferIndexOf(id), SubLevelIndexOf(id));
        levels_->PutData();
    }
    // The stored texts go in as they are, without evaluation. CmOk checks them when the user
    // accepts.
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(entry.StartAddr);
    if (HComboBox* end = GetComboBox(IdEnd))
        end->SetWindowText(entry.EndAddr);
}

void DlgFileSave::FileChosen()
{
    if (auto* entry = dynamic_cast<FileSaveHistoryItem*>(FileHistoryEntry(*this, IdFile, kSaveHistoryList)))
        Restore(*entry);
}

void DlgFileSave::CmBrowse()
{
    ReadComboBoxes(*this, {IdFile, IdStart, IdEnd});
    BrowseIntoFileBox(*this, this, DataFileBrowse(true), CheckedFormat(), IdFile);
}

bool DlgFileSave::Find(uint32_t id, uint32_t notifyCode)
{
    // Format clicks are left to the base class, because no other field of this dialog depends on
    // the format.
    if (notifyCode == BN_CLICKED) {
        if (id == IdBrowse) {
            CmBrowse();
            return true;
        }
        if (id == IdAll) {
            CmAll();
            return true;
        }
    }
    return SDialog::Find(id, notifyCode);
}

void DlgFileSave::CmOk()
{
    if (!ValidateAll())
        return;
    // The texts are copied before the base class handles OK, so the history entry below gets the
    // same texts that were checked here.
    const std::string name = file_->Combo()->text;
    const std::string startText = startBox_->Combo()->text;
    const std::string endText = endBox_->Combo()->text;
    const uint16_t id = MakeBufferId(SelectedIndex(buffers_), SelectedIndex(levels_));
    Chip* chip = TheChip();
    // A failed evaluation is reported through ExprErrorFlag and not through the result, so the
    // flag is tested before start is used.
    const uint32_t start = Neighbour::EvalInteger(startText.c_str(), 0);
    if (Neighbour::ExprErrorFlag) {
        FocusItem(IdStart);
        return;
    }
    // The null test has to stand first, as the address check goes through the chip. The check of
    // the end address below relies on it too.
    if (!chip || !FindSubLevel(id) || !chip->IsAddressValid(0, id, start)) {
        DoMessage("m", kMsgAddressOutOfRange);
        FocusItem(IdStart);
        return;
    }
    uint32_t end = 0;
    // The end is evaluated with the id of the chosen sub-level, unlike the start. On a bad
    // expression FieldAddress has set the focus already.
    if (!FieldAddress(*this, endText, id, IdEnd, end))
        return;
    if (!chip->IsAddressValid(0, id, end)) {
        DoMessage("m", kMsgAddressOutOfRange);
        FocusItem(IdEnd);
        return;
    }
    // Equal addresses pass: 200H to 200H goes on, while 200H to 1FFH is refused.
    if (start > end) {
        DoMessage("m", kMsgEndBeforeStart);
        FocusItem(IdEnd);
        return;
    }
    // The file is only checked here: the save writes a temporary file and renames it over the
    // old one when every write succeeded, so a failed save keeps the old file whole.
    const std::string full = CreatableFullPath(*this, name, IdFile);
    if (full.empty())
        return;
    // The format is read from the buttons themselves, so it is taken before the base class ends
    // the dialog.
    const uint16_t format = CheckedFormat();
    SDialog::CmOk();
    // With any other result nothing is stored and no file is written.
    if (result() != IDOK)
        return;
    // The settings and the history entry are updated before the save, so they keep the user's
    // choices even when the save fails.
    SaveFormat = format;
    SaveEndAddress = end;
    SaveAddrSpace = id;
    SaveStartAddress = start;
    if (FileSaveHistoryItem* entry = SaveEntry(0)) {
        entry->Format = format;
        entry->AddrSpace = id;
        entry->StartAddr = SaveEntryText(startText);
        entry->EndAddr = SaveEntryText(endText);
    }
    // The sub-level takes the new file name only when the save reports success. It is looked up by
    // id again at that point, and a null result is passed over.
    if (SaveBufferToFile(format, id, full, start, end))
        if (SubLevel* level = FindSubLevel(id))
            level->fileName = full;
    // The windows are refreshed whether or not the save succeeded.
    RefreshAllWindows(1);
}

void CmSave()
{
    DlgFileSave dialog(GetDialogParent());
    dialog.Execute();
}
