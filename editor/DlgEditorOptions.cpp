// The editor options dialog.
#include "editor/DlgEditorOptions.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "editor/DlgKeymap.h"
#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/messages/DoMessage.h"
#include "frame/window/WindowList.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the editor options and writes them back when OK succeeds. Check boxes and radio buttons
// are bound directly to the option variables, while the four numbers are edited as text and reach
// their options through CmOk. CmOk works in a fixed order: validate, check ranges, assign the
// numbers, store the rest, close, then refresh the window captions. CmEditorOptions runs the
// dialog and afterwards restarts autosave in the open editors, so both functions walk the listed
// panes, each for its own effect.
constexpr uint32_t MsgInvalidTabSize = 5039;
constexpr uint32_t MsgUndoCount = 6436;
constexpr uint32_t MsgScanRange = 6437;

// Creates the controls only; their values come from the child objects listed in the DlgOptions
// constructor, which refer to the same ids. An option added here therefore needs an entry there as
// well, or its control is not tied to a variable.
void BuildOptions(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Editor options");
    auto* columns = new QHBoxLayout;
    QGroupBox* editing = layout::Group(t, 0, "Editing");
    QVBoxLayout* e = layout::GroupLayout(editing);
    e->addWidget(layout::CheckBox(t, DlgOptions::IdAutoIndent, "&Auto indent"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdBackspaceUnindents, "Backspace &unindents"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdKeepTrailing, "&Keep trailing spaces"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdVerticalBlocks, "&Vertical blocks"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdPersistentBlocks, "&Persistent blocks"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdCreateBak, "Create .&BAK file"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdHorizontalCursor, "&Horizontal cursor"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdCrLfAtEof, "CR/LF at end-of-file"));
    e->addWidget(layout::CheckBox(t, DlgOptions::IdClearClipboard, "Empty clipboard before copying"));
    columns->addWidget(editing);

    QGroupBox* display = layout::Group(t, 0, "Display");
    QVBoxLayout* d = layout::GroupLayout(display);
    d->addWidget(layout::CheckBox(t, DlgOptions::IdSyntaxHl, "&Syntax highlighting"));
    d->addWidget(layout::CheckBox(t, DlgOptions::IdMarkLines, "&Mark lines with code"));
    d->addWidget(layout::CheckBox(t, DlgOptions::IdWordPane, "Auto word/AutoWatch pane"));
    d->addWidget(layout::CheckBox(t, DlgOptions::IdFullPath, "Full path in window title"));
    auto* numbers = new QFormLayout;
    layout::Row(numbers, "&Tab size:", layout::ComboBox(t, DlgOptions::IdTabSize));
    layout::Row(numbers, "Un&do count:", layout::ComboBox(t, DlgOptions::IdUndoCount));
    d->addLayout(numbers);
    QGroupBox* mixed = layout::Group(t, 0, "Mixed with disassembler mode");
    QVBoxLayout* m = layout::GroupLayout(mixed);
    m->addWidget(layout::RadioButton(t, DlgOptions::IdMixedEachLine, "For each source line"));
    m->addWidget(layout::RadioButton(t, DlgOptions::IdMixedCurrentLine, "For current line only"));
    d->addWidget(mixed);
    columns->addWidget(display);
    top->addLayout(columns);

    auto* lower = new QHBoxLayout;
    QGroupBox* writeUp = layout::Group(t, 0, "Automatic word completion");
    QVBoxLayout* w = layout::GroupLayout(writeUp);
    w->addWidget(layout::CheckBox(t, DlgOptions::IdWriteUp, "&Enable"));
    auto* range = new QFormLayout;
    layout::Row(range, "Scan &range:", layout::ComboBox(t, DlgOptions::IdScanRange));
    w->addLayout(range);
    lower->addWidget(writeUp);
    QGroupBox* autosave = layout::Group(t, 0, "Autosave");
    QVBoxLayout* a = layout::GroupLayout(autosave);
    auto* every = new QHBoxLayout;
    every->addWidget(layout::CheckBox(t, DlgOptions::IdAutosave, "Autosave files each"));
    every->addWidget(layout::ComboBox(t, DlgOptions::IdAutosaveMinutes), 1);
    every->addWidget(layout::Static(t, 0xFFFF, "minutes"));
    a->addLayout(every);
    lower->addWidget(autosave);
    top->addLayout(lower);

    auto* keymap = new QHBoxLayout;
    keymap->addWidget(layout::Button(t, DlgOptions::IdKeymap, "Edit key&map..."));
    keymap->addStretch(1);
    top->addLayout(keymap);
    top->addLayout(layout::ButtonRow(t));
    layout::BuddyLabels(t);
}

// Evaluated in the constructor's initializer list, so that the layout exists by the time the base
// class is given its template id.
uint32_t OptionsTemplateId()
{
    return EnsureDialogLayout(DlgOptions::Template, BuildOptions);
}

// A numeric box: its decimal text, evaluated on OK, with an input history under its own id.
DIComboBox* NumberBox(uint32_t id, uint32_t size, std::string* text)
{
    // With Evaluate the result ends up in the box's number, which CmOk reads for the range checks
    // and the options. The string behind text holds what was typed and is not the option itself.
    return new DIComboBox(static_cast<uint16_t>(id), DIComboBox::Evaluate | DIComboBox::StoreText, size, text, id);
}

} // namespace

