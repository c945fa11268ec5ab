// The CPU-memory Load and Save dialogs.
#include "buffers/cpu/CpuFileDialogs.h"

#include "buffers/BufferFiles.h"
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/FileDialogSupport.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "common/FileHelpers.h"
#include "common/FrameOptions.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/messages/BusyScope.h"
#include "frame/main/ApWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/AddrSpaceButtons.h"
#include "programmer/Chip.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace CpuMemory {
namespace {

// Message numbers; the quoted texts are those shown for them.
enum : uint32_t {
    kMsgEndBeforeStart = 5078, // "End address should be greater than start address"
    kMsgLoadTitle = 5299,      // "Load file for debugging"
    kMsgSaveTitle = 5300,      // "Save file from CPU memory"
};
constexpr uint32_t kFileSize = 260;  // 259 characters
constexpr uint32_t kFieldSize = 128; // 127 characters
constexpr int kSpaceButtons = 8;
// The Load dialog's controls that the CPU-memory load does not bind.
constexpr uint32_t kLoadOnlyControls[] = {21854, 21590, 21455};
// Format buttons on the Load template. SetupWindow disables those from FileLoad::kFormats up, so
// with one format the buttons 1 to 6 are greyed.
constexpr uint16_t kLoadFormatButtons = 7;

// ORDER CPU-FORMAT
constexpr const char* kSaveCaptions[FileSave::kFormats] = {"Intel HEX", "Extended Intel HEX", "Binary image",
                                                           "Disassembly", "ASCII dump"};
// Same format order as kSaveCaptions, and the two must stay in step. The ASCII dump has no pattern
// of its own, so its entry holds null pointers.
constexpr BrowseFilter kSaveFilters[FileSave::kFormats] = {
    {"Intel HEX files (*.hex)", "*.hex"}, {"Intel HEX files (*.hex)", "*.hex"},
    {"Binary images (*.bin)", "*.bin"},   {"Disassembly (*.dsm)", "*.dsm"},
    {nullptr, nullptr},
};

// Makes the eight radio buttons with consecutive ids and empty captions; CheckSpace has them
// captioned from the chip later and finds this group as their parent.
QGroupBox* SpaceGroup(QWidget* t)
{
    QGroupBox* group = layout::Group(t, 0, "Address space");
    for (int k = 0; k < kSpaceButtons; ++k)
        layout::GroupLayout(group)->addWidget(
            layout::RadioButton(group, kFirstSpaceButton + static_cast<uint32_t>(k), ""));
    return group;
}

// Lays out the Save dialog with the ids that the constructor binds its combo boxes to, so an id
// changed here must change there too.
void BuildSave(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Save file from CPU memory");
    top->addLayout(FileNameRow(t, FileSave::IdFile, FileSave::IdBrowse));
    auto* middle = new QHBoxLayout;
    QGroupBox* addresses = layout::Group(t, 0, "Addresses");
    auto* form = new QFormLayout;
    layout::Row(form, "&Start:", layout::ComboBox(addresses, FileSave::IdStart));
    layout::Row(form, "&End:", layout::ComboBox(addresses, FileSave::IdEnd));
    layout::GroupLayout(addresses)->addLayout(form);
    middle->addWidget(addresses);
    QGroupBox* formats = layout::Group(t, 0, "File format");
    // The button's offset from kFormatButton0 is the format number that CheckFormat checks, so the
    // captions must stay in format order.
    for (uint16_t i = 0; i < FileSave::kFormats; ++i)
        layout::GroupLayout(formats)->addWidget(layout::RadioButton(formats, kFormatButton0 + i, kSaveCaptions[i]));
    middle->addWidget(formats);
    middle->addWidget(SpaceGroup(t));
    top->addLayout(middle);
    top->addLayout(layout::ButtonRow(t));
}

// The newest text of a history list, or "0" when the list is empty.
std::string NewestOr0(uint16_t listId)
{
    const HistoryItem* item = TheInputHistory().GetItem(listId, 0);
    return item ? std::string(item->Text()) : std::string("0");
}

// Item 0 is the newest entry. The result is null when there is none or when it is of another type,
// so callers test it before use.
FileLoadHistoryItem* LoadEntry()
{
    return dynamic_cast<FileLoadHistoryItem*>(TheInputHistory().GetItem(kLoadHistoryList, 0));
}

FileSaveHistoryItem* SaveEntry()
{
    return dynamic_cast<FileSaveHistoryItem*>(TheInputHistory().GetItem(kSaveHistoryList, 0));
}

// Checks the button of format among the first formats buttons, the first when it is not one of them.
void CheckFormat(SIDialog& dialog, uint16_t format, uint16_t formats)
{
    // Unchecks the whole range first, so that only the one button is left on whichever was on
    // before.
    for (uint16_t i = 0; i < formats; ++i)
        dialog.UncheckItem(kFormatButton0 + i);
    dialog.CheckItem(kFormatButton0 + (format < formats ? format : 0));
}

// Captions the space buttons from the chip and checks the space's button; a chip without
// processor spaces leaves none, and their group goes too.
void CheckSpace(SDialog& dialog, uint16_t space)
{
    // The group is looked up before the buttons are filled in, because filling may remove the
    // first button and with it the way to its parent.
    QWidget* first = dialog.Item(kFirstSpaceButton);
    auto* group = first ? qobject_cast<QGroupBox*>(first->parentWidget()) : nullptr;
    FillAddrSpaceButtons(TheChip(), &dialog, space, kFirstSpaceButton);
    if (group && !dialog.Item(kFirstSpaceButton))
        group->hide();
}

// Connects to activated, which Qt sends only when the user picks an item, so text set from code
// does not trigger chosen. The dialog is the context object, which ends the connection when it is
// destroyed. A control that is not a QComboBox is left unconnected.
void ConnectFileChosen(SDialog* dialog, uint32_t fileId, std::function<void()> chosen)
{
    if (auto* box = qobject_cast<QComboBox*>(dialog->Item(fileId)))
        QObject::connect(box, &QComboBox::activated, dialog, [chosen = std::move(chosen)](int) { chosen(); });
}

} // namespace

