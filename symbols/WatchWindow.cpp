// The Watches window.
#include "symbols/WatchWindow.h"

#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/OptionKeys.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/main/ControlBars.h"
#include "frame/main/DebuggerServices.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/QtText.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowKinds.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/PromptBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "programmer/Chip.h"
#include "symbols/SfrList.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/SymbolText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Keeps a list of watched expressions, evaluates them while painting and lets the user add,
// delete, modify and reformat them. The list and the painted lines share one index, and list edits
// pass through ListChanged, which brings the line count, current item, scroll range and value
// column back in step. A refresh sets a mark in Update, and the next DrawContents uses it to
// compare each new value with the last one painted. Registration supplies the window kind and its
// option, while installation connects the hooks through which watches are added. The pop-up flags
// here are shared by all watch windows.
uint32_t PUD_Flags_Watches = 0xFFFFFFFF;

namespace {

// While no window kind has this number, UpdateLocalMenu and CreateToolbar take out their
// Inspect-dependent entries.
constexpr uint32_t kInspectorKind = 13;
constexpr uint16_t kModifyHistory = 20582;
constexpr uint16_t kAddWatchHistory = 5210;
constexpr size_t kLastValueMax = 127;

ColorEntry g_watchColors[] = {
    {"Background", 0, 1, 1, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", 0, 1, 1, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {"Active field background", 0, 0, 0, 0, ColorBackground, 1, ColorActiveBackground, 0, 0, 0},
    {"Active field text", 0, 0, 0, 0, ColorText, 1, ColorActiveText, 0, 0, 0},
    {"Modified active watch text", RGB(0, 255, 0), 0, 0, 0, 0, 0, ColorModifiedActiveText, 0, 0, 0},
    {"Modified watch text", RGB(255, 0, 0), 0, 0, 0, 0, 0, ColorModifiedText, 0, 0, 0},
    {},
};
ColorSet g_watchColorSet{"Watches window", WatchWindowKind, g_watchColors};

// The kind's accelerators, for as long as no resource table gives them ("+" and "-" are
// answered as typed characters).
const PaneAccelerator kWatchKeys[] = {
    {VK_INSERT, Qt::NoModifier, CM_WATCH_ADD},          {'A', Qt::ControlModifier, CM_WATCH_ADD},
    {VK_DELETE, Qt::NoModifier, CM_WATCH_DELETE},       {'D', Qt::ControlModifier, CM_WATCH_DELETE},
    {VK_DELETE, Qt::ControlModifier, CM_WATCH_DELETEALL}, {'L', Qt::ControlModifier, CM_WATCH_DELETEALL},
    {VK_RETURN, Qt::NoModifier, CM_WATCH_MODIFY},       {'M', Qt::ControlModifier, CM_WATCH_MODIFY},
    {'O', Qt::ControlModifier, CM_WATCH_OPTIONS},       {'I', Qt::ControlModifier, CM_WATCH_INSPECT},
};

// Paints that changed the width: every second one at most, so that the repaint a width change
// causes does not change it again.
bool g_widthChangedLastPaint = false;

// Null until SetScriptVariableAssigner is called; AssignWatchValue tests it before each use.
ScriptVariableAssigner g_scriptAssigner = nullptr;

// "#script#variable": a script's variable, which the evaluator does not assign.
bool IsScriptReference(const std::string& expression)
{
    // The search for the second '#' starts at index 1, so the leading one does not count:
    // "#init#count" matches, "#count" does not.
    return expression.size() > 2 && expression[0] == '#' && expression.find('#', 1) != std::string::npos;
}

uint16_t CheckedFormat(uint32_t format)
{
    // Formats 0 to 3 pass unchanged and anything larger becomes 1, hexadecimal; a stored 7 is
    // therefore shown as hexadecimal.
    return format > 3 ? 1 : static_cast<uint16_t>(format);
}

} // namespace

Watch::Watch(const char* text, uint16_t f, uint16_t o) : expression(text ? text : ""), format(CheckedFormat(f)), options(o)
{
}

WatchWindow::WatchWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
    // The built-in keys are used only when the base constructor left no accelerators, so a loaded
    // set takes precedence.
    if (accelerators.empty())
        accelerators.assign(std::begin(kWatchKeys), std::end(kWatchKeys));
    grid.Set(PaneHorizontalKeys, true);
    promptValue = [](char* out, const char* prompt, const char* initialText) {
        return PromptString(out, "Modify", prompt, kModifyHistory, initialText);
    };
    // The result only reports whether OK closed the dialog. ModOpt writes the watch itself in
    // CmOk, so ModifyOptions can ignore it.
    runOptions = [](SDialog& d) { return d.Execute() == IDOK; };
}

