// The search dialog and its commands.
#include "editor/DlgSearch.h"

#include "common/LangText.h"
#include "editor/EditorDocument.h"
#include "editor/DlgMultiFileSearch.h"
#include "editor/EditorOptions.h"
#include "editor/SearchReplace.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The search text and the replacement text are at most 254 characters.
constexpr uint32_t SearchTextSize = 255;

void BuildSearch(QWidget* t)
{
    BuildSearchLayout(t, "Search for text", false);
}

uint32_t SearchTemplateId()
{
    return EnsureDialogLayout(DlgSearch::Template, BuildSearch);
}

} // namespace

// Both dialogs get their controls from here, so a control added for one appears in the other
// unless it depends on replace. The literal ids 21677, 21674 and 503 must stay equal to
// IdReplacement, IdPrompt and IdChangeAll of DlgReplace, whose descriptors and Find look the
// controls up by them.
void BuildSearchLayout(QWidget* t, const char* caption, bool replace)
{
    QVBoxLayout* top = layout::DialogLayout(t, caption);
    auto* form = new QFormLayout;
    layout::Row(form, "&Text to find:", layout::ComboBox(t, DlgSearch::IdText));
    if (replace)
        layout::Row(form, "&New text:", layout::ComboBox(t, 21677));
    top->addLayout(form);

    auto* row = new QHBoxLayout;
    QGroupBox* options = layout::Group(t, 0, "Options");
    QVBoxLayout* o = layout::GroupLayout(options);
    o->addWidget(layout::CheckBox(t, DlgSearch::IdCase, "&Case sensitive"));
    o->addWidget(layout::CheckBox(t, DlgSearch::IdWords, "&Whole words only"));
    o->addWidget(layout::CheckBox(t, DlgSearch::IdRegular, "&Regular expressions"));
    if (replace)
        o->addWidget(layout::CheckBox(t, 21674, "Prop&mt at replace"));
    row->addWidget(options);
    // Radio buttons exclude each other among siblings of one parent, so scope and origin need a
    // group box each; in a shared one, choosing an origin would clear the scope.
    QGroupBox* scope = layout::Group(t, 0, "Scope");
    QVBoxLayout* s = layout::GroupLayout(scope);
    s->addWidget(layout::RadioButton(t, DlgSearch::IdGlobal, "&Global"));
    s->addWidget(layout::RadioButton(t, DlgSearch::IdSelected, "&Selected text"));
    row->addWidget(scope);
    QGroupBox* origin = layout::Group(t, 0, "Origin");
    QVBoxLayout* g = layout::GroupLayout(origin);
    g->addWidget(layout::RadioButton(t, DlgSearch::IdFromCursor, "&From cursor"));
    g->addWidget(layout::RadioButton(t, DlgSearch::IdEntire, "&Entire scope"));
    row->addWidget(origin);
    top->addLayout(row);

    top->addWidget(layout::CheckBox(t, DlgSearch::IdMultiFile, "Perform &multi-file search"));
    QGroupBox* multi = layout::Group(t, 0, "Multi-file search");
    QVBoxLayout* m = layout::GroupLayout(multi);
    m->addWidget(layout::CheckBox(t, DlgSearch::IdProject, "Search all source files in pro&ject"));
    m->addWidget(layout::CheckBox(t, DlgSearch::IdDependencies, "Include &dependency files"));
    m->addWidget(layout::CheckBox(t, DlgSearch::IdUseWildcards, "Search &wildcard(s):"));
    m->addWidget(layout::ComboBox(t, DlgSearch::IdWildcards));
    m->addWidget(layout::CheckBox(t, DlgSearch::IdSubDirs, "Search s&ubdirectories"));
    auto* path = new QHBoxLayout;
    path->addWidget(layout::ComboBox(t, DlgSearch::IdStartPath), 1);
    path->addWidget(layout::Button(t, DlgSearch::IdBrowse, "&Browse..."));
    m->addLayout(path);
    top->addWidget(multi);
    // Id 1 is the OK button and 2 is cancel; 503 is handled by DlgReplace::Find.
    if (replace)
        top->addLayout(layout::ButtonRow(t, {{1, "Search"}, {503, "Change &All"}, {2, "Cancel"}}));
    else
        top->addLayout(layout::ButtonRow(t, {{1, "Search"}, {2, "Cancel"}}));
}

DlgSearch::DlgSearch(bool hasBlock, QWidget* parent) : DlgSearch(SearchTemplateId(), hasBlock, parent)
{
}