// The starting choices come from the newest load entry; without one, the format and space of the
// last accepted load are used and the start is "0". The combo boxes get pointers to fileText_ and
// start_, so these strings must stay in place as long as the boxes use them.
FileLoad::FileLoad(QWidget* parent) : SDialog(LoadDialogTemplate(), parent)
{
    const FileLoadHistoryItem* entry = LoadEntry();
    format_ = entry ? entry->Format : LoadFormat;
    space_ = entry ? entry->AddrSpace : LoadAddrSpace;
    start_ = entry ? entry->BinLoadAddr : "0";
    file_ = new DIComboBox(IdFile, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFileSize, &fileText_, IdFile);
    startBox_ = new DIComboBox(IdStart, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &start_, IdStart);
    SetChildren(new SSChildren{file_, startBox_});
    // No initial text of its own: the box shows the newest file of its history.
    if (HComboBox* box = file_->Combo())
        box->initialText.reset();
}

void FileLoad::SetupWindow()
{
    SDialog::SetupWindow();
    layout::SetCaption(this, "Load file for debugging");
    for (uint32_t id : kLoadOnlyControls)
        DisableItem(id);
    // Buttons beyond the supported formats stay visible but cannot be chosen.
    for (uint16_t i = kFormats; i < kLoadFormatButtons; ++i)
        DisableItem(kFormatButton0 + i);
    CheckFormat(*this, format_, kFormats);
    // The template has no space buttons: they are made here and stand in a group of their own.
    CreateAddrSpaceButtons(codes_, this);
    // Adding a button to the group's layout also makes the group its parent. This has to follow
    // CreateAddrSpaceButtons, which makes the buttons, and come before CheckSpace, which reaches
    // the group through the first button. Ids without a button are skipped.
    if (auto* top = qobject_cast<QBoxLayout*>(layout())) {
        QGroupBox* group = layout::Group(this, 0, "Address space");
        for (int k = 0; k < kSpaceButtons; ++k)
            if (QWidget* button = Item(kFirstSpaceButton + static_cast<uint32_t>(k)))
                layout::GroupLayout(group)->addWidget(button);
        // Inserting at count - 1 puts the group just before the layout's last item: with four
        // items it goes to index 3 and the old last one moves to 4.
        top->insertWidget(top->count() - 1, group);
    }
    CheckSpace(*this, space_);
    ConnectFileChosen(this, IdFile, [this] { FileChosen(); });
}

