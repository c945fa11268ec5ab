// Shared parts of the Load and Save dialogs.
#include "buffers/dialogs/FileDialogSupport.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/options/InputHistory.h"
#include "frame/main/UtilityOps.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/POpenSaveDialog.h"
#include "frame/dialog/SIDialog.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/LayoutKit.h"
#include "buffers/formats/DataFormat.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QComboBox>

#include <unistd.h>

namespace {

// Holds the steps that the Load and Save dialogs share: turning buffer ids into list selections,
// offering and reading the format buttons, running the file picker and checking names and
// addresses. The list helpers work on the items' data, which GetData and PutData carry from and to
// the widgets. A helper that refuses a field's text sets the focus to that field and returns false
// or an empty string, so the caller only has to stop. The buffer list and the device selection are
// read here but not changed.
enum : uint32_t { kMsgLoadTitle = 5327, kMsgSaveTitle = 5328, kMsgCannotOpen = 5229, kMsgCannotCreate = 5230 };
// One less than the 260 of the dialogs' file fields, which leaves room for the terminating zero.
// The Load dialog relies on this limit when it copies the path.
constexpr size_t kMaxFileName = 259;

// By format number.
constexpr BrowseFilter kLoadFilters[] = {
    {"Intel HEX files (*.hex)", "*.hex"}, {"Binary files (*.bin)", "*.bin"},
    {"Motorola S files", "*.hex;*.s;*.mot"}, {"POF-files (*.pof)", "*.pof"},
    {"JEDEC files (*.jed)", "*.jed"},     {"PRG files (*.prg)", "*.prg"},
    {"OTP files (*.otp)", "*.otp"},
};
// Indexed by format number like the load table, but without a row for format 6, so an index has to
// be tested against the size.
constexpr BrowseFilter kSaveFilters[] = {
    {"Intel HEX files (*.hex)", "*.hex"},    {"Binary files (*.bin)", "*.bin"},
    {"Motorola S19 files (*.hex)", "*.hex"}, {"POF-files (*.pof)", "*.pof"},
    {"JEDEC files (*.jed)", "*.jed"},        {"PRG files (*.prg)", "*.prg"},
};

} // namespace

uint16_t ValidateSpaceId(uint16_t id)
{
    auto& buffers = BufferList();
    uint16_t buffer = BufferIndexOf(id);
    uint16_t level = SubLevelIndexOf(id);
    // A missing buffer becomes buffer 0, but the sub-level is kept if buffer 0 has it. With two
    // buffers, buffer 5 sub-level 1 becomes buffer 0 sub-level 1, or sub-level 0 when buffer 0 has
    // just one.
    if (buffer >= buffers.size())
        buffer = 0;
    // Buffer 0 is missing too when the list is empty, so the size is tested again before the list
    // is indexed. The result is then the id of buffer 0, sub-level 0, although neither exists.
    if (buffer >= buffers.size() || level >= buffers[buffer]->subLevels.size())
        level = 0;
    return MakeBufferId(buffer, level);
}

void FillBufferList(ListBoxData& data, uint16_t selected)
{
    auto& buffers = BufferList();
    data.Clear();
    for (size_t i = 0; i < buffers.size(); ++i)
        data.AddString(buffers[i]->name, i == selected);
}

void FillSubLevelList(ListBoxData& data, uint16_t buffer, uint16_t selectedLevel)
{
    auto& buffers = BufferList();
    data.Clear();
    // The list was cleared above, so an unknown buffer shows no sub-levels instead of those of the
    // buffer before it.
    if (buffer >= buffers.size())
        return;
    auto& levels = buffers[buffer]->subLevels;
    for (size_t i = 0; i < levels.size(); ++i)
        data.AddString(levels[i]->GetDescription(), i == selectedLevel);
}

uint16_t SelectedIndex(const DIListBox* list)
{
    const int i = list->data.GetSelIndex();
    // No selection counts as index 0, so callers can't tell it from a selected first row.
    return static_cast<uint16_t>(i < 0 ? 0 : i);
}

void FollowBufferChoice(DIListBox* buffers, DIListBox* levels)
{
    buffers->GetData();
    levels->GetData();
    // The refill can change the current row, and in the Save dialog that signal would run
    // SelectionChanged before the new list is complete.
    QSignalBlocker quiet(levels->Widget());
    // The same sub-level number is selected in the new buffer. If that buffer has fewer
    // sub-levels, no row is marked as selected.
    FillSubLevelList(levels->data, SelectedIndex(buffers), SelectedIndex(levels));
    levels->PutData();
}

QHBoxLayout* FileNameRow(QWidget* target, uint32_t fileId, uint32_t browseId)
{
    auto* row = new QHBoxLayout;
    auto* form = new QFormLayout;
    layout::Row(form, "&File name", layout::ComboBox(target, fileId));
    row->addLayout(form, 1);
    row->addWidget(layout::Button(target, browseId, "&B"));
    return row;
}

BrowseSetup DataFileBrowse(bool save)
{
    if (save)
        return {true, kSaveFilters, kMsgSaveTitle};
    return {false, kLoadFilters, kMsgLoadTitle};
}

bool FormatOffered(uint16_t format)
{
    // POF alone depends on the device: it needs a selected device whose file format value is 1.
    // The other formats are offered even with no device.
    if (format != kFormatPof)
        return true;
    const DevDescr* device = Selection().devDescr;
    return device && static_cast<unsigned>(KernelData<FileFormat>::UGetValue(&device->fileFormat)) == 1;
}

