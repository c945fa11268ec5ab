// CFilesList: the Script Files dialog's layout, list and buttons.
#include "script/windows/CFilesList.h"

#include "common/FrameOptions.h"
#include "common/Format.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "editor/EditorWindow.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/window/QtText.h"
#include "platform/Directories.h"
#include "platform/Presenter.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <strings.h>

namespace {

// Builds the dialog that lists the loaded scripts and starts new ones, and carries out its
// buttons. The constructor ties the entry fields and check boxes to variables, and Find routes the
// clicks. A list row and its script are linked by position alone, row r standing for item r + 1 of
// the script list, so the actions that end or restart scripts finish with Refill. Starting a
// script checks the fields and finds the file before it stores the values, closes the dialog and
// runs.
enum : uint16_t { kMsgScriptNotFound = 5275, kMsgBrowseTitle = 5276 };
constexpr uint32_t kMaxName = 260;

void BuildScriptFiles(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Script Files");
    auto* listRow = new QHBoxLayout;
    auto* listSide = new QVBoxLayout;
    listSide->addWidget(layout::Static(t, 0, "Script files &list"));
    QListWidget* list = layout::ListBox(t, CFilesList::IdList);
    // Each state starts where the padded names end only when every character is as wide.
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    listSide->addWidget(list);
    listRow->addLayout(listSide, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(layout::Button(t, CFilesList::IdTerminate, "&Terminate"));
    buttons->addWidget(layout::Button(t, CFilesList::IdTerminateAll, "Terminate &All"));
    buttons->addWidget(layout::Button(t, CFilesList::IdRestart, "&Restart"));
    buttons->addWidget(layout::Button(t, CFilesList::IdDebug, "Debu&g"));
    buttons->addStretch();
    listRow->addLayout(buttons);
    top->addLayout(listRow);

    QGroupBox* start = layout::Group(t, 0, "Start new script file");
    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    // Stretch 1 gives the spare width to the name, and the browse button keeps its own size.
    nameRow->addWidget(layout::ComboBox(start, CFilesList::IdName), 1);
    nameRow->addWidget(layout::Button(start, CFilesList::IdBrowse, "&B"));
    auto* nameField = new QWidget(start);
    // Without margins of its own the nested row lines up with the combo boxes in the rows below.
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameField->setLayout(nameRow);
    layout::Row(form, "Script file &name:", nameField);
    layout::Row(form, "&Defines:", layout::ComboBox(start, CFilesList::IdDefines));
    layout::Row(form, "#&include-file directories:", layout::ComboBox(start, CFilesList::IdIncludes));
    layout::GroupLayout(start)->addLayout(form);
    layout::GroupLayout(start)->addWidget(layout::CheckBox(start, CFilesList::IdOpenScriptWin, "Deb&ug (open Script Source window)"));
    layout::GroupLayout(start)->addWidget(layout::CheckBox(start, CFilesList::IdAutoSave, "Auto-sa&ve script file sources"));
    layout::GroupLayout(start)->addWidget(layout::Button(start, CFilesList::IdStart, "&S"));
    top->addWidget(start);
    top->addLayout(layout::ButtonRow(t, {{CFilesList::IdClose, "&O"}, {9, "Help"}}));
}

uint32_t ScriptFilesTemplate()
{
    return EnsureBilingualDialogLayout(CFilesList::Template, BuildScriptFiles);
}

bool IsFile(const std::string& name)
{
    // With an error code, a path that cannot be examined answers false instead of throwing.
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(ResolvePath(name), ec);
}

// The file a typed name stands for: as typed, a bare name also in the program directory; then
// the same with ".CMD" appended. Empty when none exists.
std::string FindScriptFile(const std::string& typed)
{
    // For a typed "test" the order is test, test in the program directory, test.CMD, test.CMD in
    // the program directory. A file without the extension therefore hides one that has it.
    for (const std::string& name : {typed, typed + ".CMD"}) {
        if (IsFile(name))
            return ResolvePath(name);
        // A name with a slash or backslash already says where the file lies, so the program
        // directory is not tried for it.
        if (name.find_first_of("/\\") == std::string::npos && IsFile(ProgramDir() + "/" + name))
            return ResolvePath(ProgramDir() + "/" + name);
    }
    return {};
}

// With auto-save on, every modified editor window on a ".cmd" file is saved first.
void SaveScriptSources()
{
    if (!AsScriptSources)
        return;
    for (PWindow* pane : ListedPanes()) {
        auto* editor = dynamic_cast<EditorWindow*>(pane);
        if (!editor || !editor->IsModified())
            continue;
        const std::string path = editor->FileName();
        // The length is tested first, since stepping back 4 characters in a shorter name would
        // leave the string.
        if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".cmd") == 0)
            editor->SaveFile();
    }
}

} // namespace

// The script name goes to a member of this dialog. The defines, the include directories and both
// check boxes are tied to variables outside it, which the source window also uses when it loads a
// script itself.
CFilesList::CFilesList(QWidget* parent) : SDialog(ScriptFilesTemplate(), parent)
{
    SetChildren(new SSChildren{
        new DIComboBox(IdName, 0, kMaxName + 1, &name_, 0),
        new DIComboBox(IdDefines, DIComboBox::AllowEmpty | DIComboBox::StoreText, sizeof ScriptDefines, ScriptDefines, 0),
        new DIComboBox(IdIncludes, DIComboBox::AllowEmpty | DIComboBox::StoreText, sizeof ScriptIncludeDirs,
                       ScriptIncludeDirs, 0),
        new DICheckBox(&OpenScriptWin, IdOpenScriptWin),
        new DICheckBox(&AsScriptSources, IdAutoSave),
    });
}