// Writes into the newest load entry and does nothing when there is none. CmOk calls it only after
// the base class has accepted the dialog, while CmBrowse calls it before browsing.
void FileLoad::StoreChoices(uint16_t space, uint16_t format, const std::string& start)
{
    if (FileLoadHistoryItem* entry = LoadEntry()) {
        entry->AddrSpace = space;
        entry->Format = format;
        entry->BinLoadAddr = LoadEntryText(start);
    }
}

// Changes only the controls; the shared load settings stay as they are until OK. A file without a
// load entry leaves the current choices alone.
void FileLoad::FileChosen()
{
    auto* entry = dynamic_cast<FileLoadHistoryItem*>(FileHistoryEntry(*this, IdFile, kLoadHistoryList));
    if (!entry)
        return;
    // With one load format, a stored format of 3 is out of range and falls back to button 0.
    CheckFormat(*this, entry->Format, kFormats);
    CheckSpace(*this, entry->AddrSpace);
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(entry->BinLoadAddr);
}

void FileLoad::CmBrowse()
{
    // The boxes must be read first, since StoreChoices below takes the start from the box's stored
    // text.
    ReadComboBoxes(*this, {IdFile, IdStart});
    StoreChoices(GetCheckedAddrSpace(this, kFirstSpaceButton), CheckedFormatButton(*this, kFormats),
                 startBox_->Combo()->text);
    BrowseIntoFileBox(*this, this, {false, DataFileBrowse(false).filters, kMsgLoadTitle}, CheckedFormatButton(*this, kFormats),
                      IdFile);
}

