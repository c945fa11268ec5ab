// The right panes' setup dialog.
#include "editor/DlgWordPane.h"

#include "editor/EditorOptions.h"
#include "editor/EditorRightPane.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lets the user edit the display options of the right panes and the pop-up description flags. The
// layout is built once per template id and the dialog's descriptors then find its controls by id.
// Most options are tied directly to globals, but the three pop-up flags share one word, so the
// constructor unpacks them into bytes and CmOk packs them again after storing. RunRightPaneSetup
// wraps this, and its caller finds the new values in the globals.
void BuildRightPaneSetup(QWidget* t)
{
    using D = DlgRightPaneSetup;
    QVBoxLayout* top = layout::DialogLayout(t, "AutoWatch pane setup");
    QGroupBox* format = layout::Group(t, 0, "Display format");
    const std::pair<uint32_t, const char*> radios[] = {
        {D::IdBinary, "&Binary"}, {D::IdHex, "&Hexadecimal"}, {D::IdDecimal, "&Decimal"}, {D::IdAscii, "&ASCII"}};
    for (const auto& [id, caption] : radios)
        layout::GroupLayout(format)->addWidget(layout::RadioButton(format, id, caption));
    top->addWidget(format);
    QGroupBox* popup = layout::Group(t, 0, "Pop-up description");
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, D::IdEnabled, "&Enabled"));
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, D::IdLayout, "Display bit &layout"));
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, D::IdBitDescriptions, "Display bit de&scriptions"));
    top->addWidget(popup);
    top->addWidget(layout::CheckBox(t, D::IdNoFunctions, "&No functions, typedefs and untyped objects"));
    top->addWidget(layout::CheckBox(t, D::IdAddSfrs, "&Write-up: add SFR and bit names"));
    top->addLayout(layout::ButtonRow(t));
}

uint32_t RightPaneSetupTemplate()
{
    return EnsureBilingualDialogLayout(DlgRightPaneSetup::Template, BuildRightPaneSetup);
}

} // namespace

// A check box descriptor needs a variable of its own, hence one byte per bit. Example: flags of 5
// give enabled 1, layout 0 and descriptions 1.
DlgRightPaneSetup::DlgRightPaneSetup(QWidget* parent)
    : SDialog(RightPaneSetupTemplate(), parent), enabled_(PUD_Flags_Edit & 1 ? 1 : 0),
      layout_(PUD_Flags_Edit & 2 ? 1 : 0), descriptions_(PUD_Flags_Edit & 4 ? 1 : 0)
{
    // The order of the radio ids decides which value of ERPFormat each one stands for, so
    // reordering them changes the meaning of a stored format.
    SetChildren(new SSChildren{new DIRadioButtons(&ERPFormat, {IdBinary, IdHex, IdDecimal, IdAscii}),
                               new DICheckBox(&enabled_, IdEnabled), new DICheckBox(&layout_, IdLayout),
                               new DICheckBox(&descriptions_, IdBitDescriptions),
                               new DICheckBox(&ERPNoFunctions, IdNoFunctions), new DICheckBox(&ERPAddSFRs, IdAddSfrs)});
    // Bit descriptions depend on both other boxes, and the layout on "Enabled" alone.
    AddDependency(IdEnabled, 0, {IdLayout, IdBitDescriptions});
    AddDependency(IdLayout, 0, {IdBitDescriptions});
}

void DlgRightPaneSetup::SetupWindow()
{
    SDialog::SetupWindow();
    // A word pane shows no values: their format and filter are not its matter.
    if (!LastRightPaneIsSourcePane)
        DisableItems({IdBinary, IdHex, IdDecimal, IdAscii, IdNoFunctions});
}

void DlgRightPaneSetup::CmOk()
{
    if (!ValidateAll())
        return;
    // StoreAll fills the three bytes from the check boxes, so it has to run before the flags are
    // packed from them.
    StoreAll();
    // Only the low three bits are replaced. Example: flags of 13 with just "Enabled" ticked become
    // 8 | 1 = 9, keeping bit 8.
    PUD_Flags_Edit = (PUD_Flags_Edit & ~7u) | (enabled_ ? 1u : 0u) | (layout_ ? 2u : 0u) | (descriptions_ ? 4u : 0u);
    SDialog::CmOk();
}

bool RunRightPaneSetup(QWidget* parent)
{
    DlgRightPaneSetup dialog(parent);
    return dialog.Execute() == IDOK;
}