Watch* WatchWindow::Current() const
{
    // Returns null for an empty list or a current item past its end. The list owns the watch, so
    // the pointer must not be kept across a deletion.
    return grid.CurItem < watches_.size() ? watches_[grid.CurItem].get() : nullptr;
}

std::string WatchWindow::LineText(size_t index) const
{
    return index < lines_.size() ? lines_[index] : std::string();
}

void WatchWindow::RecomputeLongest()
{
    size_t longest = 0;
    for (const auto& w : watches_)
        longest = std::max(longest, w->expression.size());
    // Clamped because the member has 16 bits; a plain cast would wrap a length of 65536 to 0.
    longest_ = static_cast<uint16_t>(std::min<size_t>(longest, 0xFFFF));
}

void WatchWindow::ListChanged()
{
    lines_.resize(watches_.size());
    // Moves the current item back onto the list after a deletion: with three watches and item 2
    // deleted, two remain and item 1 becomes current.
    if (grid.CurItem >= watches_.size())
        grid.CurItem = watches_.empty() ? 0 : static_cast<uint32_t>(watches_.size() - 1);
    // Only the row count changes here; the width is measured by the next paint, which knows the
    // value texts.
    UpdateScrollBars(static_cast<uint32_t>(watches_.size()), grid.NumHItems, true);
    RecomputeLongest();
}

void WatchWindow::AddWatch(const char* text, uint16_t format, uint16_t options)
{
    // The current item number stays the same, so the inserted watch becomes current. With item 1
    // current, the new watch takes index 1 and the old one moves to 2.
    size_t at = std::min<size_t>(grid.CurItem, watches_.size());
    watches_.insert(watches_.begin() + static_cast<long>(at), std::make_unique<Watch>(text, format, options));
    ListChanged();
    RefreshAllWindows(1);
}

void WatchWindow::AddExpression(const char* text)
{
    if (text && *text)
        AddWatch(text, DisplayFormat, 1);
}

void WatchWindow::DeleteWatch()
{
    if (!HasCurrent())
        return;
    // HasCurrent has already proved that the index is within the list.
    watches_.erase(watches_.begin() + grid.CurItem);
    ListChanged();
    Invalidate(false);
}

void WatchWindow::DeleteAll()
{
    watches_.clear();
    grid.CurItem = 0;
    ListChanged();
    Invalidate(false);
}

void WatchWindow::ModifyWatch(const char* initialText)
{
    Watch* w = Current();
    if (!w)
        return;
    // The callback receives no buffer size, so any replacement for promptValue must keep its
    // answer within these 256 bytes, terminator included.
    char answer[256] = {};
    std::string prompt = Format(PickLangText("New value for '%s':"), w->expression);
    if (!promptValue || !promptValue(answer, prompt.c_str(), initialText ? initialText : ""))
        return;
    // Ends the text even if the callback filled the whole buffer.
    answer[sizeof answer - 1] = '\0';
    // A nonzero result is a message id. It is shown and the watch keeps its state, with no
    // refresh.
    const uint16_t error = AssignWatchValue(answer, w->expression);
    if (error) {
        ErrorMsg(error);
        return;
    }
    // Drops the mark left by an earlier refresh before the windows are refreshed with the assigned
    // value.
    w->changed = 0;
    RefreshAllWindows(1);
}

void WatchWindow::ModifyOptions()
{
    Watch* w = Current();
    // The access error comes from the last paint of this row, so a watch that could not be read
    // then gets no dialog.
    if (!w || w->accessError)
        return;
    ModOpt dialog(*w, this);
    if (runOptions)
        runOptions(dialog);
    // The dialog may have replaced the expression, which can move the value column for every row.
    // After a cancel this yields the same width as before.
    RecomputeLongest();
    Invalidate(false);
}

