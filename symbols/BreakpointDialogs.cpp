// The breakpoint dialogs.
#include "symbols/BreakpointDialogs.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/PromptBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/main/ApWindow.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/QtText.h"
#include "programmer/Chip.h"
#include "symbols/DebugTables.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr uint32_t kMsgNoFunctions = 6536;
constexpr uint32_t kDataBreakpointsTitle = 5316;
// The log file's name when the field is left empty, and the field's text for a container
// without one.
constexpr const char* kDefaultLogFile = "breaks.log";
constexpr const char* kLogFileField = "break.log";
constexpr uint32_t kLogFileSize = 260;
constexpr uint32_t kAddressSize = 256;
constexpr uint32_t kLogStringSize = 256;

// Gives nullptr when the control is missing or is not a list, so callers test the result.
QListWidget* ListOf(const SDialog* dialog, uint32_t id)
{
    return qobject_cast<QListWidget*>(dialog->Item(id));
}

// The list at the left with a column of buttons at its right.
void AddListWithButtons(QWidget* t, QVBoxLayout* top, uint32_t listId, std::initializer_list<layout::ButtonDef> buttons)
{
    auto* row = new QHBoxLayout;
    QListWidget* list = layout::ListBox(t, listId);
    list->setMinimumWidth(380);
    row->addWidget(list, 1);
    auto* column = new QVBoxLayout;
    // The buttons appear from top to bottom in the order of the initializer list; the stretch
    // after them keeps them together at the top.
    for (const layout::ButtonDef& b : buttons)
        column->addWidget(layout::Button(t, b.id, b.caption));
    column->addStretch();
    row->addLayout(column);
    top->addLayout(row, 1);
}

// The rows of a list, the row select (kept within the list) current.
void FillRows(QListWidget* list, const std::vector<std::string>& rows, int select)
{
    if (!list)
        return;
    // Clearing and refilling would otherwise emit selection signals for rows that are only half
    // rebuilt.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& row : rows)
        list->addItem(ToQ(row));
    // Callers can pass the old row after a deletion: row 2 of three rows, once deleted, clamps to
    // row 1. A select of -1 becomes row 0, and an empty list is skipped because the clamp would
    // have its upper bound below the lower.
    if (list->count())
        list->setCurrentRow(std::clamp(select, 0, list->count() - 1));
}

// The records and their operations, the log file and the button row below.
void BuildBreakList(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Breakpoints");
    AddListWithButtons(t, top, CbrkLst::IdList,
                       {{CbrkLst::IdAdd, "&Add..."},
                        {CbrkLst::IdEdit, "&Edit..."},
                        {CbrkLst::IdDelete, "&Delete"},
                        {CbrkLst::IdDeleteAll, "Delete a&ll"},
                        {CbrkLst::IdEnable, "E&nable"},
                        {CbrkLst::IdEnableAll, "Enable all"},
                        {CbrkLst::IdDisable, "D&isable"},
                        {CbrkLst::IdDisableAll, "Disable all"}});
    auto* form = new QFormLayout;
    layout::Row(form, "Log &file:", layout::ComboBox(t, CbrkLst::IdLogFile));
    top->addLayout(form);
    top->addLayout(layout::ButtonRow(t));
}

