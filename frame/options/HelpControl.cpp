// The help-files dialog: shows AttachedHelpFiles and forwards the operator's choices to it.
#include "frame/options/HelpControl.h"

#include "common/FileHelpers.h"
#include "common/LangText.h"
#include "common/OptionKeys.h"
#include "common/Paths.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/ODListBox.h"
#include "platform/Presenter.h"
#include "platform/help/HelpService.h"

#include <QListWidget>

// Runs the dialog in which help files are attached, detached and viewed. The list object holds the
// entries and the selection, and the dialog only passes choices on to it and redraws from it.
// Set-up loads the list, each attach or detach is followed by a full refill, and OK closes only
// after a successful save. The directory string here is shared by all runs of the dialog and bound
// to an option key.
std::string HCInitDir;

void RegisterHelpControlOptionKeys()
{
    RegisterOptionKey("HCInitDir", HCInitDir);
}

namespace {

constexpr unsigned kTitleAttach = 6609;
constexpr uint32_t kExplanationColor = 0xFF0000; // blue, as the system keeps colours

} // namespace

DlgHelpCtrl::DlgHelpCtrl(QWidget* parent)
    : SDialog(Template, parent), list_(ResolvePath(ProgramDirPath("attach.cnt")))
{
    // The pointer is kept besides being handed to the children, because FillList writes to this
    // object's data.
    listBox_ = new DIListBoxOD(IdList);
    SetChildren(new SSChildren{listBox_});
    AddBitmapButton(IdDetach, DetachBitmap);
    // The button says what it does here: it attaches files.
    UseWindowCaption(IdAttach);
    SetItemColor(IdExplanation, kExplanationColor);
}

QListWidget* DlgHelpCtrl::ListBox() const
{
    return qobject_cast<QListWidget*>(Item(IdList));
}

void DlgHelpCtrl::SetupWindow()
{
    SDialog::SetupWindow();
    // Loading comes before filling, since the rows, the selected one and the state of the buttons
    // are all taken from the list.
    list_.Load();
    FillList();
}

void DlgHelpCtrl::FillList()
{
    ListBoxData& data = listBox_->data;
    data.Clear();
    const int selected = list_.Selected();
    const std::vector<std::string> entries = list_.Entries();
    // Exactly the row whose index equals the list's selection is flagged: with three entries and
    // selection 1 the flags are false, true, false.
    for (size_t i = 0; i < entries.size(); ++i)
        data.AddString(entries[i], static_cast<int>(i) == selected);
    // The box is emptied before the rebuilt data is put into it; it is tested because it may not
    // exist.
    if (ODListBox* box = listBox_->List())
        box->Clear();
    listBox_->PutData();
    EnableItem(IdDetach, list_.HasEntries());
    EnableItem(IdView, list_.HasEntries());
}

bool DlgHelpCtrl::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (id == IdList) {
        if (notifyCode == LBN_SELCHANGE) {
            // The row is negative when the box has no current item, and such a change is not
            // passed to the list.
            if (QListWidget* list = ListBox(); list && list->currentRow() >= 0)
                list_.Select(list->currentRow());
            return true;
        }
        if (notifyCode == LBN_DBLCLK) {
            View();
            return true;
        }
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

bool DlgHelpCtrl::Find(uint32_t id, uint32_t notifyCode)
{
    // Only real clicks start an action; other notifications of these buttons go to the base class.
    if (notifyCode == BN_CLICKED) {
        switch (id) {
        case IdAttach: Attach(); return true;
        case IdDetach: Detach(); return true;
        case IdView: View(); return true;
        default: break;
        }
    }
    return SDialog::Find(id, notifyCode);
}

void DlgHelpCtrl::Attach()
{
    FileDialogRequest request;
    request.caption = LoadResString(kTitleAttach);
    request.directory = HCInitDir;
    request.filters = {{"Help files", "*.hlp"}};
    request.mustExist = true;
    request.multiSelect = true;
    request.owner = this;
    const FileDialogResult chosen = GetPresenter().FileDialog(request);
    // Cancelling, or an OK without names, leaves both the list and the display untouched.
    if (!chosen.ok || chosen.fileNames.empty())
        return;
    list_.Attach(chosen.fileNames, HCInitDir);
    FillList();
}

void DlgHelpCtrl::Detach()
{
    list_.Detach();
    FillList();
}

// The check is needed although the button is disabled for an empty list, because a double click in
// the list box calls this directly.
void DlgHelpCtrl::View()
{
    if (list_.HasEntries())
        ShowHelp(ResolvePath(list_.SelectedPath()), HELP_CONTENTS, 0);
}

void DlgHelpCtrl::CmOk()
{
    if (list_.Save())
        SDialog::CmOk();
}

void CmHelpControl(QWidget* parent)
{
    DlgHelpCtrl dialog(parent);
    dialog.Execute();
}