void CFilesList::SetupWindow()
{
    SDialog::SetupWindow();
    Refill();
}

void CFilesList::Refill()
{
    // Item 0 of the script list is not shown, so a size of 1 means that there is no script to act
    // on.
    const bool any = LoadedScripts().size() > 1;
    for (uint32_t id : {IdTerminate, IdDebug, IdTerminateAll, IdRestart})
        EnableItem(id, any);
    auto* list = qobject_cast<QListWidget*>(Item(IdList));
    if (!list)
        return;
    list->clear();
    const auto& scripts = LoadedScripts();
    // The name is padded to 12 characters: "setup" gets 7 blanks and then the separating one, so
    // its state starts at column 13, counted from 0. A name longer than 12 pushes its own state to
    // the right.
    for (size_t i = 1; i < scripts.size(); ++i)
        list->addItem(ToQ(Format("%-12s %s", scripts[i]->name, FormatScriptState(scripts[i].get()))));
    // Clearing the list leaves no current row, so the first is selected to give the buttons a
    // script. A refill thus drops the operator's earlier choice.
    if (list->count())
        list->setCurrentRow(0);
}

CommandFile* CFilesList::Selected() const
{
    auto* list = qobject_cast<QListWidget*>(Item(IdList));
    const int row = list ? list->currentRow() : -1;
    const auto& scripts = LoadedScripts();
    // With three items in the script list, rows 0 and 1 are valid and give items 1 and 2. No
    // selection (-1), or a row past the end because scripts have ended since the last Refill,
    // gives null.
    return row >= 0 && static_cast<size_t>(row) + 1 < scripts.size() ? scripts[static_cast<size_t>(row) + 1].get() : nullptr;
}

bool CFilesList::Find(uint32_t id, uint32_t notifyCode)
{
    // Other notifications are left to the base, so that a change in a control with one of these
    // ids does not set off its action.
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    switch (id) {
    case IdStart: Start(); return true;
    case IdTerminate:
        if (CommandFile* script = Selected()) {
            // Set before the call, since the pointer is not used again after Terminate.
            script->stopRequest = 1;
            CommandFile::Terminate(script);
        }
        Refill();
        return true;
    case IdTerminateAll:
        TerminateAllCommandFiles();
        Refill();
        return true;
    case IdDebug:
        // The hook is filled in by InstallEProcWindows. Where it is not set, or no line is
        // selected, the click just closes the dialog.
        if (CommandFile* script = Selected(); script && ScriptWindows().attachToSourceWindow)
            ScriptWindows().attachToSourceWindow(script);
        CmCancel();
        return true;
    case IdRestart: Restart(); return true;
    case IdBrowse: Browse(); return true;
    case IdClose: CmCancel(); return true;
    default: return SDialog::Find(id, notifyCode);
    }
}

void CFilesList::Start()
{
    if (!ValidateAll())
        return;
    // Read from the control itself: StoreAll has not run yet, so name_ may still hold the older
    // text.
    const std::string typed = GetItemText(IdName);
    const std::string found = FindScriptFile(typed);
    if (found.empty()) {
        DoMessage("m", unsigned(kMsgScriptNotFound), typed);
        FocusItem(IdName);
        return;
    }
    // Only now that the file is found are the values stored, so a wrong name leaves the options as
    // they were. The run below takes the defines and directories from those options and therefore
    // needs this step first.
    StoreAll();
    EndDialog(IDOK);
    // The sources are saved before the run so that the script is loaded from the text the editors
    // show.
    SaveScriptSources();
    RunCommandFile(found, ScriptIncludeDirs, ScriptDefines, OpenScriptWin);
    if (OpenScriptWin)
        RefreshAllWindows(1);
}

void CFilesList::Restart()
{
    // A field that does not validate has shown its message; the restart goes on.
    ValidateAll();
    StoreAll();
    SaveScriptSources();
    // The selection is read before Refill, which rebuilds the rows and selects the first one.
    if (CommandFile* script = Selected())
        RestartCommandFile(script);
    Refill();
    if (OpenScriptWin)
        RefreshAllWindows(1);
}

void CFilesList::Browse()
{
    FileDialogRequest request;
    request.caption = LoadResString(kMsgBrowseTitle);
    request.filters = {{"Script files (*.CMD)", "*.CMD"}};
    // Assigned as a character: GCC 12 warns falsely (-Wrestrict) on this literal in a release build.
    request.defaultExtension.assign(1, '*');
    request.mustExist = true;
    request.owner = this;
    // The name is kept as typed and as chosen: on this system a lower-cased path names another file.
    request.fileName = GetItemText(IdName).substr(0, kMaxName);
    // A cancelled choice leaves the typed name as it was.
    const FileDialogResult result = GetPresenter().FileDialog(request);
    if (result.ok)
        SetItemTextPlain(IdName, result.fileName);
}

void OpenScriptFilesDialog()
{
    CFilesList dialog;
    dialog.Execute();
}
