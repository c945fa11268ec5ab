// The editor's file-open dialog over the input history of list 22198.
#include "editor/DlgFileOpenList.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/window/QtText.h"
#include "platform/Presenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace {

// Names are at most 259 characters.
constexpr uint32_t NameSize = 260;

void BuildFileOpenList(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Open File");
    top->addWidget(layout::Static(t, 0xFFFF, "File &name"));
    auto* row = new QHBoxLayout;
    QComboBox* name = layout::ComboBox(t, DlgFileOpenList::IdName);
    name->setMinimumWidth(420);
    row->addWidget(name, 1);
    row->addWidget(layout::Button(t, DlgFileOpenList::IdBrowse, "&B"));
    top->addLayout(row);
    top->addWidget(layout::Static(t, 0xFFFF, "File Open Hi&story"));
    QListWidget* list = layout::ListBox(t, DlgFileOpenList::IdHistory);
    list->setMinimumHeight(200);
    top->addWidget(list);
    top->addWidget(layout::CheckBox(t, DlgFileOpenList::IdHideMissing, "Hi&de nonexistent file names"));
    top->addLayout(layout::ButtonRow(t, {{1, "OK"}, {2, "Cancel"}}));
    layout::BuddyLabels(t);
}

// The constructor passes this result straight to SDialog, so the layout is ensured before the base
// class is given the template id.
uint32_t FileOpenListTemplateId()
{
    return EnsureDialogLayout(DlgFileOpenList::Template, BuildFileOpenList);
}

// A file to open: it exists and is not a directory.
bool IsExistingFile(const std::string& name)
{
    // ResolvePath reports through allFound whether the name was resolved. stat is reached only
    // when it was, and st is read only when stat succeeded.
    bool allFound = false;
    const std::string path = ResolvePath(name, allFound);
    struct stat st{};
    return allFound && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

// Asks the input history for entry 0, 1, 2 and so on until GetText returns null. The entries are
// kept under the id of the name box, not that of the list below it. With hideMissing set, each
// entry costs a look at the disk.
std::vector<std::string> FileOpenHistory(bool hideMissing)
{
    std::vector<std::string> names;
    const InputHistory& history = TheInputHistory();
    for (uint32_t n = 0; const char* text = history.GetText(DlgFileOpenList::IdName, n); ++n)
        if (!hideMissing || IsExistingFile(text))
            names.emplace_back(text);
    return names;
}

DlgFileOpenList::DlgFileOpenList(QWidget* parent) : SDialog(FileOpenListTemplateId(), parent)
{
    // The check box is bound to the global EShowOnlyExFiles, so the choice outlives the dialog
    // object.
    SetChildren(new SSChildren{
        new DIComboBox(IdName, DIComboBox::StoreText, NameSize, &name_, IdName),
        new DICheckBox(&EShowOnlyExFiles, IdHideMissing),
    });
}

QListWidget* DlgFileOpenList::List() const
{
    return qobject_cast<QListWidget*>(Item(IdHistory));
}

QComboBox* DlgFileOpenList::NameBox() const
{
    return qobject_cast<QComboBox*>(Item(IdName));
}

// FillList reads the check box and writes the answer to EShowOnlyExFiles, so the base set-up of
// the controls has to come first.
void DlgFileOpenList::SetupWindow()
{
    SDialog::SetupWindow();
    FillList();
}

// Rebuilds the list and selects the same name again by its text, because rows shift when missing
// files are hidden: a name at row 2 moves to row 1 if one above it drops out. A name no longer
// listed gives way to row 0.
void DlgFileOpenList::FillList()
{
    QListWidget* list = List();
    if (!list)
        return;
    // Copied as text, since clear() below deletes the items.
    const QString remembered = list->currentItem() ? list->currentItem()->text() : QString();
    EShowOnlyExFiles = IsItemChecked(IdHideMissing) == 1 ? 1 : 0;
    // Holds to the end of the function, so neither clear() nor setCurrentRow() sends a selection
    // change. That is why the name box is set by hand at the end.
    QSignalBlocker block(list);
    list->clear();
    for (const std::string& name : FileOpenHistory(EShowOnlyExFiles != 0))
        list->addItem(ToQ(name));
    int selected = 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == remembered)
            selected = i;
    // With nothing to select, whatever is typed in the name box stays.
    if (list->count() == 0)
        return;
    list->setCurrentRow(selected);
    if (QComboBox* box = NameBox())
        box->setEditText(list->item(selected)->text());
}

