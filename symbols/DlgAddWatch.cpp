// The add-watch dialog.
#include "symbols/DlgAddWatch.h"

#include "common/FrameOptions.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/ODListBox.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/window/QtText.h"
#include "symbols/DebugTables.h"
#include "symbols/SymbolTable.h"
#include "symbols/WatchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>
#include <sstream>

namespace {

// Lets the user pick symbols from a filtered list or type an expression, and turns the result into
// watches in the window passed to the constructor. One table ties each filter check box to its
// option byte, and layout, descriptors, click routing and list refill all walk it. Selection and
// expression drive each other: typing selects a matching row, selecting rows rewrites the text,
// and signal blockers keep one update from setting off the other. Both directions rely on names_
// holding the name of list row i at index i.
struct FilterBox {
    uint16_t id;
    // Points at the global option itself, so FillList can lend it the box's state for one call.
    uint8_t* option;
    const char* caption;
};

// The filter check boxes and the options they stand for.
const FilterBox kFilters[] = {
    {DlgAddWatch::IdProgramSymbols, &Sh_pgms, "Pr&ogram symbols"},
    {DlgAddWatch::IdSfrs, &Sh_sfrs, "&SFRs"},
    {DlgAddWatch::IdDebugRegisters, &Sh_debr, "&Debug registers"},
    {20577, &Sh_vars, "&Variables"},
    {20589, &Sh_ptrs, "&Pointers"},
    {20575, &Sh_funcs, "&Functions"},
    {20576, &Sh_arrays, "A&rrays"},
    {20588, &Sh_structs, "S&tructures"},
    {20587, &Sh_unions, "&Unions"},
    {20586, &Sh_tdefs, "T&ypedefs"},
    {20585, &Sh_enums, "&Enums"},
    {20584, &Sh_consts, "&Constants"},
    {20590, &Sh_labels, "&Labels"},
};

// Searches the table, so a row added to kFilters gets its click handled in Find without further
// code.
bool IsFilter(uint32_t id)
{
    for (const FilterBox& f : kFilters)
        if (f.id == id)
            return true;
    return false;
}

// The symbol list above the expression; the filters and the display format beside the list.
void BuildAddWatch(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Add watch");
    auto* row = new QHBoxLayout;
    QListWidget* list = layout::ListBox(t, DlgAddWatch::IdSymbols);
    // Several rows may be selected at once; TakeSelectedNames joins them into one expression.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumWidth(360);
    row->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    QGroupBox* show = layout::Group(t, 0, "Show");
    auto* boxes = new QGridLayout;
    int n = 0;
    for (const FilterBox& f : kFilters) {
        // Two boxes a row: the third (n = 2) lands in row 1, column 0, and the thirteenth (n = 12)
        // stands alone in row 6.
        boxes->addWidget(layout::CheckBox(show, f.id, f.caption), n / 2, n % 2);
        ++n;
    }
    layout::GroupLayout(show)->addLayout(boxes);
    side->addWidget(show);
    QGroupBox* format = layout::Group(t, 0, "Display format");
    layout::GroupLayout(format)->addWidget(layout::RadioButton(format, DlgAddWatch::IdBinary, "&Binary"));
    layout::GroupLayout(format)->addWidget(layout::RadioButton(format, DlgAddWatch::IdHex, "&Hexadecimal"));
    layout::GroupLayout(format)->addWidget(layout::RadioButton(format, DlgAddWatch::IdDecimal, "Deci&mal"));
    layout::GroupLayout(format)->addWidget(layout::RadioButton(format, DlgAddWatch::IdAscii, "ASC&II"));
    side->addWidget(format);
    side->addStretch();
    row->addLayout(side);
    top->addLayout(row, 1);
    auto* form = new QFormLayout;
    layout::Row(form, "E&xpression:", layout::ComboBox(t, DlgAddWatch::IdExpression));
    top->addLayout(form);
    top->addLayout(layout::ButtonRow(t, {{DlgAddWatch::IdAdd, "&Add..."}, {2, "Cancel"}, {9, "&Help"}}));
}

} // namespace

DlgAddWatch::DlgAddWatch(WatchWindow& window, QWidget* parent)
    : SDialog(EnsureBilingualDialogLayout(Template, BuildAddWatch), parent), window_(window)
{
    list_ = new DIListBoxOD(IdSymbols);
    // The format buttons are bound to the window's own DisplayFormat and the combo box to
    // expression_; AddWatches reads both after StoreAll.
    auto* children = new SSChildren{
        list_, new DIRadioButtons(&window.DisplayFormat, {IdBinary, IdHex, IdDecimal, IdAscii}),
        new DIComboBox(IdExpression, DIComboBox::StoreText | DIComboBox::AllowEmpty, kExpressionSize, &expression_,
                       IdExpression)};
    SetChildren(children);
    for (const FilterBox& f : kFilters)
        descriptors->Append({new DICheckBox(f.option, f.id)});
    AddBitmapButton(IdAdd, 0);
    SetButtonCaption(IdAdd, 10507);
}

