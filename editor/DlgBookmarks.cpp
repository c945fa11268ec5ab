// The bookmark dialog and the global bookmark dialog of an editor window.
#include "editor/DlgBookmarks.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/Bookmarks.h"
#include "editor/EditorWindow.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs two dialogs that set or retrieve bookmarks, with one flag choosing the mode for both. The
// first works on the ten marks held by the window's document and can open the second, passing on
// its mode. The second shows the shared list that GlobalBookmarks() returns and edits that list
// directly, so a deletion stays even if the dialog is then cancelled. Its list rows are indexes
// into that vector, which is why the list is refilled after a deletion and each row is checked
// against the vector's size before use.
constexpr uint32_t kMarks = 10;
constexpr uint32_t kSetTitle = 6434, kRetrieveTitle = 6435;
constexpr uint32_t kSetGlobalTitle = 6544, kRetrieveGlobalTitle = 6545;
// The preview shows at most this much of the bookmarked line.
constexpr size_t kPreviewLength = 259;

void BuildMark(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Set Bookmark");
    auto* grid = new QGridLayout;
    static const char* const kCaptions[kMarks] = {"&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "1&0"};
    // Button and text ids are the first id plus i. SetupWindow and Find rely on these consecutive
    // ids to get from a control to its bookmark: the button captioned "1&0" is i = 9, the tenth.
    for (uint32_t i = 0; i < kMarks; ++i) {
        grid->addWidget(layout::Button(t, DlgMark::IdFirstButton + i, kCaptions[i]), static_cast<int>(i), 0);
        QLabel* text = layout::Static(t, DlgMark::IdFirstText + i, "");
        // Without a fixed plain format, QLabel guesses whether its text is rich text, and a
        // description holding markup from a source line could be rendered instead of shown.
        text->setTextFormat(Qt::PlainText);
        text->setMinimumWidth(420);
        grid->addWidget(text, static_cast<int>(i), 1);
    }
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(layout::Button(t, DlgMark::IdGlobal, "&Global bookmarks..."));
    buttons->addStretch(1);
    buttons->addWidget(layout::Button(t, 2, "Cancel"));
    top->addLayout(buttons);
}

void BuildGlobalMark(QWidget* t)
{
    QVBoxLayout* top = layout::DialogLayout(t, "Set global bookmark");
    QListWidget* list = layout::ListBox(t, DlgGlobalMark::IdList);
    list->setMinimumWidth(460);
    top->addWidget(list);
    top->addWidget(layout::Static(t, DlgGlobalMark::IdPreviewLabel, "Preview"));
    QLabel* preview = layout::Static(t, DlgGlobalMark::IdPreview, "");
    preview->setTextFormat(Qt::PlainText);
    top->addWidget(preview);
    top->addLayout(layout::ButtonRow(t, {{1, "&Set"}, {DlgGlobalMark::IdDelete, "Delete"}, {2, "Cancel"}}));
}

QListWidget* List(const SDialog* dialog)
{
    return qobject_cast<QListWidget*>(dialog->Item(DlgGlobalMark::IdList));
}

// The bookmarked line of an editor window that shows the bookmark's file, or null.
const std::string* BookmarkedLine(const GlobalBookMark& mark)
{
    // Several panes may show the same file; the first one with enough lines supplies the text. The
    // pointer leads into that document's own line, so callers must copy from it before the
    // document can change.
    for (PWindow* pane : ListedPanes()) {
        auto* editor = dynamic_cast<EditorWindow*>(pane);
        if (!editor || !pane->IsEditorWindow() || !mark.SamePath(BookmarkPath(*editor)))
            continue;
        // The stored line number may lie past the end of the text as it is now. Such a pane is
        // passed over and the search goes on.
        if (mark.Line() < editor->doc.LineCount())
            return &editor->doc.lines[mark.Line()].text.str();
    }
    return nullptr;
}

} // namespace

// ---- DlgMark ------------------------------------------------------------------------------------

DlgMark::DlgMark(EditorWindow& window, bool set, QWidget* parent)
    : SDialog(EnsureDialogLayout(Template, BuildMark), parent), window_(window), set_(set)
{
}

void DlgMark::SetupWindow()
{
    SDialog::SetupWindow();
    setWindowTitle(ToQ(LoadResString(set_ ? kSetTitle : kRetrieveTitle)));
    for (uint32_t i = 0; i < kMarks; ++i) {
        const BookMark& mark = window_.doc.bookmarks[i];
        SetItemTextPlain(IdFirstText + i, DescribeBookmark(window_.doc, mark));
        // A bookmark without an owner is unset and gives nothing to go to. Set mode skips this,
        // since any of the ten may be set or overwritten.
        if (!set_)
            EnableItem(IdFirstButton + i, mark.owner != nullptr);
    }
}

