// The Buffers and Buffer Setup dialogs.
#include "programmer/program/DlgBuffers.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/program/BufferSetup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Up to 64 characters: the box's limit counts the terminating zero.
constexpr uint32_t kNameLimit = 65;
// The list's text buffer holds 260 characters with the terminating zero.
constexpr size_t kDescriptionMax = 259;

// Does nothing when no refresh hook is installed.
void RedrawAllWindows()
{
    if (FrameHooks().refreshWindows)
        FrameHooks().refreshWindows(true);
}

// Null for a buffer without sub-levels, which the callers must test. The buffer keeps ownership.
SubLevel* FirstSubLevel(Buffer& buffer)
{
    return buffer.subLevels.empty() ? nullptr : buffer.subLevels[0].get();
}

// The name above the two groups of radio buttons, the button row below.
void BuildEditBuffer(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Buffer Setup");
    top->addWidget(layout::ComboBox(t, DlgEditBuffer::IdName));
    // The caption names the sub-level once the dialog is set up.
    QGroupBox* sizes = layout::Group(t, DlgEditBuffer::IdSizeGroup, "");
    for (const SizeChoice& choice : SizeChoices)
        layout::GroupLayout(sizes)->addWidget(layout::RadioButton(sizes, choice.controlId, choice.caption));
    top->addWidget(sizes);
    QGroupBox* unit = layout::Group(t, 0, "Unit size");
    layout::GroupLayout(unit)->addWidget(
        layout::RadioButton(unit, DlgEditBuffer::IdAutoUnit, "Auto, equal to the unit size of device"));
    layout::GroupLayout(unit)->addWidget(layout::RadioButton(unit, DlgEditBuffer::IdForceByte, "Force byte"));
    top->addWidget(unit);
    top->addLayout(layout::ButtonRow(t));
}

// The list in its group at the left, the buttons in a column at the right.
void BuildBuffers(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Buffers");
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    QGroupBox* group = layout::Group(t, 0, "Buffer &List");
    layout::GroupLayout(group)->addWidget(layout::ListBox(group, DlgBuffers::IdList));
    row->addWidget(group);
    const layout::ButtonDef buttons[] = {{DlgBuffers::IdAdd, "&Add..."}, {DlgBuffers::IdDelete, "&Delete"},
                                         {DlgBuffers::IdEdit, "&Edit..."}, {DlgBuffers::IdView, "View"},
                                         {DlgBuffers::IdDone, "Done"},     {kIdHelp, "&Help"}};
    auto* column = new QVBoxLayout;
    for (const layout::ButtonDef& b : buttons)
        column->addWidget(layout::Button(t, b.id, b.caption));
    column->addStretch();
    row->addLayout(column);
}

// The templates must exist before the dialog base looks them up.
uint32_t EditBufferTemplateId()
{
    EnsureBilingualDialogLayout(DlgEditBuffer::Template, BuildEditBuffer);
    return DlgEditBuffer::Template;
}

// Called in the constructor's base initializer, so the layout is registered before SDialog
// receives the id.
uint32_t BuffersTemplateId()
{
    EnsureBilingualDialogLayout(DlgBuffers::Template, BuildBuffers);
    return DlgBuffers::Template;
}

} // namespace

// Keeps a reference to the buffer, which must outlive the dialog. The buffer is only read here;
// CmOk is the one place that hands it on to be changed, so Cancel has nothing to undo.
DlgEditBuffer::DlgEditBuffer(Buffer& buffer, QWidget* parent)
    : SDialog(EditBufferTemplateId(), parent), buffer_(buffer)
{
    // Radio buttons with no bound variable: none of the sizes is set when none matches.
    for (const SizeChoice& choice : SizeChoices)
        AddRadioButtons({static_cast<uint16_t>(choice.controlId)});
    // These two form one group, while each size button above is a group of its own.
    AddRadioButtons({IdAutoUnit, IdForceByte});
    SubLevel* level = FirstSubLevel(buffer);
    // Without a sub-level, or with a size that equals none of the choices, no size button is
    // checked.
    if (std::optional<size_t> current = level ? CurrentSizeChoice(*level) : std::nullopt)
        CheckItem(SizeChoices[*current].controlId);
    CheckItem(level && level->forceByte ? IdForceByte : IdAutoUnit);
    name_ = std::make_unique<HComboBox>(this, IdName, kNameLimit, buffer.name.c_str(), IdName);
    ComboBoxData names;
    name_->Transfer(names, tdSetData);
}

DlgEditBuffer::~DlgEditBuffer() = default;

QComboBox* DlgEditBuffer::Name() const
{
    return qobject_cast<QComboBox*>(Item(IdName));
}

// Null for an index past the last size choice.
QRadioButton* DlgEditBuffer::SizeButton(size_t i) const
{
    return i < SizeChoices.size() ? qobject_cast<QRadioButton*>(Item(SizeChoices[i].controlId)) : nullptr;
}

QRadioButton* DlgEditBuffer::ForceByte() const
{
    return qobject_cast<QRadioButton*>(Item(IdForceByte));
}

// Without a sub-level the group caption gets an empty name and every size button is disabled.
void DlgEditBuffer::SetupWindow()
{
    SDialog::SetupWindow();
    SubLevel* level = FirstSubLevel(buffer_);
    SetItemText(IdSizeGroup, PickLangText("Size for sub-level '%s'"), level ? level->name : std::string());
    // A size below the area's physical size cannot hold the device.
    for (size_t i = 0; i < SizeChoices.size(); ++i)
        EnableItem(SizeChoices[i].controlId, level && SizeChoiceAllowed(*level, i));
}

