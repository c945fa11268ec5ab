// Shared parts of the Load and Save dialogs.
#include "buffers/dialogs/FileDialogSupport.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/InputHistory.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/POpenSaveDialog.h"
#include "frame/dialog/SIDialog.h"
#include "buffers/formats/DataFormat.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"

#include <unistd.h>

namespace {

enum : uint32_t { kMsgLoadTitle = 5327, kMsgSaveTitle = 5328, kMsgCannotCreate = 5230 };

struct FilterRow {
    const char* name;
    const char* patterns;
};

// By format number.
constexpr FilterRow kLoadFilters[] = {
    {"Intel HEX files (*.hex)", "*.hex"}, {"Binary files (*.bin)", "*.bin"},
    {"Motorola S files", "*.hex;*.s;*.mot"}, {"POF-files (*.pof)", "*.pof"},
    {"JEDEC files (*.jed)", "*.jed"},     {"PRG files (*.prg)", "*.prg"},
    {"OTP files (*.otp)", "*.otp"},
};
constexpr FilterRow kSaveFilters[] = {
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
    if (buffer >= buffers.size())
        buffer = 0;
    if (buffer >= buffers.size() || level >= buffers[buffer]->subLevels.size())
        level = 0;
    return MakeBufferId(buffer, level);
}

void FillBufferList(ListBoxData& data, uint16_t id)
{
    auto& buffers = BufferList();
    data.Clear();
    for (size_t i = 0; i < buffers.size(); ++i)
        data.AddString(buffers[i]->name, i == BufferIndexOf(id));
}

void FillSubLevelList(ListBoxData& data, uint16_t buffer, uint16_t selectedLevel)
{
    auto& buffers = BufferList();
    data.Clear();
    if (buffer >= buffers.size())
        return;
    auto& levels = buffers[buffer]->subLevels;
    for (size_t i = 0; i < levels.size(); ++i)
        data.AddString(levels[i]->GetDescription(), i == selectedLevel);
}

bool FormatOffered(uint16_t format)
{
    if (format != kFormatPof)
        return true;
    const DevDescr* device = Selection().devDescr;
    return device && static_cast<unsigned>(KernelData<FileFormat>::UGetValue(&device->fileFormat)) == 1;
}

std::string BrowseDataFile(bool save, uint16_t format, const std::string& text, QWidget* parent)
{
    OpenSaveData data;
    const FilterRow* rows = save ? kSaveFilters : kLoadFilters;
    const size_t count = save ? std::size(kSaveFilters) : std::size(kLoadFilters);
    if (format < count)
        data.filters.push_back({rows[format].name, rows[format].patterns});
    data.filters.push_back({"All files (*.*)", "*.*"});
    data.flags = save ? (OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR) : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    data.defaultExt.assign(1, '*');
    std::string dir, name;
    SplitPathDirName(dir, name, text.substr(0, 260));
    data.initialDir = dir;
    data.fileName = name;
    POpenSaveDialog dialog(save, parent, data, 0, LoadResString(save ? kMsgSaveTitle : kMsgLoadTitle));
    if (dialog.Execute() != IDOK)
        return {};
    return data.fileName;
}

bool CheckFileCreatable(const std::string& fullPath)
{
    const std::string native = ResolvePath(fullPath);
    bool ok;
    if (::access(native.c_str(), F_OK) == 0) {
        ok = ::access(native.c_str(), W_OK) == 0;
    } else {
        std::string dir, name;
        SplitPathDirName(dir, name, native);
        ok = !name.empty() && ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
    }
    if (!ok)
        DoMessage("m", kMsgCannotCreate, fullPath);
    return ok;
}

uint16_t CheckedFormatButton(const SIDialog& dialog, uint16_t formats)
{
    for (uint16_t i = 0; i < formats; ++i)
        if (dialog.IsItemChecked(kFormatButton0 + i))
            return i;
    return 0;
}

void CheckFormatButton(SIDialog& dialog, uint16_t format, uint16_t formats)
{
    for (uint16_t i = 0; i < formats; ++i)
        dialog.UncheckItem(kFormatButton0 + i);
    dialog.CheckItem(kFormatButton0 + (FormatOffered(format) && format < formats ? format : 0));
}

void BrowseIntoFileBox(SIDialog& dialog, QWidget* parent, bool save, uint16_t format, uint32_t fileId,
                       std::initializer_list<uint32_t> combos)
{
    ComboBoxData data;
    for (uint32_t id : combos)
        if (HComboBox* box = dialog.GetComboBox(id))
            box->Transfer(data, tdGetData);
    HComboBox* box = dialog.GetComboBox(fileId);
    std::string chosen = BrowseDataFile(save, format, box ? box->WindowText() : std::string(), parent);
    // The chosen name keeps its case: file names differ by case here.
    if (box && !chosen.empty())
        box->SetWindowText(chosen);
    dialog.FocusItem(fileId);
}

void OfferFormatButtons(SIDialog& dialog, uint16_t formats)
{
    for (uint16_t i = 0; i < formats; ++i)
        dialog.EnableItem(kFormatButton0 + i, FormatOffered(i));
    const uint16_t checked = CheckedFormatButton(dialog, formats);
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
    return TheInputHistory().FindItem(listId, box->WindowText().c_str());
}
