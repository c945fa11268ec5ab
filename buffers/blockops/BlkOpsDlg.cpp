// The block-operations dialog and the two report dialogs of the search and the compare.
#include "buffers/blockops/BlkOpsDlg.h"

#include "buffers/dialogs/FileDialogSupport.h"

#include "common/Format.h"
#include "frame/ActiveWindows.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/HComboBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kFieldSize = 129;  // 128 characters
constexpr uint32_t kSearchSize = 513; // 512 characters
constexpr uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR

// ORDER BLOCKOP
constexpr const char* kOpCaptions[9] = {"&Fill with value:", "&Search for data:", "&Copy",
                                        "Com&pare",          "&Invert",           "Calculate checksu&m",
                                        "&AND with value:",  "&OR with value:",   "&XOR with value:"};
// The value field beside an operation button, 0 for none.
constexpr uint16_t kValueIds[9] = {20882, 20650, 0, 0, 0, 0, 21235, 21236, 21237};

// Builds the two lists that Source and Destination have in common. The caller adds its own address
// rows below them through GroupLayout, so the lists come first in both groups.
QGroupBox* SpaceGroup(QWidget* t, const char* caption, uint32_t bufferId, const char* bufferCaption,
                      uint32_t levelId, const char* levelCaption)
{
    QGroupBox* group = layout::Group(t, 0, caption);
    auto* form = new QFormLayout;
    layout::Row(form, bufferCaption, layout::ListBox(group, bufferId));
    layout::Row(form, levelCaption, layout::ListBox(group, levelId));
    layout::GroupLayout(group)->addLayout(form);
    return group;
}

// The control ids given here must match those the BlkOpsDlg constructor hands to its DIListBox,
// DIComboBox and DICheckBox items, since the ids are what tie an item to its control.
void BuildBlockOps(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Operations with memory block");
    auto* spaces = new QHBoxLayout;
    QGroupBox* source = SpaceGroup(t, "Source", BlkOpsDlg::IdSourceBuffer, "&Buffer:", BlkOpsDlg::IdSourceLevel,
                                   "Sub-&level:");
    auto* sourceForm = new QFormLayout;
    layout::Row(sourceForm, "S&tart address:", layout::ComboBox(source, BlkOpsDlg::IdStart));
    layout::Row(sourceForm, "&End address:", layout::ComboBox(source, BlkOpsDlg::IdEnd));
    layout::GroupLayout(source)->addLayout(sourceForm);
    layout::GroupLayout(source)->addWidget(layout::Button(source, BlkOpsDlg::IdFullRange, "Full &range"));
    spaces->addWidget(source);
    QGroupBox* dest = SpaceGroup(t, "Destination", BlkOpsDlg::IdDestBuffer, "B&uffer:", BlkOpsDlg::IdDestLevel,
                                 "Sub-le&vel:");
    auto* destForm = new QFormLayout;
    layout::Row(destForm, "Start a&ddress:", layout::ComboBox(dest, BlkOpsDlg::IdDestStart));
    layout::GroupLayout(dest)->addLayout(destForm);
    spaces->addWidget(dest);
    top->addLayout(spaces);

    QGroupBox* ops = layout::Group(t, 0, "Operation");
    auto* grid = new QGridLayout;
    // The row number is the operation number: kOpIds, kOpCaptions and kValueIds are parallel
    // tables and must change together. Row 6, for example, takes the "&AND with value:" button and
    // value field 21235.
    for (int i = 0; i < 9; ++i) {
        grid->addWidget(layout::RadioButton(ops, BlkOpsDlg::kOpIds[i], kOpCaptions[i]), i, 0);
        if (kValueIds[i])
            grid->addWidget(layout::ComboBox(ops, kValueIds[i]), i, 1);
    }
    // Both check boxes belong to Checksum and stand on its row.
    auto* checksum = new QHBoxLayout;
    checksum->addWidget(layout::CheckBox(ops, BlkOpsDlg::IdNegate, "&Negate result"));
    checksum->addWidget(layout::CheckBox(ops, BlkOpsDlg::IdWriteToDest, "&Write result to destination"));
    // Column 1 of this row is free because kValueIds holds 0 for the checksum.
    grid->addLayout(checksum, OpChecksum, 1);
    layout::GroupLayout(ops)->addLayout(grid);
    top->addWidget(ops);
    top->addLayout(layout::ButtonRow(t));
}

