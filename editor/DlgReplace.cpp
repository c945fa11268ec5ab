// The replace dialog, the prompt at each hit, and the replace command of an editor window.
#include "editor/DlgReplace.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/DlgMultiFileSearch.h"
#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "editor/SearchReplace.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/messages/ErrorBox.h"
#include "frame/options/ColorSet.h"
#include "frame/options/InputHistory.h"
#include "frame/window/BaseWindow32.h"
#include "platform/Presenter.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The replacement text is at most 254 characters, as the search text.
constexpr uint32_t ReplaceTextSize = 255;

void BuildReplace(QWidget* t)
{
    BuildSearchLayout(t, "Replace text", true);
}

void BuildPromptReplace(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Confirm replace");
    QLabel* text = layout::Static(t, DlgPromptReplace::IdText, "");
    // The question contains the search and replacement texts as typed; something like <b> has to
    // appear literally and not as formatting.
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(360);
    top->addWidget(text);
    top->addLayout(layout::ButtonRow(t, {{DlgPromptReplace::IdYes, "&Yes"},
                                         {DlgPromptReplace::IdNo, "&No"},
                                         {DlgPromptReplace::IdNonStop, "Non-&Stop"},
                                         {DlgPromptReplace::IdCancel, "Cancel"},
                                         {DlgPromptReplace::IdSkipFile, "S&kip this file"},
                                         {DlgPromptReplace::IdAllFiles, "Replace in &all files"}}));
}

uint32_t ReplaceTemplateId()
{
    return EnsureDialogLayout(DlgReplace::Template, BuildReplace);
}

uint32_t PromptReplaceTemplateId()
{
    return EnsureDialogLayout(DlgPromptReplace::Template, BuildPromptReplace);
}

// The question with the current texts; a line break of the text is one line of the box.
std::string PromptText()
{
    std::string text = Format(LoadResString(6433), CurrentSearchText(), CurrentReplaceText());
    std::erase(text, '\r');
    return text;
}

} // namespace

// The base constructor runs first and sets the search controls' descriptors; the two appended here
// join that list, so validating and storing cover them too. replaceAll_ refers to the caller's
// flag and is cleared at once, so a "Change All" from an earlier dialog does not carry over. The
// caller's variable must outlive the dialog.
DlgReplace::DlgReplace(bool hasBlock, bool& replaceAll, QWidget* parent)
    : DlgSearch(ReplaceTemplateId(), hasBlock, parent), replaceAll_(replaceAll)
{
    replaceAll_ = false;
    replacement_ = CurrentReplaceText();
    descriptors->Append({
        new DIComboBox(IdReplacement, DIComboBox::AllowEmpty | DIComboBox::StoreText, ReplaceTextSize, &replacement_,
                       IdReplacement),
        new DICheckBox(&SrcPromptReplace, IdPrompt),
    });
}

bool DlgReplace::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IdChangeAll) {
        // The flag is set before CmOk because the command reads it as soon as the dialog has ended
        // with IDOK. Going through CmOk keeps the checks and the storing the same as for the
        // search button.
        replaceAll_ = true;
        CmOk();
        return true;
    }
    return DlgSearch::Find(id, notifyCode);
}

DlgPromptReplace::DlgPromptReplace(QWidget* parent, int caretTop, int lineHeight)
    : SDialog(PromptReplaceTemplateId(), parent), caretTop_(caretTop), lineHeight_(lineHeight)
{
    AddBitmapButton(IdYes, 10001);
    SetItemColor(IdText, RGB(0, 0, 255));
}

void DlgPromptReplace::SetupWindow()
{
    SDialog::SetupWindow();
    SetItemTextPlain(IdText, PromptText());
    // These two answers concern the other files of a run, so they are offered only while the
    // multi-file option is on.
    if (!MultiFileSearch)
        DisableItems({IdSkipFile, IdAllFiles});
    if (auto* yes = qobject_cast<QPushButton*>(Item(IdYes))) {
        yes->setDefault(true);
        yes->setFocus();
    }
    // The size has to be settled after the text is set and before the height is measured, because
    // the position depends on that height.
    adjustSize();
    // Above the caret's line when the box fits there, else below it; the box keeps its x.
    const int h = frameGeometry().height();
    // Example with a caret top of 300 and a height of 150: 150 < 290, so y is 140 and the box ends
    // 10 pixels above the line. With a caret top of 100 and a line height of 16 it does not fit,
    // and y becomes 126, 10 pixels below the line.
    const int y = h < caretTop_ - 10 ? caretTop_ - h - 10 : caretTop_ + lineHeight_ + 10;
    move(x(), y);
}

