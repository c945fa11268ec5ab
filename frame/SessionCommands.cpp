// The load and save commands of session, desktop and options files, with their file dialogs.
#include "frame/SessionCommands.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "frame/ApWindow.h"
#include "frame/SessionFiles.h"
#include "frame/dialog/POpenSaveDialog.h"

namespace {

// Carries out the menu commands that load and save the session, desktop and options files.
// SessionCommand turns a command id into a kind, and the load or save function for that kind runs
// the file dialog and then the matching reader or writer. The chosen name travels through the
// shared buffer of ConfigName, not as an argument, so it has to be stored before a reader or
// writer is called. A cancelled dialog or a refused name ends the command at that point.
std::vector<FileFilter> KindFilters(ConfigKind kind)
{
    const char* extension = ConfigKindExtension(kind);
    return {{Format("%s files (*%s)", PickLangText(ConfigKindText(kind)), extension), std::string("*") + extension},
            {"All files (*.*)", "*"}};
}

// The program's open or save dialog over the kind's files; the chosen name replaces the kind's.
bool RunConfigFileDialog(ApWindow& frame, ConfigKind kind, bool save)
{
    OpenSaveData data;
    data.flags = save ? OFN_NOCHANGEDIR : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
    data.filters = KindFilters(kind);
    data.fileName = ConfigName(kind);
    data.defaultExt.assign(1, '*');
    const std::string title = Format(save ? "Save %s File" : "Load %s File", PickLangText(ConfigKindText(kind)));
    POpenSaveDialog dialog(save, &frame, data, 0, title.c_str());
    if (dialog.Execute() != IDOK)
        return false;
    // A name longer than MaxConfigName is refused and leaves the old name in place; the false
    // result then stops the caller just as Cancel does.
    return SetConfigName(ConfigName(kind), data.fileName);
}

} // namespace

void LoadConfigFileDialog(ApWindow& frame, ConfigKind kind)
{
    if (!RunConfigFileDialog(frame, kind, false))
        return;
    switch (kind) {
    case ConfigSession: LoadSessionFile(frame, false); break;
    case ConfigDesktop: LoadDesktopFile(frame, false); break;
    case ConfigOptions: LoadOptionsFile(frame, false); break;
    }
}

void SaveConfigFileDialog(ApWindow& frame, ConfigKind kind)
{
    if (!RunConfigFileDialog(frame, kind, true))
        return;
    switch (kind) {
    // Saving a session writes the options and desktop files too, under their current names; the
    // other two kinds write one file each.
    case ConfigSession: SaveConfigFiles(frame); break;
    case ConfigDesktop: SaveDesktopFile(frame); break;
    case ConfigOptions: SaveOptionsFile(frame); break;
    }
}

bool SessionCommandEnabler(uint32_t id, bool& enabled)
{
    if (id != CM_LOADSESSIONFILE && id != CM_LOADOPTIONSFILE && id != CM_LOADDESKTOPFILE)
        return false;
    enabled = !ConfigLoadRefused();
    return true;
}

bool SessionCommand(ApWindow& frame, uint32_t id)
{
    bool enabled = true;
    // A refused load counts as handled, so no dialog opens. For the save ids the enabler leaves
    // enabled at true, so they go on even while loading is refused.
    if (SessionCommandEnabler(id, enabled) && !enabled)
        return true;
    switch (id) {
    case CM_LOADSESSIONFILE:
        LoadConfigFileDialog(frame, ConfigSession);
        frame.show();
        return true;
    case CM_LOADDESKTOPFILE:
        LoadConfigFileDialog(frame, ConfigDesktop);
        frame.show();
        return true;
    case CM_LOADOPTIONSFILE: LoadConfigFileDialog(frame, ConfigOptions); return true;
    case 20794: SaveConfigFileDialog(frame, ConfigSession); return true;
    case 20795: SaveConfigFileDialog(frame, ConfigDesktop); return true;
    case 20796: SaveConfigFileDialog(frame, ConfigOptions); return true;
    default: return false;
    }
}
