// The save question and the file-changed question of the editor window.
#include "editor/EditorQuestions.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/EditorOptions.h"
#include "frame/options/ColorSet.h"
#include "frame/messages/ErrorBox.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Presenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asks the user the editor's two questions, whether to save changes and what to do about a file
// changed on disk, and turns the reply into a small number. Each question has two routes: a dialog
// of its own when OwnBoxesShown answers true, otherwise a request to the presenter, and both
// routes must give the same answer codes. For the dialogs, a build function describes the
// controls, a template function makes sure that layout exists, and the class fills in the text
// once the controls are there. The file-changed choice lives in the option DlgFCChoice, which both
// routes read and update.
void BuildSaveQuest(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Confirm file save");
    QLabel* text = layout::Static(t, DlgSaveQuest::IdText, "");
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(360);
    top->addWidget(text);
    top->addLayout(layout::ButtonRow(t, {{DlgSaveQuest::IdYes, "&Yes"}, {DlgSaveQuest::IdNo, "&No"},
                                         {DlgSaveQuest::IdCancel, "Cancel"}}));
}

// The label is built with its %s still in place; DlgFileChangedQuest::SetupWindow uses that text
// as the format for the file name.
void BuildFileChangedQuest(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "File modified");
    QLabel* text = layout::Static(
        t, DlgFileChangedQuest::IdText,
        "File '%s' on disk has been modified by another application. Choose action below:");
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(360);
    top->addWidget(text);
    top->addWidget(layout::RadioButton(t, DlgFileChangedQuest::IdReload, "&Reload file from disk to window"));
    top->addWidget(layout::RadioButton(t, DlgFileChangedQuest::IdSave, "&Save file from window to disk"));
    // The ids 1 and 2 are the usual IDOK and IDCANCEL; AskFileChanged tests for IDOK.
    top->addLayout(layout::ButtonRow(t, {{1, "OK"}, {2, "Cancel"}}));
}

// The templates must exist before the dialog base looks them up.
uint32_t SaveQuestTemplateId()
{
    // Called from the constructor's base initialiser, so the layout is there before SDialog is
    // constructed with its id.
    return EnsureDialogLayout(DlgSaveQuest::Template, BuildSaveQuest);
}

uint32_t FileChangedQuestTemplateId()
{
    return EnsureDialogLayout(DlgFileChangedQuest::Template, BuildFileChangedQuest);
}

// A wrapped label's height is fixed by the layout before its text is in: once the text is
// there, the label asks for the height its lines take at its narrowest, and the box grows.
void FitWrappedText(QWidget* label)
{
    // Both labels have a minimum width of 360, so the height is worked out for that width; a wider
    // label needs no more lines. A missing label is passed over.
    if (label)
        label->setMinimumHeight(label->heightForWidth(label->minimumWidth()));
}

} // namespace

// The message is formatted here once, after the base is constructed, and kept until SetupWindow
// has a label to put it in.
DlgSaveQuest::DlgSaveQuest(uint32_t messageId, const std::string& fileName, uint32_t flags, QWidget* parent)
    : SDialog(SaveQuestTemplateId(), parent), text_(Format(LoadResString(messageId), fileName)), flags_(flags)
{
    AddBitmapButton(IdYes, YesBitmap);
    if (flags_ & NoCancel)
        mayClose = 0;
}

void DlgSaveQuest::SetupWindow()
{
    SDialog::SetupWindow();
    // text_ already contains the file name, so it goes in as it is, without a second round of
    // formatting.
    SetItemTextPlain(IdText, text_);
    FitWrappedText(Item(IdText));
    // Goes with mayClose = 0 in the constructor: one takes away the button, the other the
    // remaining ways to close the box.
    if (flags_ & NoCancel)
        DisableItem(IdCancel);
    if (auto* yes = qobject_cast<QPushButton*>(Item(IdYes))) {
        yes->setDefault(true);
        yes->setFocus();
    }
}

bool DlgSaveQuest::Find(uint32_t id, uint32_t notifyCode)
{
    // Control ids and answers are separate numbers: Yes is button 6 but ends the dialog with 1,
    // while No is 7 in both. Cancel goes on to the base class.
    if (notifyCode == BN_CLICKED && (id == IdYes || id == IdNo)) {
        EndDialog(id == IdYes ? AnswerYes : AnswerNo);
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

DlgFileChangedQuest::DlgFileChangedQuest(const std::string& fileName, QWidget* parent)
    : SDialog(FileChangedQuestTemplateId(), parent), fileName_(fileName)
{
    // The order of the ids sets the stored value: IdReload is 0 and IdSave is 1. AskFileChanged
    // returns that value directly, so swapping them would swap the two actions.
    SetChildren(new SSChildren{new DIRadioButtons(&DlgFCChoice, {IdReload, IdSave})});
    SetItemColor(IdText, RGB(0, 0, 255));
}

void DlgFileChangedQuest::SetupWindow()
{
    SDialog::SetupWindow();
    SetItemText(IdText, GetItemText(IdText), fileName_);
    FitWrappedText(Item(IdText));
}

int AskSaveQuestion(uint32_t messageId, const std::string& fileName, uint32_t flags, QWidget* owner)
{
    if (OwnBoxesShown()) {
        DlgSaveQuest dialog(messageId, fileName, flags, owner);
        const int answer = dialog.Execute();
        // Every result other than Yes or No counts as Cancel.
        return answer == DlgSaveQuest::AnswerYes || answer == DlgSaveQuest::AnswerNo ? answer
                                                                                      : DlgSaveQuest::AnswerCancel;
    }
    MessageBoxRequest box;
    box.caption = "Confirm file save";
    box.text = Format(LoadResString(messageId), fileName);
    box.style = ((flags & DlgSaveQuest::NoCancel) ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION;
    box.owner = owner;
    switch (GetPresenter().MessageBox(box)) {
    case IDYES: return DlgSaveQuest::AnswerYes;
    case IDNO: return DlgSaveQuest::AnswerNo;
    // With NoCancel a box closed without a choice counts as No, so this route never returns Cancel
    // to a caller that ruled it out.
    default: return (flags & DlgSaveQuest::NoCancel) ? DlgSaveQuest::AnswerNo : DlgSaveQuest::AnswerCancel;
    }
}

int AskFileChanged(const std::string& fileName, QWidget* owner)
{
    if (OwnBoxesShown()) {
        DlgFileChangedQuest dialog(fileName, owner);
        return dialog.Execute() == IDOK ? DlgFCChoice : -1;
    }
    ListChoiceRequest request;
    request.caption = "File modified: " +
                      Format("File '%s' on disk has been modified by another application. Choose action below:", fileName);
    request.items = {"&Reload file from disk to window", "&Save file from window to disk"};
    // Any nonzero stored value selects the second entry, so an option value of 3 still gives a
    // valid index.
    request.selected = DlgFCChoice ? 1 : 0;
    request.owner = owner;
    const int choice = GetPresenter().ChooseFromList(request);
    // Only a real choice is remembered; a cancelled list leaves the option as it was and returns
    // -1.
    if (choice == 0 || choice == 1)
        DlgFCChoice = static_cast<uint8_t>(choice);
    return choice == 0 || choice == 1 ? choice : -1;
}