// Four of the buttons end the dialog with their own control id, so those ids double as answers to
// the search; renumbering one changes the answer. Yes and Cancel go through their named answers
// instead.
bool DlgPromptReplace::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED) {
        switch (id) {
        case IdYes: EndDialog(PromptReplaceYes); return true;
        case IdNo:
        case IdNonStop:
        case IdSkipFile:
        case IdAllFiles: EndDialog(static_cast<int>(id)); return true;
        case IdCancel: EndDialog(PromptReplaceCancel); return true;
        default: break;
        }
    }
    return SDialog::Find(id, notifyCode);
}

// An empty history gives a null pointer, which becomes an empty string here, since building a
// std::string from null is undefined.
std::string CurrentReplaceText()
{
    const char* text = TheInputHistory().GetText(DlgReplace::IdReplacement, 0);
    return text ? text : "";
}

int AskReplaceInWindow(EditorWindow& window)
{
    if (BaseWindow32* frame = window.Frame32(); frame && !frame->isVisible())
        frame->Display(true);
    // The view follows the caret to the hit before the question.
    window.Perform([] {});
    window.repaint();
    if (!OwnBoxesShown()) {
        MessageBoxRequest box;
        box.caption = "Confirm replace";
        box.text = PromptText();
        box.style = MB_YESNOCANCEL | MB_ICONQUESTION;
        box.owner = &window;
        // This box has three buttons only, so the non-stop, skip-file and all-files answers cannot
        // come from it. Whatever is neither Yes nor No counts as cancel.
        switch (GetPresenter().MessageBox(box)) {
        case IDYES: return PromptReplaceYes;
        case IDNO: return PromptReplaceNo;
        default: return PromptReplaceCancel;
        }
    }
    // The caret's cell is turned into viewport pixels and then into screen pixels, which the
    // prompt needs to place itself. This must come after the view has followed the caret, or the
    // position would belong to the old scroll state.
    const QPoint caret = window.viewport()->mapToGlobal(QPoint(window.grid.CellX(window.doc.View().CaretX()),
                                                               window.grid.CellY(window.doc.View().CaretY())));
    DlgPromptReplace dialog(&window, caret.y(), static_cast<int>(window.grid.charHeight));
    return dialog.Execute();
}

void CmReplace(EditorWindow& window)
{
    // Condensed mode is left before the dialog is built, so the block state handed to it is that
    // of the full text. This happens even if the dialog is then cancelled.
    window.Perform([&] { window.doc.LeaveCondensedMode(); });
    DlgReplace dialog(window.doc.View().Block().BlockStat != BlockNone, window.replaceAll, &window);
    if (dialog.Execute() != IDOK)
        return;
    // MultiFileSearch has just been stored by the dialog's OK. The multi-file command builds its
    // own run, so the options set below serve the single window only.
    if (MultiFileSearch) {
        CmMultiFileSearch(true, &window);
        return;
    }
    SearchRun run;
    run.replaceAll = window.replaceAll;
    run.prompt = SrcPromptReplace;
    run.fromCursor = SrcFrom == 0;
    // Despite its name, SrcGlobal is nonzero for "Selected text": its radio buttons are listed as
    // global first, selected second.
    run.selectedText = SrcGlobal;
    run.replace = true;
    run.replacement = CurrentReplaceText();
    run.search = CurrentSearchText();
    // The run keeps a pointer and a reference to the window. Both hold because the run is local
    // and is used up before this function returns.
    run.windowReplaceAll = &window.replaceAll;
    run.askReplace = [&window] { return AskReplaceInWindow(window); };
    window.Perform([&] { SearchReplace(window.doc, run); });
}