// The address, byte count and log expressions; the access, action and state boxes; the group
// that the dialog fills with one button per address space.
void BuildDataBreak(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Data Breakpoint");
    auto* form = new QFormLayout;
    layout::Row(form, "&Address:", layout::ComboBox(t, MbrkDlg::IdAddress));
    layout::Row(form, "&Number of bytes:", layout::ComboBox(t, MbrkDlg::IdBytes));
    layout::Row(form, "Log e&xpressions:", layout::ComboBox(t, MbrkDlg::IdLogString));
    top->addLayout(form);
    auto* boxes = new QHBoxLayout;
    QGroupBox* access = layout::Group(t, 0, "Access");
    layout::GroupLayout(access)->addWidget(layout::CheckBox(access, MbrkDlg::IdRead, "&Read"));
    layout::GroupLayout(access)->addWidget(layout::CheckBox(access, MbrkDlg::IdWrite, "&Write"));
    boxes->addWidget(access);
    QGroupBox* actions = layout::Group(t, 0, "Actions");
    layout::GroupLayout(actions)->addWidget(layout::CheckBox(actions, MbrkDlg::IdLog, "&Log"));
    layout::GroupLayout(actions)->addWidget(layout::CheckBox(actions, MbrkDlg::IdStop, "&Stop"));
    layout::GroupLayout(actions)->addWidget(layout::CheckBox(actions, MbrkDlg::IdDisabled, "&Disabled"));
    boxes->addWidget(actions);
    // Stays empty here because the spaces depend on the chip; the MbrkDlg constructor finds the
    // group by its id and adds the radio buttons.
    boxes->addWidget(layout::Group(t, MbrkDlg::IdSpaces, "Address space"));
    top->addLayout(boxes);
    top->addLayout(layout::ButtonRow(t));
}

void BuildRange(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, " Code Breakpoints Range");
    auto* form = new QFormLayout;
    layout::Row(form, "&Start address:", layout::ComboBox(t, UbrkRange::IdStart));
    layout::Row(form, "&End address:", layout::ComboBox(t, UbrkRange::IdEnd));
    top->addLayout(form);
    top->addLayout(layout::ButtonRow(t));
}

void BuildCodeBreakList(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Code Breakpoints");
    AddListWithButtons(t, top, UbrkList::IdList,
                       {{UbrkList::IdSet, "&Set..."},
                        {UbrkList::IdClear, "&Clear..."},
                        {UbrkList::IdClearSelected, "Clear s&elected"},
                        {UbrkList::IdClearAll, "Clear &all"},
                        {UbrkList::IdSetAt, "Set a&t..."}});
    // No Cancel button: UbrkList::Find applies each change to the shared ranges at once, so
    // closing the dialog has nothing to discard.
    top->addLayout(layout::ButtonRow(t, {{1, "OK"}, {9, "&Help"}}));
}

void BuildSetAt(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Set breakpoints at...");
    top->addWidget(layout::RadioButton(t, DlgSetAt::IdInFile, "Entry points to all functions in the &file:"));
    top->addWidget(layout::ListBox(t, DlgSetAt::IdFiles), 1);
    top->addWidget(layout::RadioButton(t, DlgSetAt::IdInAllFiles, "Entry points to all functions in &all files"));
    top->addLayout(layout::ButtonRow(t));
}

} // namespace

// ---- CbrkLst ------------------------------------------------------------------------------------

CbrkLst::CbrkLst(CplxBreakPoints& list, uint32_t titleId, NewRecord newRecord, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildBreakList), parent), list_(list), titleId_(titleId),
      newRecord_(std::move(newRecord)), logFile_(list.logFile.empty() ? kLogFileField : list.logFile)
{
    // The combo box is tied to the copy logFile_, not to the list's own name, which changes only
    // in CmOk.
    SetChildren(new SSChildren{
        new DIComboBox(IdLogFile, DIComboBox::StoreText | DIComboBox::AllowEmpty, kLogFileSize, &logFile_, IdLogFile)});
}

QListWidget* CbrkLst::List() const
{
    return ListOf(this, IdList);
}

// Callers use the null answer as the end of their loops, so an index past the count stops them. An
// item that is not a CplxBreakPoint also gives null and would end such a loop early.
CplxBreakPoint* CbrkLst::Record(uint32_t i) const
{
    return i < list_.items.count ? dynamic_cast<CplxBreakPoint*>(list_.items.items[i]) : nullptr;
}

// Gives -1 when no row is current or the list control is missing; Find then works without a
// current record.
int CbrkLst::Selected() const
{
    QListWidget* list = List();
    return list ? list->currentRow() : -1;
}

// The same layout serves different kinds of records: the title comes from titleId_ here, and the
// matching records from newRecord_ in Find.
void CbrkLst::SetupWindow()
{
    SDialog::SetupWindow();
    setWindowTitle(ToQ(LoadResString(titleId_)));
    Fill(0);
}