// The four strings start as the decimal form of the current options, so a TabSize of 8 appears as
// "8". They are members because the boxes keep pointers to them while the dialog is in use.
DlgOptions::DlgOptions(QWidget* parent)
    : SDialog(OptionsTemplateId(), parent), tabSize_(Format("%u", TabSize)), undoCount_(Format("%u", UndoLimit)),
      scanRange_(Format("%u", WriteUpScanRange)), minutes_(Format("%u", AutosaveMinutes))
{
    // The tab size is at most 31 characters, the undo count and the scan range 63, the minutes 15.
    tabSizeBox_ = NumberBox(IdTabSize, 32, &tabSize_);
    // The boxes are kept in members as well as in the child list, since CmOk needs their numbers,
    // and InRange their ids, after validation.
    undoCountBox_ = NumberBox(IdUndoCount, 64, &undoCount_);
    scanRangeBox_ = NumberBox(IdScanRange, 64, &scanRange_);
    minutesBox_ = NumberBox(IdAutosaveMinutes, 16, &minutes_);
    SetChildren(new SSChildren{
        new DICheckBox(&AutoIndent, IdAutoIndent),
        new DICheckBox(&BackspaceUnindents, IdBackspaceUnindents),
        new DICheckBox(&KeepTrailingBlanks, IdKeepTrailing),
        new DICheckBox(&VerticalBlocks, IdVerticalBlocks),
        new DICheckBox(&PersistentBlocks, IdPersistentBlocks),
        new DICheckBox(&CreateBAK, IdCreateBak),
        new DICheckBox(&HorizontalCursor, IdHorizontalCursor),
        new DICheckBox(&CrLfAtEOF, IdCrLfAtEof),
        new DICheckBox(&SyntaxHl, IdSyntaxHl),
        new DICheckBox(&MarkLinesWithCode, IdMarkLines),
        new DICheckBox(&AutoWatchPane, IdWordPane),
        new DICheckBox(&FullPathInTitle, IdFullPath),
        tabSizeBox_,
        undoCountBox_,
        new DICheckBox(&WriteUpOn, IdWriteUp),
        scanRangeBox_,
        new DIRadioButtons(&MixedModeType, {IdMixedEachLine, IdMixedCurrentLine}),
        new DICheckBox(&ClearClipboard, IdClearClipboard),
        new DICheckBox(&AutosaveOn, IdAutosave),
        minutesBox_,
    });
    AddBitmapButton(IdKeymap, KeymapBitmap);
}

void DlgOptions::SetupWindow()
{
    SDialog::SetupWindow();
    // There is no disassembler in this edition.
    DisableItems({IdMixedEachLine, IdMixedCurrentLine});
}

bool DlgOptions::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IdKeymap) {
        DlgKeymap keymap(this);
        // The key map dialog runs on top of this one and its result is not used: this dialog stays
        // open with its own entries untouched.
        keymap.Execute();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

bool DlgOptions::InRange(const DIComboBox* box, uint32_t low, uint32_t high, uint32_t messageId)
{
    // Both limits are inclusive, so a tab size of 32 passes and 33 is refused. On refusal the
    // message comes first and then the focus moves to the box in question, ready for correction.
    if (box->number >= low && box->number <= high)
        return true;
    ErrorMsg(messageId);
    FocusItem(box->id);
    return false;
}

void DlgOptions::CmOk()
{
    // Must precede the range checks, because the boxes are evaluated during validation and their
    // numbers are not meaningful until then.
    if (!ValidateAll())
        return;
    // The checks stop at the first failure, so the user gets one message at a time: with an undo
    // count of 5 and a tab size of 40, only the undo count is reported. No option has been written
    // yet, so a refused OK changes nothing.
    if (!InRange(undoCountBox_, 10, 10000, MsgUndoCount) || !InRange(scanRangeBox_, 1, 65535, MsgScanRange) ||
        !InRange(tabSizeBox_, 1, 32, MsgInvalidTabSize))
        return;
    // The minutes have no range message; 0 is quietly raised to 1, and larger values are taken as
    // they are.
    AutosaveMinutes = std::max<uint32_t>(minutesBox_->number, 1);
    UndoLimit = undoCountBox_->number;
    WriteUpScanRange = scanRangeBox_->number;
    TabSize = tabSizeBox_->number;
    // Writes the options bound to check boxes and radio buttons. It has to run before the captions
    // are updated below, because FullPathInTitle gets its new value here.
    StoreAll();
    done(IDOK);
    // "Full path in window title" shows at once.
    for (PWindow* pane : ListedPanes())
        if (auto* editor = dynamic_cast<EditorWindow*>(pane))
            editor->UpdateCaption();
}

// Returns true when OK was accepted and false on cancel, in which case the running autosave timing
// is left alone.
bool CmEditorOptions()
{
    DlgOptions dialog;
    if (dialog.Execute() != IDOK)
        return false;
    // By now AutosaveOn and AutosaveMinutes both hold their new values, so each open editor
    // restarts with the new settings. Panes that are not editor windows fail the cast and are
    // skipped.
    for (PWindow* pane : ListedPanes())
        if (auto* editor = dynamic_cast<EditorWindow*>(pane))
            editor->RestartAutosave();
    return true;
}