void DlgEditBuffer::CmOk()
{
    // Stays empty when no size button is checked, so the setup is applied without a size choice.
    std::optional<size_t> size;
    for (size_t i = 0; i < SizeChoices.size(); ++i)
        if (IsItemChecked(SizeChoices[i].controlId))
            size = i;
    // The name is read back into its history; an empty one is refused below and is not kept.
    name_->addToHistory = name_->WindowText().empty() ? 0 : 1;
    ComboBoxData names;
    name_->Transfer(names, tdGetData);
    // Must follow the transfer, which brings the typed name into name_->text. On refusal the
    // buffer is unchanged and the dialog stays open for another try.
    if (!ApplyBufferSetup(buffer_, name_->text, size, IsItemChecked(IdForceByte) != 0)) {
        FocusItem(IdName);
        return;
    }
    SDialog::CmOk();
    RedrawAllWindows();
}

// The list descriptor is created and handed over before Refresh, which fills its data and puts it
// into the control.
DlgBuffers::DlgBuffers(QWidget* parent) : SDialog(BuffersTemplateId(), parent)
{
    runSetup = [](DlgEditBuffer& d) { return d.Execute() == IDOK; };
    list_ = new DIListBox(IdList);
    SetChildren(new SSChildren{list_});
    Refresh(0);
}

QListWidget* DlgBuffers::List() const
{
    return qobject_cast<QListWidget*>(Item(IdList));
}

QPushButton* DlgBuffers::Button(uint32_t id) const
{
    return qobject_cast<QPushButton*>(Item(id));
}

// Done has its own id, 502, so its click must be led to CmOk here. Clicks not listed, such as
// Help, and other notifications go to the base.
bool DlgBuffers::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED) {
        switch (id) {
        case IdAdd: CmAdd(); return true;
        case IdDelete: CmDelete(); return true;
        case IdEdit: CmEdit(); return true;
        case IdView: CmView(); return true;
        case IdDone: CmOk(); return true;
        default: break;
        }
    }
    return SDialog::Find(id, notifyCode);
}

// GetData comes first because the user may have moved the selection since the data was last
// filled.
int DlgBuffers::Selected()
{
    list_->GetData();
    return list_->data.GetSelIndex();
}

// Rebuilds the lines from BufferList so that row i is buffer i; delete, edit and view use the row
// as the buffer index. An index outside the list selects nothing.
void DlgBuffers::Refresh(int selected)
{
    auto& buffers = BufferList();
    ListBoxData& data = list_->data;
    data.Clear();
    for (size_t i = 0; i < buffers.size(); ++i)
        data.AddString(buffers[i]->GetDescription().substr(0, kDescriptionMax), static_cast<int>(i) == selected);
    list_->PutData();
    bool any = !buffers.empty();
    // Matches the rule that the last buffer stays: with two buffers Delete is enabled, and after
    // one deletion it is not.
    EnableItem(IdDelete, buffers.size() > 1);
    EnableItem(IdEdit, any);
    EnableItem(IdView, any);
    EnableItem(IdDone, any);
}

void DlgBuffers::CmAdd()
{
    if (!CanAddBuffer())
        return;
    // The new buffer belongs to this function until it is accepted, so either return below frees
    // it. It is declared before the setup dialog, which refers to it and is therefore destroyed
    // first.
    auto buffer = std::make_unique<Buffer>(NewBufferName());
    DlgEditBuffer setup(*buffer, this);
    if (!runSetup(setup))
        return;
    // Asked after the setup dialog has closed, because an operation may have started while it was
    // open.
    if (!BufferListChangeAllowed())
        return;
    // Only ownership moves; the buffer stays at its address, so the setup dialog's reference
    // remains valid until the function ends.
    BufferList().push_back(std::move(buffer));
    NotifyBuffersChanged();
    // The new buffer is the last row: with three buffers now in the list, row 2 is selected.
    Refresh(static_cast<int>(BufferList().size()) - 1);
}

// A negative row means no selection. When DeleteBuffer refuses, the list and its selection stay as
// they are.
void DlgBuffers::CmDelete()
{
    int row = Selected();
    if (row < 0 || !DeleteBuffer(static_cast<size_t>(row)))
        return;
    // The Program window shows the list again and never keeps the deleted buffer.
    NotifyBuffersChanged();
    Refresh(0);
    RedrawAllWindows();
}

// The setup dialog works on the listed buffer itself, so there is nothing to copy back. Its result
// is ignored: after Cancel the same lines are simply shown again, with the same row selected.
void DlgBuffers::CmEdit()
{
    int row = Selected();
    auto& buffers = BufferList();
    if (row < 0 || static_cast<size_t>(row) >= buffers.size())
        return;
    DlgEditBuffer setup(*buffers[static_cast<size_t>(row)], this);
    runSetup(setup);
    NotifyBuffersChanged();
    Refresh(row);
}

void DlgBuffers::CmView()
{
    int row = Selected();
    // The row is passed on times four, so row 2 gives 8. Without a selection nothing is opened.
    if (row >= 0)
        ShowBufferDumpWindow(static_cast<uint16_t>(row * 4));
}

void DlgBuffers::CmOk()
{
    // Refresh already disables Done for an empty list; this test also covers calls that do not
    // come from that button.
    if (BufferList().empty()) {
        DoMessage("m", 5186u);
        return;
    }
    SDialog::CmOk();
}

// Changes go into the buffer list while the dialog is open, so its result is not needed and the
// windows are redrawn however it was closed.
void CmBuffers()
{
    DlgBuffers dialog(GetDialogParent());
    dialog.Execute();
    RedrawAllWindows();
}