QListWidget* DlgAddWatch::Symbols() const
{
    // The cast gives null for a missing item or one of another class, so callers test the result.
    return qobject_cast<QListWidget*>(Item(IdSymbols));
}

QComboBox* DlgAddWatch::Expression() const
{
    return qobject_cast<QComboBox*>(Item(IdExpression));
}

void DlgAddWatch::SetupWindow()
{
    SDialog::SetupWindow();
    // Program symbols come only from debug information.
    if (!HasDebugSymbols()) {
        // Done before FillList, which reads the boxes, so the first list already follows these
        // states.
        UncheckItem(IdProgramSymbols);
        DisableItem(IdProgramSymbols);
        CheckItem(IdSfrs);
        CheckItem(IdDebugRegisters);
    }
    // Every change of the selection counts, also one that leaves the current row where it was.
    if (QListWidget* list = Symbols())
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { TakeSelectedNames(); });
    FillList();
}

void DlgAddWatch::FillList()
{
    // The boxes filter the list as they are clicked; the options take them only when a watch
    // is added.
    uint8_t saved[std::size(kFilters)];
    for (size_t i = 0; i < std::size(kFilters); ++i) {
        saved[i] = *kFilters[i].option;
        *kFilters[i].option = IsItemChecked(kFilters[i].id) ? 1 : 0;
    }
    std::vector<std::string> lines;
    FillSymbolChoiceList(nullptr, lines);
    // Restored ahead of the early return below, so a refill alone never leaves the options
    // changed.
    for (size_t i = 0; i < std::size(kFilters); ++i)
        *kFilters[i].option = saved[i];
    names_.clear();
    ODListBox* box = list_ ? list_->List() : nullptr;
    if (!box || !box->List())
        return;
    // A selection change during the refill would otherwise reach TakeSelectedNames and overwrite
    // the expression.
    const QSignalBlocker quiet(box->List());
    box->Clear();
    for (std::string& line : lines) {
        // Only the first blank splits the line: "count int" stores "count" and shows "count", a
        // tab, "int". Without a blank the whole line is the name.
        const size_t blank = line.find(' ');
        names_.push_back(line.substr(0, blank));
        if (blank != std::string::npos)
            line[blank] = '\t';
        box->AddString(line);
    }
}

// Looks up only the last word of the text, with and without a leading underscore, and selects the
// first match. Text ending in a blank has no last word and, like a word without a match, leaves
// the selection alone.
void DlgAddWatch::SelectTypedName()
{
    QListWidget* list = Symbols();
    QComboBox* combo = Expression();
    if (!list || !combo)
        return;
    const std::string text = FromQ(combo->currentText());
    const size_t blank = text.find_last_of(' ');
    const std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
    if (word.empty())
        return;
    const std::string underscored = "_" + word;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (CompareNamesN(names_[i], word, word.size()) == 0 ||
            CompareNamesN(names_[i], underscored, underscored.size()) == 0) {
            // The typed text stays as it is: this selection writes nothing into it.
            const QSignalBlocker quiet(list);
            list->clearSelection();
            list->setCurrentRow(static_cast<int>(i), QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

// Rebuilds the whole text from the selected rows, in list order rather than click order; typed
// text is replaced, and an empty selection empties it.
void DlgAddWatch::TakeSelectedNames()
{
    QListWidget* list = Symbols();
    QComboBox* combo = Expression();
    if (!list || !combo)
        return;
    std::string text;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isSelected() || static_cast<size_t>(row) >= names_.size())
            continue;
        if (!text.empty())
            text += ' ';
        text += names_[static_cast<size_t>(row)];
    }
    // Without this, the new text could come back through SelectTypedName: "alpha beta" would look
    // up "beta" and cut the selection down to that one row.
    const QSignalBlocker quiet(combo);
    combo->setEditText(ToQ(text));
}

void DlgAddWatch::AddWatches()
{
    if (!ValidateAll())
        return;
    // Must precede the split below, since this is what brings the typed text into expression_.
    StoreAll();
    std::vector<std::string> words;
    std::istringstream in(expression_);
    // Splits at whitespace, so "a b+1" gives the watches "a" and "b+1"; blank text adds none but
    // still goes on to CmOk.
    for (std::string word; in >> word;)
        words.push_back(word);
    // Each watch goes in before the current one: the last word first keeps the typed order.
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        window_.AddWatch(it->c_str(), window_.DisplayFormat, 1);
    SDialog::CmOk();
}

bool DlgAddWatch::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == IdExpression && notifyCode == CBN_EDITCHANGE) {
        SelectTypedName();
        return true;
    }
    // Answered here so that it does not go on to the base class.
    if (id == IdSymbols && notifyCode == LBN_SELCHANGE)
        return true; // the selection's own signal writes the names
    // A double click on a symbol and the Add button take the same path.
    if ((id == IdSymbols && notifyCode == LBN_DBLCLK) || (id == IdAdd && notifyCode == BN_CLICKED)) {
        AddWatches();
        return true;
    }
    if (notifyCode == BN_CLICKED && IsFilter(id)) {
        FillList();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}