// Rebuilds the rows from the records, so it has to run after each change to keep row numbers equal
// to record indexes. With no records left, the buttons that need one are disabled and Add stays
// usable.
void CbrkLst::Fill(int select)
{
    std::vector<std::string> rows;
    for (uint32_t i = 0; CplxBreakPoint* record = Record(i); ++i)
        rows.push_back(record->Text());
    FillRows(List(), rows, select);
    const bool any = list_.items.count != 0;
    for (uint32_t id : {IdEdit, IdDelete, IdDeleteAll, IdEnable, IdEnableAll, IdDisable, IdDisableAll})
        EnableItem(id, any);
}

// Works directly on the caller's list, so additions, deletions and state changes hold even if the
// dialog is later cancelled; just the log file name waits for CmOk. Notifications other than
// clicks, and ids not handled here, go to the base class.
bool CbrkLst::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    const int row = Selected();
    CplxBreakPoint* current = row >= 0 ? Record(static_cast<uint32_t>(row)) : nullptr;
    switch (id) {
    case IdAdd: {
        // A new record joins the list only when its edit was confirmed.
        std::unique_ptr<CplxBreakPoint> record = newRecord_ ? newRecord_() : nullptr;
        // Until release the unique_ptr owns the record, so a cancelled edit frees it and the list
        // is never touched. Afterwards the new record is the last one, and its row is made
        // current.
        if (record && record->Edit(this, true)) {
            list_.items.Add(record.release());
            Fill(static_cast<int>(list_.items.count) - 1);
        }
        return true;
    }
    case IdEdit:
        if (current && current->Edit(this, false))
            Fill(row);
        return true;
    case IdDelete:
        if (current)
            list_.items.DestroyAt(static_cast<uint32_t>(row));
        // The same row number now names the record that followed the deleted one; if the last was
        // deleted, FillRows clamps to the new last row.
        Fill(row);
        return true;
    case IdDeleteAll:
        list_.items.Flush();
        Fill(0);
        return true;
    case IdEnable:
    case IdDisable:
        if (current) {
            if (id == IdEnable)
                current->Enable();
            else
                current->Disable();
        }
        // The row texts come from the records, so they are rebuilt after the state change while
        // the selection stays where it was.
        Fill(row);
        return true;
    case IdEnableAll:
    case IdDisableAll:
        for (uint32_t i = 0; CplxBreakPoint* record = Record(i); ++i) {
            if (id == IdEnableAll)
                record->Enable();
            else
                record->Disable();
        }
        Fill(row);
        return true;
    default: return SDialog::Find(id, notifyCode);
    }
}

// Returning without the base call keeps the dialog open when a field is not valid. StoreAll must
// run before logFile_ is read, as it brings the text from the control into the member.
void CbrkLst::CmOk()
{
    if (!ValidateAll())
        return;
    StoreAll();
    list_.logFile = logFile_.empty() ? kDefaultLogFile : logFile_;
    SDialog::CmOk();
}

int RunDataBreakpointList(QWidget* parent)
{
    // The dialog edits the shared data breakpoint list itself, not a copy. The lambda is what
    // makes Add create MABreakPoint records.
    CbrkLst dialog(DataBreakPoints(), kDataBreakpointsTitle, [] { return std::make_unique<MABreakPoint>(); },
                   parent);
    return dialog.Execute();
}

// ---- MbrkDlg ------------------------------------------------------------------------------------

bool MABreakPoint::Edit(QWidget* parent, bool isNew)
{
    // The dialog writes to the record only from its CmOk, so a cancelled edit leaves it as it was;
    // CbrkLst uses the answer to decide whether to keep or redraw the record.
    MbrkDlg dialog(*this, isNew, parent);
    return dialog.Execute() == IDOK;
}