std::string BrowseDataFile(const BrowseSetup& setup, uint16_t format, const std::string& text, QWidget* parent)
{
    OpenSaveData data;
    // A format beyond the table gets no filter of its own, and the picker then offers only the
    // entry for all files.
    if (format < setup.filters.size() && setup.filters[format].name)
        data.filters.push_back({setup.filters[format].name, setup.filters[format].patterns});
    // "*" matches every name here; "*.*" would pass over the names without a dot.
    data.filters.push_back({"All files (*.*)", "*"});
    data.flags = setup.save ? (OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR)
                            : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    data.defaultExt.assign(1, '*');
    std::string dir, name;
    SplitPathDirName(dir, name, text.substr(0, 260));
    data.initialDir = dir;
    data.fileName = name;
    POpenSaveDialog dialog(setup.save, parent, data, 0, LoadResString(setup.titleId));
    // An empty string means that no file was chosen, and BrowseIntoFileBox then leaves the box as
    // it is.
    if (dialog.Execute() != IDOK)
        return {};
    return data.fileName;
}

bool CheckFileCreatable(const std::string& fullPath)
{
    const std::string native = ResolvePath(fullPath);
    bool ok;
    // An existing file has to be writable itself. For a new one the directory has to allow writing
    // and searching. Nothing is created or opened by this test.
    if (::access(native.c_str(), F_OK) == 0) {
        ok = ::access(native.c_str(), W_OK) == 0;
    } else {
        std::string dir, name;
        SplitPathDirName(dir, name, native);
        // An empty directory part stands for the current directory. A path without a name part is
        // refused.
        ok = !name.empty() && ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
    }
    if (!ok)
        DoMessage("m", kMsgCannotCreate, fullPath);
    return ok;
}

std::string ReadableFullPath(SIDialog& dialog, const std::string& name, uint32_t fileId)
{
    const std::string full = name.empty() ? std::string() : FullPath(name);
    // An empty name, a path over 259 characters and a file that doesn't open end in the same
    // message, which shows the name as typed and not the full path.
    if (full.empty() || full.size() > kMaxFileName || OpenForRead(full, 0) != 0) {
        DoMessage("m", kMsgCannotOpen, name);
        dialog.FocusItem(fileId);
        return {};
    }
    return full;
}

bool FieldAddress(SIDialog& dialog, const std::string& text, uint16_t space, uint32_t fieldId, uint32_t& value)
{
    const uint32_t address = Neighbour::EvalAddress(text.c_str(), static_cast<int16_t>(space), 0);
    if (Neighbour::ExprErrorFlag) {
        dialog.FocusItem(fieldId);
        return false;
    }
    // Written only on success, so after a bad expression the caller's variable keeps its value.
    value = address;
    return true;
}

std::string CreatableFullPath(SIDialog& dialog, const std::string& name, uint32_t fileId)
{
    const std::string full = name.empty() ? std::string() : FullPath(name);
    if (full.empty() || full.size() > kMaxFileName) {
        DoMessage("m", kMsgCannotCreate, name);
        dialog.FocusItem(fileId);
        return {};
    }
    // CheckFileCreatable shows its own message, so only the focus is left to set here.
    if (!CheckFileCreatable(full)) {
        dialog.FocusItem(fileId);
        return {};
    }
    return full;
}

uint16_t CheckedFormatButton(const SIDialog& dialog, uint16_t formats)
{
    for (uint16_t i = 0; i < formats; ++i)
        if (dialog.IsItemChecked(kFormatButton0 + i))
            return i;
    // With no button checked the answer is format 0, the same as for a checked first button.
    return 0;
}

void CheckFormatButton(SIDialog& dialog, uint16_t format, uint16_t formats)
{
    // All buttons are cleared first, so that one is left checked at the end. A format that isn't
    // offered or lies past the last button becomes 0: with six buttons, format 6 checks the first.
    for (uint16_t i = 0; i < formats; ++i)
        dialog.UncheckItem(kFormatButton0 + i);
    dialog.CheckItem(kFormatButton0 + (FormatOffered(format) && format < formats ? format : 0));
}

void ReadComboBoxes(SIDialog& dialog, std::initializer_list<uint32_t> combos)
{
    ComboBoxData data;
    for (uint32_t id : combos)
        if (HComboBox* box = dialog.GetComboBox(id))
            box->Transfer(data, tdGetData);
}

void BrowseIntoFileBox(SIDialog& dialog, QWidget* parent, const BrowseSetup& setup, uint16_t format,
                       uint32_t fileId)
{
    HComboBox* box = dialog.GetComboBox(fileId);
    std::string chosen = BrowseDataFile(setup, format, box ? box->WindowText() : std::string(), parent);
    // The chosen name keeps its case: file names differ by case here.
    if (box && !chosen.empty())
        box->SetWindowText(chosen);
    // The focus goes back to the file box after a cancelled choice too.
    dialog.FocusItem(fileId);
}

void OfferFormatButtons(SIDialog& dialog, uint16_t formats)
{
    for (uint16_t i = 0; i < formats; ++i)
        dialog.EnableItem(kFormatButton0 + i, FormatOffered(i));
    const uint16_t checked = CheckedFormatButton(dialog, formats);
    // If POF was checked but isn't offered now, the check moves to format 0, which is offered for
    // every device. No disabled button stays checked.
    if (!FormatOffered(checked)) {
        dialog.UncheckItem(kFormatButton0 + checked);
        dialog.CheckItem(kFormatButton0);
    }
}

HistoryItem* FileHistoryEntry(const SIDialog& dialog, uint32_t fileId, uint16_t listId)
{
    HComboBox* box = dialog.GetComboBox(fileId);
    if (!box)
        return nullptr;
    // The search goes by the text now in the box, so the box has to show the chosen name before
    // this is called.
    return TheInputHistory().FindItem(listId, box->WindowText().c_str());
}