bool DlgMark::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id >= IdFirstButton && id < IdFirstButton + kMarks) {
        const uint32_t i = id - IdFirstButton;
        EndDialog(IDOK);
        if (set_) {
            window_.SetBookmark(i);
            // Indexes count from 0 but the user sees 1 to 10, so i = 0 is reported as #1.
            window_.Status(Format("Bookmark #%u set.", i + 1));
        } else {
            window_.GotoBookmark(i);
        }
        return true;
    }
    if (notifyCode == BN_CLICKED && id == IdGlobal) {
        DlgGlobalMark global(window_, set_, this);
        // Cancelling the global dialog returns the user to this one, still open; any other result
        // has done the job and closes both.
        if (global.Execute() != IDCANCEL)
            EndDialog(IDOK);
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

// ---- DlgGlobalMark ------------------------------------------------------------------------------

DlgGlobalMark::DlgGlobalMark(EditorWindow& window, bool set, QWidget* parent)
    : SDialog(EnsureDialogLayout(Template, BuildGlobalMark), parent), window_(window), set_(set)
{
    SetItemColor(IdPreview, RGB(0, 0, 255));
}

void DlgGlobalMark::SetupWindow()
{
    SDialog::SetupWindow();
    setWindowTitle(ToQ(LoadResString(set_ ? kSetGlobalTitle : kRetrieveGlobalTitle)));
    // The layout is built with "&Set" for both modes, so the caption of the OK button is put right
    // here for the mode in use.
    SetItemTextPlain(1, set_ ? "&Set" : "&Goto");
    SetItemTextPlain(IdPreviewLabel, "Preview");
    if (QListWidget* list = List(this)) {
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            // Row -1 means no current row. It leaves selected_ alone, so the last real choice
            // survives for Fill to restore.
            if (row >= 0)
                selected_ = row;
            ShowPreview();
        });
    }
    Fill();
}

int DlgGlobalMark::Selected() const
{
    QListWidget* list = List(this);
    return list ? list->currentRow() : -1;
}

void DlgGlobalMark::Fill()
{
    QListWidget* list = List(this);
    if (!list)
        return;
    const std::vector<GlobalBookMark>& marks = GlobalBookmarks();
    // Clearing and refilling would otherwise fire currentRowChanged for passing states and
    // overwrite selected_. With signals blocked, the preview has to be refreshed by hand at the
    // end.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const GlobalBookMark& mark : marks)
        list->addItem(ToQ(DescribeGlobalBookmark(mark)));
    const int count = static_cast<int>(marks.size());
    // After a deletion the same index selects the mark that moved up: deleting row 2 of 5 leaves
    // row 2 on the former row 3. Deleting the last row puts the index out of range, and the
    // selection returns to row 0.
    if (selected_ < 0 || selected_ >= count)
        selected_ = 0;
    if (count)
        list->setCurrentRow(selected_);
    EnableItem(IdDelete, count != 0);
    // Set mode keeps OK enabled on an empty list, because it appends a mark and needs no
    // selection.
    if (!set_)
        EnableItem(1, count != 0);
    ShowPreview();
}

void DlgGlobalMark::ShowPreview()
{
    const int row = Selected();
    const std::vector<GlobalBookMark>& marks = GlobalBookmarks();
    std::string text;
    if (row >= 0 && row < static_cast<int>(marks.size()))
        if (const std::string* line = BookmarkedLine(marks[static_cast<size_t>(row)]))
            text = line->substr(0, kPreviewLength);
    // The text stays empty when no row is selected or no open editor has the line, which clears
    // the preview of the row before.
    SetItemTextPlain(IdPreview, text);
}

bool DlgGlobalMark::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id == IdDelete) {
        const int row = Selected();
        std::vector<GlobalBookMark>& marks = GlobalBookmarks();
        if (row >= 0 && row < static_cast<int>(marks.size()))
            marks.erase(marks.begin() + row);
        Fill();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

void DlgGlobalMark::CmOk()
{
    if (set_) {
        // The new mark goes to the end whatever row is selected; existing marks are neither
        // replaced nor checked for duplicates.
        GlobalBookmarks().push_back(GlobalBookmarkOf(window_));
        EndDialog(IDOK);
        return;
    }
    const int row = Selected();
    const std::vector<GlobalBookMark>& marks = GlobalBookmarks();
    EndDialog(IDOK);
    if (row < 0 || row >= static_cast<int>(marks.size()))
        return;
    // Opening the file may change the list: go by a copy.
    const GlobalBookMark mark = marks[static_cast<size_t>(row)];
    if (EditorWindow* editor = OpenFileInEditor(mark.path, 0))
        editor->GotoPosition(mark, -1);
}