// Copies the record's fields into members that the controls are tied to, so typing does not alter
// the record before OK.
MbrkDlg::MbrkDlg(MABreakPoint& record, bool isNew, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildDataBreak), parent), record_(record),
      bytes_(Format("%u", record.NumBytes)), logString_(record.LogString), read_(record.Read != 0),
      write_(record.Write != 0), log_(record.Log != 0), stop_(record.Stop != 0), disabled_(record.Disabled != 0),
      space_(record.AddrSpace)
{
    // A new record shows no address, so the user has to enter one; the other fields start from the
    // record's own values.
    if (!isNew)
        address_ = Format("0x%X", record.Addr);
    // One button for each space of the chip, named as the chip names it.
    std::vector<uint16_t> spaceIds;
    Chip* chip = TheChip();
    // Without a chip there are no buttons, and the group stays empty.
    const uint16_t spaces = chip ? std::min(chip->GetSpaceCount(), kMaxSpaces) : 0;
    if (auto* group = qobject_cast<QGroupBox*>(Item(IdSpaces))) {
        for (uint16_t i = 0; i < spaces; ++i) {
            const char* name = chip->GetSpaceName(i);
            // The ids must be consecutive, because the radio descriptor below is given just the
            // first id and the number of buttons.
            const uint16_t id = static_cast<uint16_t>(IdFirstSpace + i);
            layout::GroupLayout(group)->addWidget(layout::RadioButton(group, id, name ? name : ""));
            spaceIds.push_back(id);
        }
    }
    SetChildren(new SSChildren{
        new DIComboBox(IdAddress, DIComboBox::StoreText, kAddressSize, &address_, IdAddress),
        new DIComboBox(IdBytes, DIComboBox::StoreText | DIComboBox::AllowEmpty, 16, &bytes_, IdBytes),
        new DIComboBox(IdLogString, DIComboBox::StoreText | DIComboBox::AllowEmpty, kLogStringSize, &logString_,
                       IdLogString),
        new DICheckBox(&read_, IdRead),
        new DICheckBox(&write_, IdWrite),
        new DICheckBox(&log_, IdLog),
        new DICheckBox(&stop_, IdStop),
        new DICheckBox(&disabled_, IdDisabled)});
    // The descriptor is added only when buttons exist: front() on an empty vector is undefined.
    // Otherwise space_ keeps the record's address space and goes back unchanged in CmOk.
    if (!spaceIds.empty())
        descriptors->Append({new DIRadioButtons(&space_, spaceIds.front(), static_cast<uint32_t>(spaceIds.size()))});
}

// Passes the field values as entered to ApplyDataBreakFields, which does the checking and fills
// the record. Its answer 0 means accepted; any other value keeps the dialog open.
void MbrkDlg::CmOk()
{
    if (!ValidateAll())
        return;
    StoreAll();
    DataBreakFields fields;
    fields.address = address_;
    fields.numBytes = bytes_;
    fields.logString = logString_;
    fields.read = read_ != 0;
    fields.write = write_ != 0;
    fields.log = log_ != 0;
    fields.stop = stop_ != 0;
    fields.disabled = disabled_ != 0;
    fields.space = space_;
    if (uint32_t refused = ApplyDataBreakFields(fields, record_)) {
        // A refusal normally is the id of the control to correct; 0xFFFF is no control id and
        // sends the focus to the Read box.
        FocusItem(refused == 0xFFFF ? IdRead : refused);
        return;
    }
    SDialog::CmOk();
}

// ---- UbrkRange ----------------------------------------------------------------------------------

UbrkRange::UbrkRange(const char* title, uint16_t space, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildRange), parent), space_(space)
{
    SetChildren(new SSChildren{new DIComboBox(IdStart, DIComboBox::StoreText, 260, &start_, IdStart),
                               new DIComboBox(IdEnd, DIComboBox::StoreText | DIComboBox::AllowEmpty, 260, &end_, IdEnd)});
    // Without a title the one from BuildRange remains; UbrkList passes "Set" or "Clear" to tell
    // its two uses apart.
    if (title)
        setWindowTitle(ToQ(title));
}