void WatchWindow::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    const uint16_t flags = ::GetSymbolFormatFlags() | kFmtValue | kFmtAddress | kFmtType;
    // Values line up three columns after the longest expression. With "i" and "count" the longest
    // is 5, so both values start at column 8.
    const size_t column = static_cast<size_t>(longest_) + 3;
    // The value gets what the window can show; a long expression no longer leaves it no room.
    const uint32_t capacity = std::max<uint32_t>(grid.visibleColumns + grid.StartHItem + 4, 16);
    size_t widest = 0;
    Chip* chip = TheChip();
    // Keeps the index used for the line texts below valid even if the list grew without a call to
    // ListChanged.
    lines_.resize(watches_.size());
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        const size_t index = static_cast<size_t>(grid.StartItem) + row;
        if (index >= watches_.size())
            break;
        Watch& w = *watches_[index];
        std::string line = w.expression;
        // Leaves at least one space before the value even when the expression is longer than the
        // shared column.
        line.resize(std::max(column, line.size() + 1), ' ');
        // The error is cleared before each evaluation so that the code copied below belongs to
        // this row and not to the one before.
        if (chip)
            chip->accessError = 0;
        std::string value(capacity, '\0');
        FormatSymbolValue(capacity, w.format, flags, w.expression.c_str(), value.data());
        // The buffer starts full of zeros; this cuts it to the text actually written.
        value.resize(std::strlen(value.c_str()));
        if (refreshMark_)
            w.changed = value != "??" && w.lastValue != "??" && w.lastValue != "??  " && value != w.lastValue;
        uint32_t text = GetColor(ColorText), background = GetColor(ColorBackground);
        // The current row has its own background, and its changed state selects a separate text
        // colour so that both remain visible.
        if (index == grid.CurItem) {
            background = GetColor(ColorActiveBackground);
            text = GetColor(w.changed ? uint32_t{ColorModifiedActiveText} : uint32_t{ColorActiveText});
        } else if (w.changed) {
            text = GetColor(ColorModifiedText);
        }
        w.lastValue = value.substr(0, kLastValueMax);
        w.accessError = chip ? chip->accessError : 0;
        line += value;
        lines_[index] = line;
        widest = std::max(widest, line.size());
        SetDCColors(dc, text, background);
        // Horizontal scrolling drops leading characters from the painted copy only; LineText still
        // returns the full line. The length test is needed because substr throws when the start
        // lies past the end.
        const std::string shown = grid.StartHItem < line.size() ? line.substr(grid.StartHItem) : std::string();
        PutText(dc, 0, row, shown.c_str(), 0);
    }
    // Erases below the last watch. With 5 watches, StartItem 2 and lastRow 9, three rows are
    // filled and erasing starts at row 3. The inner minimum keeps the unsigned subtraction from
    // wrapping when StartItem lies past the list.
    EraseBelow(dc, static_cast<uint32_t>(std::min<size_t>(watches_.size() - std::min<size_t>(watches_.size(), grid.StartItem), lastRow + 1)));
    // A new scroll width may cause another paint with a different capacity and so another width.
    // After a paint that changed the width, the next one only resets the flag, which breaks that
    // loop.
    if (widest && widest != grid.NumHItems && !g_widthChangedLastPaint) {
        g_widthChangedLastPaint = true;
        UpdateScrollBars(grid.NumItems, static_cast<uint32_t>(widest), true);
    } else {
        g_widthChangedLastPaint = false;
    }
    // The mark serves one paint; later paints must not compare again until the next Update.
    refreshMark_ = 0;
}

void WatchWindow::Update(bool erase)
{
    // Set before the base call so that a paint started by it already sees the mark.
    refreshMark_ = 1;
    PWindow::Update(erase);
}

// Returns true for a command that is dealt with here, even if it had nothing to act on; other ids
// go to the base class.
bool WatchWindow::Find(uint32_t id)
{
    switch (id) {
    case CM_WATCH_ADD:
        // The main window routes the add command to itself in this edition: its prompt adds
        // the watch (the symbol-list dialog is never built).
        PWindow::AddWatch();
        return true;
    case CM_WATCH_DELETE: DeleteWatch(); return true;
    case CM_WATCH_DELETEALL: DeleteAll(); return true;
    case CM_WATCH_MODIFY: ModifyWatch(nullptr); return true;
    case CM_WATCH_OPTIONS: ModifyOptions(); return true;
    case CM_WATCH_INSPECT:
        if (!Current())
            PWindow::Inspect();
        return true;
    case CM_WATCH_BREAKREAD:
    case CM_WATCH_BREAKWRITE:
        // The debugger service's data-break hook does nothing in this edition.
        return true;
    default: return PWindow::Find(id);
    }
}

