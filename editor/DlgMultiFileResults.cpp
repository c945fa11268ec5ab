// The results dialog: sorting, the list lines, the details of the selected file.
#include "editor/DlgMultiFileResults.h"

#include "editor/EditorOptions.h"
#include "editor/MultiFileSearch.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DlgItemDescr.h"
#include "frame/dialog/SSChildren.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/options/ColorSet.h"
#include "frame/window/QtText.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void BuildResults(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Multi-file search results");
    QListWidget* list = layout::ListBox(t, DlgSearchResults::IdList);
    // Characters of equal width keep the text of successive lines aligned.
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setMinimumSize(520, 200);
    top->addWidget(list);
    auto* row = new QHBoxLayout;
    QGroupBox* sort = layout::Group(t, 0, "Sort by");
    QVBoxLayout* s = layout::GroupLayout(sort);
    s->addWidget(layout::RadioButton(t, DlgSearchResults::IdByName, "&Name"));
    s->addWidget(layout::RadioButton(t, DlgSearchResults::IdByExtension, "E&xtension"));
    s->addWidget(layout::RadioButton(t, DlgSearchResults::IdByTime, "&Time"));
    s->addWidget(layout::RadioButton(t, DlgSearchResults::IdBySize, "&Size"));
    s->addWidget(layout::CheckBox(t, DlgSearchResults::IdConsiderDir, "Consider &directory"));
    row->addWidget(sort);
    auto* texts = new QVBoxLayout;
    QLabel* details = layout::Static(t, DlgSearchResults::IdDetails, "");
    // Left to itself, QLabel guesses whether a text is rich text. File names and lines found in
    // files must appear as they are, even when they contain something like <b>.
    details->setTextFormat(Qt::PlainText);
    QLabel* line = layout::Static(t, DlgSearchResults::IdHitLine, "");
    line->setTextFormat(Qt::PlainText);
    line->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    texts->addWidget(details);
    texts->addWidget(line);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    top->addLayout(row);
    top->addLayout(layout::ButtonRow(t, {{DlgSearchResults::IdEdit, "&Edit"}, {DlgSearchResults::IdClose, "Close"}}));
}

uint32_t ResultsTemplateId()
{
    return EnsureDialogLayout(DlgSearchResults::Template, BuildResults);
}

} // namespace

DlgSearchResults::DlgSearchResults(QWidget* parent) : SDialog(ResultsTemplateId(), parent)
{
    // The place of each radio button in this list is the value of SortSrcResults: name 0,
    // extension 1, time 2, size 3. The array in Find must keep the same order. Both settings are
    // globals, so they outlast the dialog.
    SetChildren(new SSChildren{
        new DIRadioButtons(&SortSrcResults, {IdByName, IdByExtension, IdByTime, IdBySize}),
        new DICheckBox(&SortConsiderDir, IdConsiderDir),
    });
    AddBitmapButton(IdClose, 10001);
    SetItemColor(IdDetails, RGB(0, 128, 0));
    SetItemColor(IdHitLine, RGB(0, 0, 255));
}

QListWidget* DlgSearchResults::List() const
{
    return qobject_cast<QListWidget*>(Item(IdList));
}

// Opens on the result last chosen. An index that no longer fits the results is tolerated: Refill
// then selects the first line.
void DlgSearchResults::SetupWindow()
{
    SDialog::SetupWindow();
    Refill(static_cast<int>(ChosenResult()));
}

// Sorts the shared results in place and rebuilds the list, so that row n shows files[n]. The index
// refers to the order before sorting; the path is noted first and looked up afterwards. If the
// file at index 2 sorts to the front, row 0 is selected. Without a valid index the selection falls
// to row 0.
void DlgSearchResults::Refill(int index)
{
    std::vector<FileInfo>& files = MultiFileResults();
    // The selected file stays selected whatever the new order.
    std::string selected;
    if (index >= 0 && static_cast<size_t>(index) < files.size())
        selected = files[static_cast<size_t>(index)].path;
    SortResults(files, SortSrcResults, SortConsiderDir != 0);
    int row = 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].path == selected)
            row = static_cast<int>(i);
    QListWidget* list = List();
    if (!list)
        return;
    {
        // Keeps clear() and setCurrentRow() from sending selection changes while the list is half
        // built. The details are brought up to date once, after this block.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const FileInfo& file : files)
            list->addItem(ToQ(ResultLine(file)));
        if (!files.empty())
            list->setCurrentRow(row);
    }
    ShowDetails();
}

// Uses the list row directly as an index into the results, which holds because Refill leaves both
// in the same order.
void DlgSearchResults::ShowDetails()
{
    const std::vector<FileInfo>& files = MultiFileResults();
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || static_cast<size_t>(row) >= files.size()) {
        // With no file selected, both texts are emptied so that those of an earlier file do not
        // linger.
        SetItemTextPlain(IdDetails, "");
        SetItemTextPlain(IdHitLine, "");
        return;
    }
    SetItemTextPlain(IdDetails, ResultDetails(files[static_cast<size_t>(row)]));
    SetItemTextPlain(IdHitLine, files[static_cast<size_t>(row)].hitLine);
}

// Leaves the row in ChosenResult before ending with OK, so the caller finds the index ready and
// valid for the results as now sorted. With nothing selected the dialog stays open.
void DlgSearchResults::Choose()
{
    QListWidget* list = List();
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || static_cast<size_t>(row) >= MultiFileResults().size())
        return;
    ChosenResult() = static_cast<uint32_t>(row);
    EndDialog(IDOK);
}

// Handles the list, the sort switches and the two buttons. Notifications of the list end here,
// including those that cause no action; clicks on other controls go to the base class.
bool DlgSearchResults::Find(uint32_t id, uint32_t notifyCode)
{
    if (id == IdList) {
        if (notifyCode == LBN_SELCHANGE)
            ShowDetails();
        else if (notifyCode == LBN_DBLCLK)
            Choose();
        return true;
    }
    if (notifyCode != BN_CLICKED)
        return SDialog::Find(id, notifyCode);
    switch (id) {
    case IdByName:
    case IdByExtension:
    case IdByTime:
    case IdBySize:
    case IdConsiderDir: {
        // The index of the checked button becomes the sort order: IdByTime checked gives 2. If
        // none is checked, the former order stays.
        const uint32_t order[] = {IdByName, IdByExtension, IdByTime, IdBySize};
        for (uint8_t i = 0; i < 4; ++i)
            if (IsItemChecked(order[i]) == 1)
                SortSrcResults = i;
        SortConsiderDir = IsItemChecked(IdConsiderDir) == 1 ? 1 : 0;
        QListWidget* list = List();
        // Both settings are stored by now, as Refill sorts by them. The current row still matches
        // the unsorted results, which is the index Refill expects.
        Refill(list ? list->currentRow() : -1);
        return true;
    }
    case IdEdit: Choose(); return true;
    case IdClose: EndDialog(IDCANCEL); return true;
    default: return SDialog::Find(id, notifyCode);
    }
}
