// Open and save dialogs through the presenter.
#include "frame/dialog/POpenSaveDialog.h"

#include "common/LangText.h"
#include "common/TraceLog.h"

namespace {

// Turns an OpenSaveData record into a presenter file dialog and writes the choice back into it.
// Execute calls RunOnce and, if the preset name was refused, clears it and calls RunOnce once
// more; data.error tells a refusal from a plain cancel.
constexpr size_t kMaxPath = 260;

// A preset name that the dialog cannot take: reserved characters, or too long for it.
bool UsableName(const std::string& name)
{
    if (name.size() >= kMaxPath)
        return false;
    // Unsigned, so that bytes from 0x80 up are not negative and do not count as control
    // characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"')
            return false;
    return true;
}

} // namespace

POpenSaveDialog::POpenSaveDialog(bool save, QWidget* parent, OpenSaveData& data, uint16_t templateId, const char* title)
    : parent(parent), data(data), templateId(templateId), title(title ? PickLangText(title) : ""), save(save)
{
    data.flags |= OFN_ENABLESIZING;
}

int POpenSaveDialog::RunOnce()
{
    data.error = 0;
    if (!UsableName(data.fileName)) {
        data.error = FNERR_INVALIDFILENAME;
        return IDCANCEL;
    }
    FileDialogRequest request;
    request.save = save;
    request.caption = title;
    request.directory = data.initialDir;
    request.fileName = data.fileName;
    request.filters = data.filters;
    request.filterIndex = data.filterIndex;
    request.defaultExtension = data.defaultExt;
    request.mustExist = (data.flags & OFN_FILEMUSTEXIST) != 0;
    request.overwritePrompt = (data.flags & OFN_OVERWRITEPROMPT) != 0;
    request.owner = parent;
    FileDialogResult result = GetPresenter().FileDialog(request);
    // On cancel the caller's name and filter index stay as they were.
    if (!result.ok)
        return IDCANCEL;
    data.fileName = result.fileName;
    data.filterIndex = result.filterIndex;
    return IDOK;
}

int POpenSaveDialog::Execute()
{
    CallTrace trace("POpenSaveDialog::Execute()");
    if (ran_)
        return IDCANCEL;
    ran_ = true;
    int result = RunOnce();
    // An empty name passes UsableName, so the second run reaches the dialog and one retry is
    // enough.
    if (result != IDOK && data.error != 0) {
        data.fileName.clear();
        result = RunOnce();
    }
    return result;
}
