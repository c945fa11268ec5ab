// The condensed-mode setup dialog.
#include "editor/DlgCondensed.h"

#include "common/Format.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/messages/DoMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The column text is at most 63 characters.
constexpr uint32_t ColumnTextSize = 64;
constexpr uint32_t MsgInvalidNumber = 5089;

void BuildCondensed(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Condensed mode setup");
    QGroupBox* byString = layout::Group(t, 0, "Show lines");
    QVBoxLayout* s = layout::GroupLayout(byString);
    s->addWidget(layout::RadioButton(t, DlgCondensed::IdByString, "Containing &string:"));
    s->addWidget(layout::ComboBox(t, DlgCondensed::IdString));
    auto* options = new QHBoxLayout;
    options->addWidget(layout::CheckBox(t, DlgCondensed::IdCase, "C&ase sensitive"));
    options->addWidget(layout::CheckBox(t, DlgCondensed::IdRegular, "&Regular expressions"));
    options->addWidget(layout::CheckBox(t, DlgCondensed::IdWords, "&Whole words only"));
    s->addLayout(options);
    s->addWidget(layout::RadioButton(t, DlgCondensed::IdByColumn, "Where first non-blank &column is..."));
    auto* conditions = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(layout::RadioButton(t, DlgCondensed::IdEqual, "&equal to..."));
    left->addWidget(layout::RadioButton(t, DlgCondensed::IdNotEqual, "&not equal to..."));
    left->addWidget(layout::RadioButton(t, DlgCondensed::IdLess, "&less than..."));
    left->addWidget(layout::RadioButton(t, DlgCondensed::IdGreater, "&greater than..."));
    conditions->addLayout(left);
    conditions->addWidget(layout::ComboBox(t, DlgCondensed::IdColumn), 1, Qt::AlignTop);
    s->addLayout(conditions);
    top->addWidget(byString);
    top->addLayout(layout::ButtonRow(t));
}

// Called from the constructor's initializer list, so the layout is registered before the SDialog
// base receives the template id.
uint32_t CondensedTemplateId()
{
    return EnsureDialogLayout(DlgCondensed::Template, BuildCondensed);
}

} // namespace

// Most controls are bound straight to the option variables. The column goes through the text
// column_ instead, because the box may hold an expression that CmOk evaluates. The ids in both
// radio lists stand in the order of the matching enums in CondensedFilter.h, so position 0 is
// CondensedByString or ColumnEqual.
DlgCondensed::DlgCondensed(QWidget* parent)
    : SDialog(CondensedTemplateId(), parent), column_(Format("%u", CndnsColumn))
{
    // The column is evaluated by OK itself; a disabled string box is not checked.
    SetChildren(new SSChildren{
        new DIRadioButtons(&CndnsType, {IdByString, IdByColumn}),
        new DIComboBox(IdString, DIComboBox::StoreText | DIComboBox::NoCheckDisabled, sizeof CndnsString,
                       CndnsString, IdString),
        new DICheckBox(&CndnsCaseSens, IdCase),
        new DICheckBox(&CndnsRegExprs, IdRegular),
        new DICheckBox(&CndnsWholeWords, IdWords),
        new DIRadioButtons(&CndnsColCond, {IdEqual, IdNotEqual, IdLess, IdGreater}),
        new DIComboBox(IdColumn, DIComboBox::AllowEmpty | DIComboBox::StoreText, ColumnTextSize, &column_, IdColumn),
    });
}

void DlgCondensed::SetupWindow()
{
    SDialog::SetupWindow();
    // FollowKind reads the state of the radio buttons, so it has to come after the base class has
    // set up the controls.
    FollowKind();
}

void DlgCondensed::FollowKind()
{
    // One test drives both groups with opposite values, so the two are never enabled together. If
    // neither kind is checked, the string controls are the enabled ones.
    const bool byColumn = IsItemChecked(IdByColumn) == 1;
    for (uint32_t id : {IdEqual, IdNotEqual, IdLess, IdGreater, IdColumn})
        EnableItem(id, byColumn);
    for (uint32_t id : {IdCase, IdRegular, IdWords, IdString})
        EnableItem(id, !byColumn);
}

bool DlgCondensed::Find(uint32_t id, uint32_t notifyCode)
{
    // Only the two kind buttons change what is enabled; clicks on the four conditions go on to the
    // base class.
    if (notifyCode == BN_CLICKED && (id == IdByString || id == IdByColumn)) {
        FollowKind();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

void DlgCondensed::CmOk()
{
    const bool byColumn = IsItemChecked(IdByColumn) == 1;
    // Starts from the current option, so that when lines are chosen by string the assignment at
    // the end writes back the same number and a disabled column box has no effect.
    uint32_t column = CndnsColumn;
    if (byColumn) {
        // Whatever the evaluator finds wrong, the column is reported as not a number.
        column = DialogEvalInteger(GetComboText(IdColumn).c_str(), 1);
        // The failure state is asked for directly after the evaluation it belongs to. This happens
        // before anything is stored, so a bad column leaves the options as they were and the
        // dialog open.
        if (DialogEvalFailed()) {
            ErrorMsg(MsgInvalidNumber);
            FocusItem(IdColumn);
            return;
        }
    }
    if (!ValidateAll())
        return;
    StoreAll();
    // StoreAll puts the column's text into column_, not into the option, so the evaluated number
    // is assigned separately, once all checks have passed.
    CndnsColumn = column;
    done(IDOK);
}

void CmCondensedSetup(EditorDocument& doc, QWidget* owner)
{
    // Done before the dialog opens, so cancelling leaves the document out of condensed mode even
    // if it was in it before.
    doc.LeaveCondensedMode();
    DlgCondensed dialog(owner);
    if (dialog.Execute() != IDOK)
        return;
    // Entered after OK has stored the options, because a CondensedFilter made from the options
    // takes them as they are at that moment.
    doc.CmCondensedMode();
}
