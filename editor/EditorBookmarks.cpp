// The editor window's side of the bookmarks: setting and going to them with the view following,
// the global bookmarks of its file, and the commands that open the bookmark dialogs.
#include "editor/Bookmarks.h"

#include "editor/DlgBookmarks.h"
#include "editor/EditorWindow.h"

std::string BookmarkPath(const EditorWindow& window)
{
    return window.FullFileName().empty() ? window.FileName() : window.FullFileName();
}

GlobalBookMark GlobalBookmarkOf(EditorWindow& window)
{
    GlobalBookMark mark(BookmarkPath(window));
    SetBookmark(mark, window.doc);
    mark.owner = nullptr;
    return mark;
}

void EditorWindow::SetBookmark(uint32_t i)
{
    if (i < doc.bookmarks.size())
        ::SetBookmark(doc.bookmarks[i], doc);
}

bool EditorWindow::GotoBookmark(uint32_t i)
{
    if (i >= doc.bookmarks.size() || !doc.bookmarks[i].owner)
        return false;
    return GotoPosition(doc.bookmarks[i], static_cast<int>(i));
}

bool EditorWindow::GotoPosition(const BookMark& mark, int number)
{
    bool found = false;
    Perform([&] { found = doc.GotoBookmark(mark, number); });
    return found;
}

void EditorWindow::LineShifted(uint32_t line, bool inserted)
{
    ShiftGlobalBookmarks(FullFileName(), line, inserted);
}

void CmBookmarkDialog(EditorWindow& window, bool set)
{
    window.Perform([&] { window.doc.LeaveCondensedKeepPosition(); });
    DlgMark dialog(window, set, &window);
    dialog.Execute();
    if (set)
        window.RepaintAll();
}