// Each descriptor ties a control to a global option, or to text_ for the search text, and CmOk
// writes them back together through StoreAll. The two text buffers pass their sizeof as the limit,
// so they must remain arrays; a pointer would give the wrong size.
DlgSearch::DlgSearch(uint32_t templateId, bool hasBlock, QWidget* parent)
    : SDialog(templateId, parent), hasBlock_(hasBlock), text_(CurrentSearchText())
{
    // The text box opens with the text searched for last, so that Enter searches for it again.
    SetChildren(new SSChildren{
        new DIComboBox(IdText, DIComboBox::StoreText, SearchTextSize, &text_, IdText),
        new DICheckBox(&SrcCaseSensitive, IdCase),
        new DICheckBox(&SrcWholeWords, IdWords),
        new DICheckBox(&SrcRegExprs, IdRegular),
        new DIRadioButtons(&SrcGlobal, {IdGlobal, IdSelected}),
        new DIRadioButtons(&SrcFrom, {IdFromCursor, IdEntire}),
        new DICheckBox(&MultiFileSearch, IdMultiFile),
        new DICheckBox(&SearchPrjFiles, IdProject),
        new DICheckBox(&SearchIncDeps, IdDependencies),
        new DICheckBox(&SearchWildcards, IdUseWildcards),
        new DIComboBox(IdWildcards, DIComboBox::AllowEmpty | DIComboBox::StoreText, sizeof SearchWildcardsString,
                       SearchWildcardsString, IdWildcards),
        new DICheckBox(&SearchSubDirs, IdSubDirs),
        new DIComboBox(IdStartPath, DIComboBox::AllowEmpty | DIComboBox::StoreText, sizeof SearchStartPath,
                       SearchStartPath, IdStartPath),
    });
}

void DlgSearch::SetupWindow()
{
    SDialog::SetupWindow();
    // The scope kept from an earlier search may be "Selected text". Without a block that choice
    // would have nothing to apply to, so the dialog falls back to global, and OK then stores that.
    if (!hasBlock_) {
        CheckItem(IdGlobal);
        UncheckItem(IdSelected);
        DisableItem(IdSelected);
    }
    // The project's file list does not exist in this edition.
    UncheckItems({IdProject, IdDependencies});
    FollowChecks();
}

// Recomputes the enabled state from the check boxes alone, so it can be called at any time and in
// any order of clicks. With multi-file ticked and wildcards not, the wildcard check box is enabled
// but the pattern, path, subdirectory and browse controls stay disabled. With multi-file off they
// are disabled even if the wildcard box is still ticked.
void DlgSearch::FollowChecks()
{
    const bool multi = IsItemChecked(IdMultiFile) == 1;
    for (uint32_t id : {IdGlobal, IdFromCursor, IdEntire})
        EnableItem(id, !multi);
    // Selected text needs both conditions: a plain EnableItem with !multi would bring the choice
    // back without a block once multi-file is unticked.
    EnableItem(IdSelected, !multi && hasBlock_);
    EnableItem(IdUseWildcards, multi);
    const bool wildcards = multi && IsItemChecked(IdUseWildcards) == 1;
    for (uint32_t id : {IdWildcards, IdStartPath, IdSubDirs, IdBrowse})
        EnableItem(id, wildcards);
    DisableItems({IdProject, IdDependencies});
}

bool DlgSearch::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && (id == IdMultiFile || id == IdUseWildcards)) {
        FollowChecks();
        return true;
    }
    if (notifyCode == BN_CLICKED && id == IdBrowse) {
        BrowseDir(IdStartPath);
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// Every check comes before StoreAll, so a refused OK leaves the dialog open and the options as
// they were. done(IDOK) is what the commands' test of Execute waits for.
void DlgSearch::CmOk()
{
    if (!ValidateAll())
        return;
    // A multi-file search needs at least one source of files; with neither the project nor the
    // wildcards ticked there would be nothing to go through.
    if (IsItemChecked(IdMultiFile) == 1 && IsItemChecked(IdProject) != 1 && IsItemChecked(IdUseWildcards) != 1) {
        ErrorMsg(6537);
        return;
    }
    // The wildcard box is declared AllowEmpty, so ValidateAll lets an empty pattern pass. It is
    // refused here only when the pattern would be used, and the focus moves to the box to fill in.
    if (IsItemChecked(IdMultiFile) == 1 && IsItemChecked(IdUseWildcards) == 1 && GetComboText(IdWildcards).empty()) {
        ErrorMsg(5119);
        FocusItem(IdWildcards);
        return;
    }
    StoreAll();
    done(IDOK);
}

// The commands read the text back from the history after OK, not from the dialog, so the history
// is the link between the dialog and the run. Entry 0 is used, and a null result becomes an empty
// string.
std::string CurrentSearchText()
{
    const char* text = TheInputHistory().GetText(DlgSearch::IdText, 0);
    return text ? text : "";
}

void CmSearch(EditorDocument& doc, bool repeat, QWidget* owner)
{
    // Repeating with no earlier search text opens the dialog as a first search does.
    if (!repeat || CurrentSearchText().empty()) {
        DlgSearch dialog(doc.View().Block().BlockStat != BlockNone, owner);
        if (dialog.Execute() != IDOK)
            return;
        // The option is tested only after a dialog, so a repeat that skips the dialog searches
        // this document even while multi-file is still ticked.
        if (MultiFileSearch) {
            CmMultiFileSearch(false, owner);
            return;
        }
        // A text just entered in the dialog starts a new search, even when the command was a
        // repeat.
        repeat = false;
    }
    SearchRun run;
    run.prompt = SrcPromptReplace;
    // 0 is the first radio button, "From cursor"; 1 is "Entire scope".
    run.fromCursor = SrcFrom == 0;
    run.selectedText = SrcGlobal;
    run.repeat = repeat;
    run.search = CurrentSearchText();
    SearchReplace(doc, run);
}