// Handles only a click on the Browse button; other notifications go on to SDialog.
bool FileLoad::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IdBrowse) {
        CmBrowse();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// Works in two stages: everything that can fail is checked first, and the shared settings are
// written only once the base class has accepted. A return before that point leaves
// BinaryLoadAddress, LoadAddrSpace and LoadFormat unchanged.
void FileLoad::CmOk()
{
    if (!ValidateAll())
        return;
    const uint16_t space = GetCheckedAddrSpace(this, kFirstSpaceButton);
    const uint16_t format = CheckedFormatButton(*this, kFormats);
    const std::string startText = startBox_->Combo()->text;
    // The current address is the default: an empty start field skips FieldAddress and so keeps it.
    uint32_t start = Neighbour::BinaryLoadAddress;
    if (!startText.empty() && !FieldAddress(*this, startText, space, IdStart, start))
        return;
    const std::string full = ReadableFullPath(*this, file_->Combo()->text, IdFile);
    if (full.empty())
        return;
    // The base class can still refuse, so result() decides whether the settings below may be
    // changed.
    SDialog::CmOk();
    if (result() != IDOK)
        return;
    Neighbour::BinaryLoadAddress = start;
    LoadAddrSpace = space;
    LoadFormat = format;
    fileName_ = full;
    StoreChoices(space, format, startText);
}

// Unlike FileLoad, the start and end come from the newest items of their own history lists, looked
// up by control id, and not from the newest file entry.
FileSave::FileSave(QWidget* parent) : SDialog(EnsureBilingualDialogLayout(Template, BuildSave), parent)
{
    // A format number outside the five buttons falls back to 0, Intel HEX.
    format_ = SaveFormat < kFormats ? SaveFormat : 0;
    start_ = NewestOr0(IdStart);
    end_ = NewestOr0(IdEnd);
    file_ = new DIComboBox(IdFile, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFileSize, &fileText_, IdFile);
    startBox_ = new DIComboBox(IdStart, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &start_, IdStart);
    endBox_ = new DIComboBox(IdEnd, DIComboBox::AllowEmpty | DIComboBox::StoreText, kFieldSize, &end_, IdEnd);
    SetChildren(new SSChildren{file_, startBox_, endBox_});
    if (HComboBox* box = file_->Combo())
        box->initialText.reset();
}

// BuildSave has already put the space buttons in a group, so they need no moving as in FileLoad.
void FileSave::SetupWindow()
{
    SDialog::SetupWindow();
    CheckFormat(*this, format_, kFormats);
    CreateAddrSpaceButtons(codes_, this);
    // The space is taken straight from the last accepted save; the dialog keeps no copy of it.
    CheckSpace(*this, SaveAddrSpace);
    ConnectFileChosen(this, IdFile, [this] { FileChosen(); });
}

// Changes the newest save entry, if there is one; the addresses are kept as typed text, not as
// evaluated numbers.
void FileSave::StoreChoices(uint16_t space, uint16_t format, const std::string& start, const std::string& end)
{
    if (FileSaveHistoryItem* entry = SaveEntry()) {
        entry->AddrSpace = space;
        entry->Format = format;
        entry->StartAddr = SaveEntryText(start);
        entry->EndAddr = SaveEntryText(end);
    }
}

// Brings back the format, space and both address texts stored with the chosen file.
// SaveStartAddress and the other shared settings do not change before OK.
void FileSave::FileChosen()
{
    auto* entry = dynamic_cast<FileSaveHistoryItem*>(FileHistoryEntry(*this, IdFile, kSaveHistoryList));
    if (!entry)
        return;
    CheckFormat(*this, entry->Format, kFormats);
    CheckSpace(*this, entry->AddrSpace);
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText(entry->StartAddr);
    if (HComboBox* end = GetComboBox(IdEnd))
        end->SetWindowText(entry->EndAddr);
}

void FileSave::CmBrowse()
{
    // Both address boxes are read along with the file, because their stored texts go into the
    // history entry next.
    ReadComboBoxes(*this, {IdFile, IdStart, IdEnd});
    StoreChoices(GetCheckedAddrSpace(this, kFirstSpaceButton), CheckedFormatButton(*this, kFormats),
                 startBox_->Combo()->text, endBox_->Combo()->text);
    BrowseIntoFileBox(*this, this, {true, kSaveFilters, kMsgSaveTitle}, CheckedFormatButton(*this, kFormats), IdFile);
}

bool FileSave::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IdBrowse) {
        CmBrowse();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// Follows the same order as FileLoad::CmOk: check, let the base class accept, then publish.
// RunFileSave reads the published settings after Execute returns, so they must all be set here.
void FileSave::CmOk()
{
    if (!ValidateAll())
        return;
    const uint16_t space = GetCheckedAddrSpace(this, kFirstSpaceButton);
    const uint16_t format = CheckedFormatButton(*this, kFormats);
    const std::string startText = startBox_->Combo()->text;
    const std::string endText = endBox_->Combo()->text;
    uint32_t start = 0, end = 0;
    // The test stops at the first bad field, so the end address is not evaluated while the start
    // is wrong.
    if (!FieldAddress(*this, startText, space, IdStart, start) || !FieldAddress(*this, endText, space, IdEnd, end))
        return;
    // Equal addresses pass because the end is inclusive: 0x100 to 0x100 saves one unit.
    if (start > end) {
        DoMessage("m", kMsgEndBeforeStart);
        FocusItem(IdEnd);
        return;
    }
    // Only checked here: the save writes a temporary file and renames it over the old one.
    const std::string name = file_->Combo()->text;
    const std::string full = CreatableFullPath(*this, name, IdFile);
    if (full.empty())
        return;
    SDialog::CmOk();
    if (result() != IDOK)
        return;
    SaveAddrSpace = space;
    SaveFormat = format;
    SaveStartAddress = start;
    SaveEndAddress = end;
    fileName_ = full;
    StoreChoices(space, format, startText, endText);
}

bool RunFileLoad(QWidget* parent)
{
    // Runs before the dialog opens, so the target stays stopped even when the user cancels.
    if (Chip* chip = TheChip())
        chip->Stop();
    FileLoad dialog(parent);
    if (dialog.Execute() != IDOK)
        return false;
    // The dialog accepts no full path longer than LastProgram holds.
    const std::string& name = dialog.FileName();
    // Leaves one byte for the terminator, which memcpy does not add; the bound keeps the copy
    // inside LastProgram.
    const size_t n = std::min<size_t>(name.size(), Neighbour::LastProgramSize - 1);
    std::memcpy(Neighbour::LastProgram, name.data(), n);
    Neighbour::LastProgram[n] = '\0';
    // The outcome of the load itself does not enter the result.
    if (ApWindow* main = MainWindow())
        main->LoadFile();
    return true;
}

bool RunFileSave(QWidget* parent)
{
    FileSave dialog(parent);
    if (dialog.Execute() != IDOK)
        return false;
    // Must be a named local: it lives until the function returns and so spans the whole save.
    MSControl busy("Saving file...", 0x00FFFF, 0x800000, true, false, 0);
    // Only the file name comes from the dialog object; the rest was set by its CmOk.
    return SaveMemoryToFile(SaveFormat, SaveAddrSpace, dialog.FileName(), SaveStartAddress, SaveEndAddress);
}

} // namespace CpuMemory