// Selecting a history line, or just moving the focus to the list, copies the current line to the
// name box. CmOk reads only that box, so a double click can go straight to it.
bool DlgFileOpenList::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (id == IdHistory) {
        QListWidget* list = List();
        if ((notifyCode == LBN_SELCHANGE || notifyCode == LBN_SETFOCUS) && list && list->currentItem()) {
            if (QComboBox* box = NameBox())
                box->setEditText(list->currentItem()->text());
            return true;
        }
        if (notifyCode == LBN_DBLCLK) {
            CmOk();
            return true;
        }
    }
    if (notifyCode == BN_CLICKED && id == IdHideMissing) {
        // The base class handles the click first; FillList then reads the state of the box afresh.
        SDialog::EvCommand(id, control, notifyCode);
        FillList();
        return true;
    }
    if (notifyCode == BN_CLICKED && id == IdBrowse) {
        Browse();
        return true;
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

// Starts from the directory and name now in the box. A chosen file is written back to the box and
// goes through CmOk, so it meets the same checks as a typed name. Cancelling leaves the box as it
// was.
void DlgFileOpenList::Browse()
{
    FileDialogRequest request;
    request.caption = LoadResString(6427);
    // "*" matches every name here; "*.*" would pass over the names without a dot.
    request.filters = {{"All files (*.*)", "*"}};
    request.mustExist = true;
    request.owner = this;
    if (QComboBox* box = NameBox()) {
        std::string dir, name;
        SplitPathDirName(dir, name, FromQ(box->currentText()));
        request.directory = dir;
        request.fileName = name;
    }
    const FileDialogResult result = GetPresenter().FileDialog(request);
    if (!result.ok || result.fileName.empty())
        return;
    if (QComboBox* box = NameBox())
        box->setEditText(ToQ(result.fileName));
    CmOk();
}

void DlgFileOpenList::CmOk()
{
    // A name refused here is not added to the history; an empty one is the binding's to refuse.
    const std::string name = GetComboText(IdName);
    // The length limit applies to the full path, not to what was typed: 259 characters pass, 260
    // are refused.
    const std::string full = name.empty() ? std::string() : FullPath(name);
    // A path too long for the program's name buffers cannot be opened by it either.
    if (!name.empty() && (!IsExistingFile(name) || full.size() > NameSize - 1)) {
        ErrorMsg(5229, name);
        FocusItem(IdName);
        return;
    }
    if (!ValidateAll())
        return;
    StoreAll();
    // The name as typed became the newest entry: the absolute path takes its place.
    InputHistory& history = TheInputHistory();
    // Only the last entry, the newest, is compared. For "a.txt" typed in /work, "a.txt" is dropped
    // and "/work/a.txt" added; a name typed in full is removed and added again, so it is not
    // doubled.
    for (const std::unique_ptr<QueueList>& list : history.lists)
        if (list->id == IdName && !list->entries.empty() && list->entries.back()->text == name)
            list->entries.pop_back();
    history.Add(CreateHistoryItem(IdName, full.c_str()), IdName);
    chosen_ = full;
    done(IDOK);
}

void CmEditorOpen()
{
    DlgFileOpenList dialog;
    if (dialog.Execute() != IDOK)
        return;
    // snprintf cuts the path to the buffer and ends it with a null. The global is filled first
    // because OpenFileInEditor is given that buffer.
    std::snprintf(LastLoadedFile, sizeof LastLoadedFile, "%s", dialog.Chosen().c_str());
    OpenFileInEditor(LastLoadedFile, 0);
}