bool WatchWindow::FindEnabler(uint32_t id, bool& enabled)
{
    Chip* chip = TheChip();
    switch (id) {
    case CM_WATCH_ADD: enabled = true; return true;
    case CM_WATCH_DELETE:
    // Testing for a current watch also answers for the whole list, because ListChanged keeps the
    // current item inside a list that is not empty.
    case CM_WATCH_DELETEALL: enabled = HasCurrent(); return true;
    case CM_WATCH_MODIFY:
    case CM_WATCH_OPTIONS:
    case CM_WATCH_INSPECT: enabled = CurrentAccessible(); return true;
    // The chip pointer is tested before its members, so without a chip the command is simply
    // disabled.
    case CM_WATCH_BREAKREAD: enabled = CurrentAccessible() && chip && chip->SupportsDataBreaks() && chip->canBreakOnRead; return true;
    case CM_WATCH_BREAKWRITE: enabled = CurrentAccessible() && chip && chip->SupportsDataBreaks() && chip->canBreakOnWrite; return true;
    default: return PWindow::FindEnabler(id, enabled);
    }
}

bool WatchWindow::SaveState(INIStream& ini)
{
    ini << INIPut("ASCIIarrays", ASCIIarrays);
    ini << INIPut("DisplayFormat", DisplayFormat);
    // Keys are numbered without gaps from Watch0, which LoadState relies on, since it stops at the
    // first missing one.
    for (size_t i = 0; i < watches_.size(); ++i) {
        const Watch& w = *watches_[i];
        std::string key = Format("Watch%u", static_cast<unsigned>(i));
        // The expression goes last because it may contain spaces: format 2, options 1 and "a + b"
        // are stored as "2 1 a + b".
        std::string value = Format("%u %u %s", w.format, w.options, w.expression);
        ini.SetString(key.c_str(), value.c_str());
    }
    return true;
}

bool WatchWindow::LoadState(INIStream& ini)
{
    ini >> INIGet("ASCIIarrays", ASCIIarrays);
    ini >> INIGet("DisplayFormat", DisplayFormat);
    // The stored number may be outside 0 to 3, and this value becomes the format of watches added
    // by AddExpression.
    DisplayFormat = CheckedFormat(DisplayFormat);
    for (unsigned i = 0;; ++i) {
        std::string value;
        std::string key = Format("Watch%u", i);
        // A missing key or an empty value ends the list, so entries after a gap are not read.
        if (!ini.GetString(key.c_str(), nullptr, value) || value.empty())
            break;
        const char* p = value.c_str();
        char* end = nullptr;
        // Reads the decimal format and leaves the end pointer behind it. From "2 1 a + b" the
        // steps take 2, then 1, and everything left, "a + b", becomes the expression.
        unsigned long format = std::strtoul(p, &end, 10);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        unsigned long options = std::strtoul(p, &end, 10);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        // The format is limited before it is narrowed to 32 bits. Where long has 64 bits,
        // 4294967298 would otherwise turn into 2; limited to 65535 it falls back to hexadecimal.
        // Loaded watches are appended to those already in the list.
        watches_.push_back(std::make_unique<Watch>(p, CheckedFormat(static_cast<uint32_t>(std::min(format, 0xFFFFul))),
                                                   static_cast<uint16_t>(options)));
    }
    grid.StartHItem = 0;
    // Called once after the loop, as the watches were pushed directly and not through AddWatch.
    ListChanged();
    return true;
}

bool WatchWindow::GetHoverText(uint32_t, uint32_t row, std::string& out)
{
    // Bit 0 switches the pop-up off for all watches, before any symbol lookup is made.
    if (!(PUD_Flags_Watches & 1))
        return false;
    const size_t index = static_cast<size_t>(grid.StartItem) + row;
    if (index >= watches_.size())
        return false;
    // Only an expression that names an SSINISfr symbol has a description. The cast also gives null
    // when the lookup finds nothing, so one test covers both cases.
    auto* sfr = dynamic_cast<SSINISfr*>(::LookupSymbol(0, watches_[index]->expression.c_str()));
    if (!sfr)
        return false;
    out = sfr->GetDescription(PUD_Flags_Watches);
    return !out.empty();
}

void WatchWindow::UpdateLocalMenu(QMenu& popup)
{
    // Without an inspector window kind the resource's Inspect goes.
    if (GetWindowKindDescr(kInspectorKind))
        return;
    // QWidget::actions returns its own list, so removing an action from the menu does not disturb
    // this loop.
    for (QAction* a : popup.actions())
        if (a->data().isValid() && a->data().toUInt() == CM_WATCH_INSPECT) {
            popup.removeAction(a);
            // Removing an action from a menu does not delete it, so that is done here.
            delete a;
        }
}