// Evaluates both expressions in the dialog's address space and sets low and high only after every
// check has passed, so the caller may read them once Execute has returned IDOK.
void UbrkRange::CmOk()
{
    if (!ValidateAll())
        return;
    StoreAll();
    uint32_t first = Neighbour::EvalAddress(start_.c_str(), static_cast<int16_t>(space_), 0);
    // The flag is shared by all evaluations, so it has to be read before the end address is
    // evaluated.
    if (Neighbour::ExprErrorFlag) {
        FocusItem(IdStart);
        return;
    }
    uint32_t last = first;
    // An end field that is empty or holds just blanks and tabs means a single address: start 0x100
    // gives the range 0x100 to 0x100.
    if (end_.find_first_not_of(" \t") != std::string::npos) {
        last = Neighbour::EvalAddress(end_.c_str(), static_cast<int16_t>(space_), 0);
        if (Neighbour::ExprErrorFlag) {
            FocusItem(IdEnd);
            return;
        }
    }
    // A reversed pair is refused, not swapped as AddAddressRange would do: 0x200 to 0x100 shows
    // the message and returns to the end field. Equal addresses pass.
    if (last < first) {
        DoMessage("m", 5078u);
        FocusItem(IdEnd);
        return;
    }
    low = first;
    high = last;
    SDialog::CmOk();
}

// ---- UbrkList -----------------------------------------------------------------------------------

UbrkList::UbrkList(uint16_t space, bool chipTakesRanges, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildCodeBreakList), parent), space_(space),
      takesRanges_(chipTakesRanges)
{
}

QListWidget* UbrkList::List() const
{
    return ListOf(this, IdList);
}

void UbrkList::SetupWindow()
{
    SDialog::SetupWindow();
    Fill(0);
}

// Row i shows range i, an order Find relies on when it turns the current row back into a range.
void UbrkList::Fill(int select)
{
    const auto& ranges = UncondBreakPoints().Ranges();
    std::vector<std::string> rows;
    for (const auto& [low, high] : ranges)
        rows.push_back(CodeBreakRanges::RangeText(low, high, space_));
    FillRows(List(), rows, select);
    const bool any = !ranges.empty();
    for (uint32_t id : {IdClear, IdClearSelected, IdClearAll})
        EnableItem(id, any);
    // Depends on the source files, not on the ranges: with no files DlgSetAt would have nothing to
    // list, while an empty range list is no obstacle.
    EnableItem(IdSetAt, !TheDebugTables().files.empty());
}

// A chip that takes ranges gets the two-field dialog, any other a prompt for one address, stored
// as a range with equal ends. Both paths update the shared ranges first and then the chip, if
// there is one; a cancelled dialog changes neither.
void UbrkList::SetBreakpoints()
{
    Chip* chip = TheChip();
    if (takesRanges_) {
        UbrkRange range("Set", space_, this);
        if (range.Execute() != IDOK)
            return;
        UncondBreakPoints().AddRange(range.low, range.high);
        if (chip)
            chip->SetBreakpointRange(range.low, range.high);
        return;
    }
    uint32_t address = 0;
    const uint8_t space = static_cast<uint8_t>(space_);
    if (!PromptValue("Set code breakpoint", "Breakpoint &address", &address, &space, 0, kAddressHistory))
        return;
    UncondBreakPoints().AddRange(address, address);
    if (chip)
        chip->SetBreakpoint(address);
}