// Shared by both report dialogs. The text control is created empty under DlgDataFound::IdText, and
// each dialog's SetupWindow fills it, so DlgDataMismatch has to address the same id. OK means go
// on; Cancel, captioned Exit, ends the run.
void BuildReport(QWidget* t, const char* caption, const char* okCaption)
{
    QVBoxLayout* top = layout::DialogLayout(t, caption);
    top->addWidget(layout::Static(t, DlgDataFound::IdText, ""));
    top->addLayout(layout::ButtonRow(t, {{kIdOk, okCaption}, {kIdCancel, "&Exit"}, {kIdHelp, "&Help"}}));
}

// Called in the constructor's initializer list, so that the layout is registered before SDialog is
// built from its id.
uint32_t BlockOpsTemplateId()
{
    return EnsureBilingualDialogLayout(BlkOpsDlg::Template, BuildBlockOps);
}

} // namespace

// The source starts at the sub-level of viewId, while the destination starts at the one kept in
// BlockOpDestBuffer and BlockOpDestSubLevel from an earlier use.
BlkOpsDlg::BlkOpsDlg(uint16_t viewId, BlockOpHost host, QWidget* parent)
    : SDialog(BlockOpsTemplateId(), parent), viewId_(viewId), host_(std::move(host))
{
    const uint16_t sourceBuffer = BufferIndexOf(viewId);
    const uint16_t sourceLevel = SubLevelIndexOf(viewId);
    auto& buffers = BufferList();
    // The kept index may point past the present list: with two buffers an index of 2 fails the
    // test and the source buffer takes its place.
    if (BlockOpDestBuffer >= buffers.size())
        BlockOpDestBuffer = sourceBuffer;
    // The bound is tested again because the source index may itself lie outside the list, as when
    // there are no buffers. The level count is then 0, which makes the next test replace the level
    // whatever it was.
    const size_t destLevels = BlockOpDestBuffer < buffers.size() ? buffers[BlockOpDestBuffer]->subLevels.size() : 0;
    if (BlockOpDestSubLevel >= destLevels)
        BlockOpDestSubLevel = sourceLevel;

    sourceBuffer_ = new DIListBox(IdSourceBuffer);
    sourceLevel_ = new DIListBox(IdSourceLevel);
    destBuffer_ = new DIListBox(IdDestBuffer);
    destLevel_ = new DIListBox(IdDestLevel);
    FillBufferList(sourceBuffer_->data, sourceBuffer);
    FillSubLevelList(sourceLevel_->data, sourceBuffer, sourceLevel);
    FillBufferList(destBuffer_->data, BlockOpDestBuffer);
    FillSubLevelList(destLevel_->data, BlockOpDestBuffer, BlockOpDestSubLevel);
    const uint16_t evaluate = DIComboBox::Evaluate | DIComboBox::StoreText;
    startBox_ = new DIComboBox(IdStart, evaluate, kFieldSize, &start_, IdStart);
    endBox_ = new DIComboBox(IdEnd, evaluate, kFieldSize, &end_, IdEnd);
    destStartBox_ = new DIComboBox(IdDestStart, evaluate, kFieldSize, &destStart_, IdDestStart);
    // Fill and Search keep their text as typed, while AND, OR and XOR are evaluated to a number.
    // CmOk relies on this order: 0 fill, 1 search, then 2 to 4 for the three logical operations.
    valueBoxes_[0] = new DIComboBox(IdFillValue, DIComboBox::StoreText, kFieldSize, &fill_, IdFillValue);
    valueBoxes_[1] = new DIComboBox(IdSearchValue, DIComboBox::StoreText, kSearchSize, &search_, IdSearchValue);
    valueBoxes_[2] = new DIComboBox(IdAndValue, evaluate, kFieldSize, &andValue_, IdAndValue);
    valueBoxes_[3] = new DIComboBox(IdOrValue, evaluate, kFieldSize, &orValue_, IdOrValue);
    valueBoxes_[4] = new DIComboBox(IdXorValue, evaluate, kFieldSize, &xorValue_, IdXorValue);
    // The dialog keeps its own pointers to the boxes in this list, because CmOk changes their
    // flags and reads their numbers on each press.
    SetChildren(new SSChildren{
        sourceBuffer_, sourceLevel_, startBox_, endBox_, destBuffer_, destLevel_, destStartBox_,
        new DIRadioButtons(&BlockOpType, {kOpIds[0], kOpIds[1], kOpIds[2], kOpIds[3], kOpIds[4], kOpIds[5],
                                          kOpIds[6], kOpIds[7], kOpIds[8]}),
        new DICheckBox(&NegateCheckSum, IdNegate), new DICheckBox(&WriteCsmToDest, IdWriteToDest), valueBoxes_[0],
        valueBoxes_[1], valueBoxes_[2], valueBoxes_[3], valueBoxes_[4]});
    // The fields start with the newest texts of their histories.
    for (DIComboBox* box : {startBox_, endBox_, destStartBox_, valueBoxes_[0], valueBoxes_[1], valueBoxes_[2],
                            valueBoxes_[3], valueBoxes_[4]})
        if (HComboBox* combo = box->Combo())
            combo->initialText.reset();
}