void WatchWindow::CreateToolbar(uint8_t position)
{
    // The base call comes first because the toolbar examined below is the one it creates.
    PWindow::CreateToolbar(position);
    if (auto* bar = dynamic_cast<HControlBar*>(localToolbar); bar && !GetWindowKindDescr(kInspectorKind))
        bar->RemoveGadget(20818);
}

void WatchWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QString text = event->text();
    // Takes single printable characters without Ctrl or Alt. Control codes such as Return (0x0D)
    // and Delete (0x7F) fail the test and go to the base class.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text[0].unicode() >= 0x20 &&
        text[0].unicode() != 0x7F) {
        if (text == "+") {
            EvCommand(CM_WATCH_ADD, true);
        } else if (text == "-") {
            EvCommand(CM_WATCH_DELETE, true);
        } else {
            // The typed character becomes the start of the new value: pressing 7 opens the modify
            // prompt with "7" in it. The local string keeps the text alive while the prompt runs.
            const std::string typed = FromQ(text);
            ModifyWatch(typed.c_str());
        }
        event->accept();
        return;
    }
    PWindow::keyPressEvent(event);
}

bool WatchWindow::LButtonDown(uint32_t, const QPoint&)
{
    SelectLineAtMouse();
    return true;
}

bool WatchWindow::RButtonDown(uint32_t, const QPoint&)
{
    SelectLineAtMouse();
    return false; // the base opens the local menu
}

bool WatchWindow::LButtonDblClk(uint32_t, const QPoint&)
{
    // Selecting comes first, since the modify command works on the current watch and not on the
    // mouse position.
    SelectLineAtMouse();
    EvCommand(CM_WATCH_MODIFY, false);
    return true;
}

// ---- display options ------------------------------------------------------------------------

namespace {

void BuildModOpt(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Modify/Edit/Options");
    top->addWidget(layout::Static(t, 0, "Watch e&xpression:"));
    top->addWidget(layout::ComboBox(t, ModOpt::IdExpression));
    QGroupBox* format = layout::Group(t, 0, "Display format");
    const std::pair<uint32_t, const char*> radios[] = {{ModOpt::IdBinary, "&Binary"}, {ModOpt::IdHex, "&Hexadecimal"},
                                                       {ModOpt::IdDecimal, "&Decimal"}, {ModOpt::IdAscii, "&ASCII"}};
    for (const auto& [id, caption] : radios)
        layout::GroupLayout(format)->addWidget(layout::RadioButton(format, id, caption));
    top->addWidget(format);
    QGroupBox* popup = layout::Group(t, 0, "Pop-up description");
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, ModOpt::IdEnabled, "&Enabled"));
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, ModOpt::IdLayout, "Display bit &layout"));
    layout::GroupLayout(popup)->addWidget(layout::CheckBox(popup, ModOpt::IdBitDescriptions, "Display bit de&scriptions"));
    top->addWidget(popup);
    top->addLayout(layout::ButtonRow(t));
}

uint32_t ModOptTemplateId()
{
    return EnsureBilingualDialogLayout(ModOpt::Template, BuildModOpt);
}

} // namespace

// Edits copies of the expression, format and flag bits, so cancelling leaves the watch untouched.
// Flags of 5, for example, give enabled 1, layout 0 and descriptions 1. The controls hold pointers
// to these members, and the radio ids are listed in the order of format codes 0 to 3. The dialog
// keeps a reference to the watch, which must outlive it.
ModOpt::ModOpt(Watch& watch, QWidget* parent)
    : SDialog(ModOptTemplateId(), parent), watch_(watch), text_(watch.expression), format_(watch.format),
      enabled_(PUD_Flags_Watches & 1 ? 1 : 0), layout_(PUD_Flags_Watches & 2 ? 1 : 0),
      descriptions_(PUD_Flags_Watches & 4 ? 1 : 0)
{
    SetChildren(new SSChildren{new DIComboBox(IdExpression, DIComboBox::StoreText, 256, &text_, IdExpression),
                               new DIRadioButtons(&format_, {IdBinary, IdHex, IdDecimal, IdAscii}),
                               new DICheckBox(&enabled_, IdEnabled), new DICheckBox(&layout_, IdLayout),
                               new DICheckBox(&descriptions_, IdBitDescriptions)});
    AddDependency(IdEnabled, 0, {IdLayout, IdBitDescriptions});
    AddDependency(IdLayout, 0, {IdBitDescriptions});
}