// The row is read before any change and checked against the current ranges, so an empty list or a
// missing selection leaves selected false. Changes go to both the shared ranges and the chip, and
// Fill then rebuilds the rows.
bool UbrkList::Find(uint32_t id, uint32_t notifyCode)
{
    const auto& ranges = UncondBreakPoints().Ranges();
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    const bool selected = row >= 0 && static_cast<size_t>(row) < ranges.size();
    if (id == IdList && notifyCode == LBN_DBLCLK) {
        if (selected) {
            const auto [low, high] = ranges[static_cast<size_t>(row)];
            ShowAddressInWindows(low);
            DbgBreakpointChanged(low, high);
        }
        return true;
    }
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    Chip* chip = TheChip();
    switch (id) {
    case IdSet:
        SetBreakpoints();
        // AddAddressRange puts a new or merged range at the end, so after a successful set its row
        // is the last one. Setting 0x101 beside 0x100 gives one row, 0x100 to 0x101.
        Fill(static_cast<int>(UncondBreakPoints().Ranges().size()) - 1);
        return true;
    case IdClear: {
        UbrkRange range("Clear", space_, this);
        if (range.Execute() == IDOK) {
            // The same bounds go to the list and to the chip, to keep the two in step.
            UncondBreakPoints().RemoveRange(range.low, range.high);
            if (chip)
                chip->ClearBreakpointRange(range.low, range.high);
        }
        Fill(row);
        return true;
    }
    case IdClearSelected:
        if (selected) {
            // The bounds are copied, not bound by reference: RemoveRange changes the vector, and
            // the chip still needs both values afterwards.
            const auto [low, high] = ranges[static_cast<size_t>(row)];
            UncondBreakPoints().RemoveRange(low, high);
            if (chip)
                chip->ClearBreakpointRange(low, high);
        }
        Fill(row);
        return true;
    case IdClearAll:
        UncondBreakPoints().Clear();
        if (chip)
            chip->RemoveAllBreaks();
        Fill(0);
        return true;
    case IdSetAt: {
        DlgSetAt setAt(this);
        setAt.Execute();
        // Refreshes the rows whatever the dialog answered, since it adds its breakpoints to the
        // shared ranges itself.
        Fill(row);
        return true;
    }
    default: return SDialog::Find(id, notifyCode);
    }
}

// ---- DlgSetAt -----------------------------------------------------------------------------------

uint32_t SetBreakpointsAtFunctions(int file)
{
    Chip* chip = TheChip();
    SymbolTable& table = GlobalSymbols();
    table.FindFirst(std::string()); // sorts when needed
    uint32_t set = 0;
    for (size_t i = 0; i < table.Count(); ++i) {
        SSymbol* s = table.At(i);
        STypeIndex* rec = s->Record();
        // Symbols without a type record, and those that are not functions, are passed over.
        if (!rec || rec->tag != TagFunction)
            continue;
        const LineEntry* line = FindLineByAddress(s->GetAddress());
        // A function whose address has no line entry is skipped even when all files are wanted.
        if (!line || (file >= 0 && line->file != file))
            continue;
        UncondBreakPoints().AddRange(s->GetAddress(), s->GetAddress());
        if (chip)
            chip->SetBreakpoint(s->GetAddress());
        ++set;
    }
    return set;
}

DlgSetAt::DlgSetAt(QWidget* parent) : SDialog(EnsureBilingualDialogLayout(Template, BuildSetAt), parent)
{
    // The order of the ids matters: CmOk takes a nonzero allFiles_ as the second button, all
    // files.
    SetChildren(new SSChildren{new DIRadioButtons(&allFiles_, {IdInFile, IdInAllFiles})});
    AddDependency(IdInFile, 0, {IdFiles});
}

QListWidget* DlgSetAt::Files() const
{
    return ListOf(this, IdFiles);
}

void DlgSetAt::SetupWindow()
{
    SDialog::SetupWindow();
    if (QListWidget* list = Files()) {
        // The names are added in table order, because CmOk uses the row number as the file index;
        // sorting the list would set breakpoints in the wrong file.
        for (const SFile& f : TheDebugTables().files)
            list->addItem(ToQ(f.name));
        if (list->count())
            list->setCurrentRow(0);
    }
}

void DlgSetAt::CmOk()
{
    if (!ValidateAll())
        return;
    StoreAll();
    const int file = allFiles_ ? -1 : Files() ? Files()->currentRow() : -1;
    // Without this test a missing selection, row -1, would reach SetBreakpointsAtFunctions as its
    // code for all files. It counts as nothing set instead.
    set = allFiles_ || file >= 0 ? SetBreakpointsAtFunctions(file) : 0;
    // When no function was found the message appears and the dialog stays open for another choice.
    if (!set) {
        DoMessage("m", kMsgNoFunctions);
        return;
    }
    SDialog::CmOk();
}