void BlkOpsDlg::SetupWindow()
{
    // The base goes first: UpdateControls reads the radio buttons, which must already exist and
    // show the stored choice.
    SDialog::SetupWindow();
    UpdateControls();
}

// Asks the buttons themselves, so the answer is right between a click and StoreAll. The index
// found in kOpIds is the operation number.
uint8_t BlkOpsDlg::CheckedOp() const
{
    for (uint8_t i = 0; i < 9; ++i)
        if (IsItemChecked(kOpIds[i]))
            return i;
    // With no button checked the operation counts as number 0, Fill.
    return 0;
}

// The value fields are left enabled for every operation; CmOk makes the ones not in use optional
// instead.
void BlkOpsDlg::UpdateControls()
{
    const uint8_t op = CheckedOp();
    const bool dest = OpUsesDestination(op);
    EnableItem(IdDestBuffer, dest);
    EnableItem(IdDestLevel, dest);
    EnableItem(IdDestStart, dest);
    EnableItem(IdWriteToDest, op == OpChecksum);
    EnableItem(IdNegate, op == OpChecksum);
}

void BlkOpsDlg::CmFullRange()
{
    Chip* chip = TheChip();
    const uint32_t last = chip ? chip->GetLastAddress(viewId_) : 0;
    if (HComboBox* start = GetComboBox(IdStart))
        start->SetWindowText("0");
    // The text is evaluated like typed input. The leading zero keeps a digit in front when the
    // first hex digit is a letter: 0xFFFF gives "0FFFFH". Without a chip the last address is 0 and
    // the text "00H".
    if (HComboBox* end = GetComboBox(IdEnd))
        end->SetWindowText(Format("0%lXH", last));
}

bool BlkOpsDlg::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED) {
        if (id == IdFullRange) {
            CmFullRange();
            return true;
        }
        // A click on an operation button changes which fields apply, so the enabling is redone at
        // once.
        for (uint16_t op : kOpIds)
            if (id == op) {
                UpdateControls();
                return true;
            }
    }
    return SDialog::Find(id, notifyCode);
}