void ModOpt::CmOk()
{
    // A failed validation returns before anything is stored, leaving the dialog open and the watch
    // unchanged.
    if (!ValidateAll())
        return;
    // Copies the controls into the members; the assignments below would otherwise write back the
    // old values.
    StoreAll();
    watch_.expression = text_;
    watch_.options = 1;
    watch_.format = CheckedFormat(format_);
    // Replaces the three low bits and keeps the others. Starting from 0xFFFFFFFF, clearing only
    // the layout box gives 0xFFFFFFFD. The flags are global, so the choice affects every watch,
    // not just the edited one.
    PUD_Flags_Watches = (PUD_Flags_Watches & ~7u) | (enabled_ ? 1u : 0u) | (layout_ ? 2u : 0u) | (descriptions_ ? 4u : 0u);
    SDialog::CmOk();
    RefreshAllWindows(1);
}

// ---- the kind and its hooks -------------------------------------------------------------------

namespace {

// Returns null when the main window has no client area or the kind is not registered, so callers
// must test the result.
WatchWindow* NewWatchWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(WatchWindowKind);
    if (!Frame().client || !descr)
        return nullptr;
    auto* frame = new BaseWindow32(descr);
    auto* pane = new WatchWindow(descr);
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(true);
    return pane;
}

WatchWindow* ActiveOrNewWatchWindow()
{
    // An open watch window is reused and activated; a new one is created only when none is found.
    if (auto* open = dynamic_cast<WatchWindow*>(FindWindowByKind(WatchWindowKind, true))) {
        ActivateWindowByKind(WatchWindowKind);
        return open;
    }
    return NewWatchWindow();
}

void AddWatchText(const char* expression, uint16_t value, uint32_t options)
{
    if (WatchWindow* w = ActiveOrNewWatchWindow())
        w->AddWatch(expression, value, static_cast<uint16_t>(options));
}

// The main window's add-watch: the prompt, then the text as a watch.
void PromptAndAddWatch()
{
    // The window is found or created before the prompt, so it stays open even if the user cancels
    // or enters nothing.
    WatchWindow* w = ActiveOrNewWatchWindow();
    if (!w)
        return;
    char answer[256] = {};
    if (!PromptString(answer, "Add watch", "Name or expression to &watch:", kAddWatchHistory, ""))
        return;
    if (answer[0])
        Neighbour::AddWatchText(answer, 1);
}

} // namespace

void SetScriptVariableAssigner(ScriptVariableAssigner assigner)
{
    // Passing null returns script references to the evaluator.
    g_scriptAssigner = assigner;
}

uint16_t AssignWatchValue(const char* value, const std::string& expression)
{
    // Both conditions are needed: without an installed assigner even "#init#count" goes to the
    // evaluator. The two functions take the value and the expression in opposite order.
    if (g_scriptAssigner && IsScriptReference(expression))
        return g_scriptAssigner(expression, value);
    return AssignSymbolValue(value, expression.c_str());
}

void CreateWatchWindow()
{
    // Drops the returned pane so that the function fits the create callbacks, which it serves in
    // both the kind description and the symbol hooks.
    NewWatchWindow();
}

void RegisterWatchWindow()
{
    RegisterWindowKind({.kind = WatchWindowKind, .title = "Watches", .width = 40, .height = 6,
                        .menuText = "&Watches", .create = &::CreateWatchWindow, .toolbar = WatchesGadgets(),
                        .font = nullptr, .toolbarLocation = 1, .titleBar = 1, .sortOrder = 235,
                        .flags = WindowKindAltScroll},
                       g_watchColorSet);
    // Ties the option name to the global flags, the same variable that ModOpt::CmOk changes.
    RegisterOptionKey("PUD_Flags_Watches", PUD_Flags_Watches);
}

void InstallWatchWindow()
{
    Neighbour::SymbolServices& hooks = Neighbour::SymbolHooks();
    hooks.createWatchWindow = &::CreateWatchWindow;
    // This helper and the prompting one have internal linkage, so code elsewhere reaches them only
    // through these pointers.
    hooks.addWatchText = &AddWatchText;
    Neighbour::EditorHooks().addWatchWithPrompt = &PromptAndAddWatch;
}