// Runs in a fixed order: set the flags, validate, store, build the request, check it, close, run.
// A failure on the way returns with the dialog still open and no operation started.
void BlkOpsDlg::CmOk()
{
    // What this press requires: the destination start and the chosen operation's value only.
    const uint8_t op = CheckedOp();
    const uint16_t evaluate = DIComboBox::Evaluate | DIComboBox::StoreText;
    // A field that the operation does not use may stay empty, but its text is still stored.
    const uint16_t unused = DIComboBox::AllowEmpty | DIComboBox::StoreText;
    destStartBox_->flags = OpUsesDestination(op) ? evaluate : unused;
    // All five are reset first, because a refused press leaves its flags behind and the user may
    // have picked another operation since.
    for (int i = 0; i < 5; ++i)
        valueBoxes_[i]->flags = unused;
    // Fill and Search index valueBoxes_ directly. The logical operations start at slot 2, so XOR,
    // two after AND, gives 2 + 2 = slot 4.
    if (op == OpFill || op == OpSearch)
        valueBoxes_[op]->flags = DIComboBox::StoreText;
    else if (op >= OpAnd)
        valueBoxes_[op - OpAnd + 2]->flags = evaluate;
    if (!ValidateAll())
        return;
    // Must come before the request is built, which reads fill_, search_ and the boxes' numbers.
    StoreAll();

    BlockOpRequest r;
    r.op = op;
    const uint16_t sourceBuffer = SelectedIndex(sourceBuffer_), sourceLevel = SelectedIndex(sourceLevel_);
    if (OpUsesDestination(op)) {
        BlockOpDestBuffer = SelectedIndex(destBuffer_);
        BlockOpDestSubLevel = SelectedIndex(destLevel_);
    } else {
        // An operation without a destination gets the source as its destination, so destId equals
        // sourceId. The globals take it too, and the next dialog opens with that choice.
        BlockOpDestBuffer = sourceBuffer;
        BlockOpDestSubLevel = sourceLevel;
    }
    r.sourceId = MakeBufferId(sourceBuffer, sourceLevel);
    r.destId = MakeBufferId(BlockOpDestBuffer, BlockOpDestSubLevel);
    r.start = startBox_->number;
    r.end = endBox_->number;
    r.destStart = OpUsesDestination(op) ? destStartBox_->number : 0;
    if (op == OpFill)
        r.valueText = fill_;
    else if (op == OpSearch)
        r.valueText = search_;
    else if (op >= OpAnd)
        r.operand = valueBoxes_[op - OpAnd + 2]->number;
    // The request check covers what single fields cannot show. It names the field at fault, which
    // gets the focus for correction.
    switch (CheckBlockOpRequest(r)) {
    case BlockOpField::Start: FocusItem(IdStart); return;
    case BlockOpField::End: FocusItem(IdEnd); return;
    case BlockOpField::DestStart: FocusItem(IdDestStart); return;
    case BlockOpField::None: break;
    }
    SDialog::CmOk();
    // The base may still refuse to close; only an accepted dialog goes on to run the operation.
    if (result() != IDOK)
        return;
    lastRequest = r;
    RunBlockOperation(r, host_);
}

// Execute answers IDOK for "Find next"; the address is turned into text only in SetupWindow.
DlgDataFound::DlgDataFound(uint32_t address, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, [](QWidget* t) { BuildReport(t, "Search for data", "Find &next"); }),
              parent),
      address(address)
{
}

void DlgDataFound::SetupWindow()
{
    SDialog::SetupWindow();
    SetItemTextPlain(IdText, DataFoundText(address));
    SetItemColor(IdText, kBlue);
}

// The text is made here, so the dialog keeps no reference to m after construction.
DlgDataMismatch::DlgDataMismatch(const BlockMismatch& m, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template,
                                          [](QWidget* t) { BuildReport(t, "Compare areas of memory", "&Continue comparing"); }),
              parent),
      text(DataMismatchText(m))
{
}

void DlgDataMismatch::SetupWindow()
{
    SDialog::SetupWindow();
    SetItemTextPlain(IdText, text);
    SetItemColor(IdText, kBlue);
}

// Connects the block operations to the screen: the caller supplies how a hit is shown, and the two
// questions are asked by modal dialogs.
BlockOpHost DialogBlockOpHost(std::function<void(uint16_t, uint32_t)> showHit)
{
    BlockOpHost host;
    host.showHit = std::move(showHit);
    // Each hit gets a new dialog, with the parent looked up at that moment. Any ending other than
    // OK answers false, which stops the search.
    host.findNext = [](uint32_t address) {
        DlgDataFound d(address, GetDialogParent());
        return d.Execute() == IDOK;
    };
    // The same rule holds for the compare: only "Continue comparing" answers true.
    host.continueComparing = [](const BlockMismatch& m) {
        DlgDataMismatch d(m, GetDialogParent());
        return d.Execute() == IDOK;
    };
    return host;
}
