// Bookmarks of the editor windows and the global bookmarks: they stay on their text through line
// edits, come back from the desktop file under their stored keys, and are set and retrieved
// through the bookmark dialogs on the real Qt presenter.
#include "tests/editor/EditorWindowFixture.h"
#include "editor/Bookmarks.h"
#include "editor/DlgBookmarks.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "common/CodePage.h"
#include "common/INIStream.h"
#include "common/Paths.h"
#include "frame/dialog/ControlIds.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// The editor's bytes of a UTF-8 text.
std::string Cp(const std::string& utf8)
{
    // QString decodes the UTF-8 and the code page holds one byte per letter, so sizes and substr
    // positions taken on the result count letters.
    return Utf16ToCp1251(QString::fromStdString(utf8).toStdU16String());
}

// "строка 0" ... one line each, UTF-8 with LF.
std::string CyrillicLines(int n)
{
    // CyrillicLines(2) gives "строка 0\nстрока 1\n". The number in the text equals the line's
    // index from 0, so after an edit the text alone tells which line a bookmark has followed.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "строка " + std::to_string(i) + "\n";
    return text;
}

class BookmarksTest : public EditorWindowFixture {
protected:
    BookmarksTest() : EditorWindowFixture("zenta-bookmarks") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // Set after the base SetUp and before a test opens its first window.
        CrLfAtEOF = 0;
        // GlobalBookmarks() hands out one list shared by all windows, so entries would otherwise
        // carry over from one test to the next; it is emptied on both sides of a test.
        GlobalBookmarks().clear();
    }

    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        GlobalBookmarks().clear();
    }

    EditorWindow* Open(const std::filesystem::path& file)
    {
        // An empty path is passed on as an empty name; the desktop test uses this to get a window
        // that LoadState then fills.
        return OpenPane(file.empty() ? std::string() : NativeToSystem(file.string()));
    }

    // A window over a new file of n Cyrillic lines.
    EditorWindow* OpenLines(const std::string& name, int n)
    {
        const auto file = dir / name;
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before Open reads it. Binary mode keeps the LF ends as written.
        std::ofstream(file, std::ios::binary) << CyrillicLines(n);
        return Open(file);
    }
};

// The caret at the line and column, counted from 0.
void Caret(EditorWindow* pane, uint32_t line, uint32_t column)
{
    // The line is chosen first, as the column then applies to that line.
    pane->Perform([&] {
        pane->doc.GotoLine(line);
        pane->doc.GotoColumn(column, 1);
    });
}

// One edit of the table: the text goes into the failure trace, and the function places the caret
// itself before it changes the document.
struct EditRow {
    const char* what;
    std::function<void(EditorDocument&)> edit;
};

TEST_F(BookmarksTest, WindowAndGlobalBookmarksStayOnTheirTextThroughLineEdits)
{
    const EditRow rows[] = {
        {"a line inserted above (Enter)", [](EditorDocument& d) { d.GotoLine(3); d.GotoLineEnd(); d.CmNewLine(); }},
        {"a line deleted above", [](EditorDocument& d) { d.GotoLine(3); d.DeleteLines(1); }},
        {"two lines deleted above", [](EditorDocument& d) { d.GotoLine(2); d.DeleteLines(2); }},
        {"lines joined above (Delete at a line's end)",
         [](EditorDocument& d) { d.GotoLine(3); d.GotoLineEnd(); d.DeleteChars(1); }},
        {"lines joined above (Backspace at column 0)",
         [](EditorDocument& d) { d.GotoLine(4); d.GotoColumn(0, 1); d.CmBackspace(); }},
        {"a line inserted and undone", [](EditorDocument& d) { d.GotoLine(1); d.CmNewLine(); d.CmUndo(); }},
        {"a line inserted below", [](EditorDocument& d) { d.GotoLine(15); d.GotoLineEnd(); d.CmNewLine(); }},
        {"characters typed above", [](EditorDocument& d) { d.GotoLine(3); d.InsertText("абв"); }},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.what);
        GlobalBookmarks().clear();
        // A fresh copy of the file for each row, since the edits of the row before would shift the
        // line numbers that the bookmarks below rely on.
        EditorWindow* pane = OpenLines("marks.txt", 20);
        // Bookmark 0 on line 10 in a view that starts at 8; bookmark 1 on line 5 in a view that
        // starts at line 0, which a removal above moves by its caret row.
        pane->doc.bookmarks[0] = BookMark{8, 0, 3, 2, &pane->doc};
        // The fields are StartV, StartH, CaretX, CaretY and the owner. The line is StartV +
        // CaretY, here 0 + 5, and an owner that isn't null marks the bookmark as set.
        pane->doc.bookmarks[1] = BookMark{0, 0, 1, 5, &pane->doc};
        // Same file and same numbers as window bookmark 0, so both have to move by the same
        // amount.
        GlobalBookmarks().push_back(GlobalBookMark(pane->FullFileName(), 8, 0, 3, 2));
        // The same position in another file, and in a file whose name differs only in case.
        GlobalBookmarks().push_back(GlobalBookMark((dir / "other.txt").string(), 8, 0, 3, 2));
        GlobalBookmarks().push_back(GlobalBookMark((dir / "MARKS.txt").string(), 8, 0, 3, 2));

        // The edit changes the text only; the bookmarks have to be adjusted by the document's own
        // line operations.
        pane->Perform([&] { row.edit(pane->doc); });

        const EditorDocument& doc = pane->doc;
        // Stops the test before a bookmark left beyond the end is used as an index into the lines.
        ASSERT_LT(doc.bookmarks[0].Line(), doc.LineCount());
        EXPECT_EQ(doc.lines[doc.bookmarks[0].Line()].text, Cp("строка 10"));
        EXPECT_EQ(doc.lines[doc.bookmarks[1].Line()].text, Cp("строка 5"));
        // Compared with the window's bookmark and not with a fixed number, because the expected
        // line differs from row to row.
        EXPECT_EQ(GlobalBookmarks()[0].Line(), doc.bookmarks[0].Line());
        // Still 8 + 2: an edit moves global bookmarks only where the stored path equals the
        // window's path exactly, letter case included.
        EXPECT_EQ(GlobalBookmarks()[1].Line(), 10u);
        EXPECT_EQ(GlobalBookmarks()[2].Line(), 10u);
        // The changes are dropped and the window closed before the next row writes marks.txt
        // again.
        pane->doc.ForgetChanges();
        pane->Frame32()->close();
        QApplication::processEvents();
    }
}

TEST_F(BookmarksTest, RemovingALineAboveAViewAtTheTopMovesTheCaretRow)
{
    EditorWindow* pane = OpenLines("top.txt", 10);
    pane->doc.bookmarks[0] = BookMark{0, 0, 0, 4, &pane->doc};
    pane->Perform([&] {
        pane->doc.GotoLine(1);
        pane->doc.DeleteLines(1);
    });
    EXPECT_EQ(pane->doc.bookmarks[0].StartV, 0u);
    EXPECT_EQ(pane->doc.bookmarks[0].CaretY, 3u);
    pane->doc.ForgetChanges();
}

TEST_F(BookmarksTest, GoingToAMissingLineOrAnUnsetBookmarkDoesNothing)
{
    EditorWindow* pane = OpenLines("short.txt", 6);
    // A caret away from the start, so that a jump made by one of the failing calls below would
    // show.
    Caret(pane, 2, 1);
    pane->doc.bookmarks[0] = BookMark{4, 0, 0, 3, &pane->doc}; // line 7: the file has 6 lines
    EXPECT_FALSE(pane->GotoBookmark(0));
    // Unset, with the fields of an old position: nothing says it was retrieved.
    pane->doc.bookmarks[1] = BookMark{0, 0, 0, 0, nullptr};
    EXPECT_FALSE(pane->GotoBookmark(1));
    // Valid indices are 0 to 9; 10 is refused like an unset bookmark.
    EXPECT_FALSE(pane->GotoBookmark(10));
    // None of the three refused calls has moved the caret from where it was put.
    EXPECT_EQ(pane->doc.CaretLine(), 2u);
    EXPECT_EQ(pane->doc.CaretColumn(), 1u);

    // Index 2 is reported as #3: indices count from 0, the numbers shown to the user from 1.
    pane->SetBookmark(2);
    // Moves away first, so the checks below can pass only if the retrieval brings the caret back.
    Caret(pane, 5, 0);
    EXPECT_TRUE(pane->GotoBookmark(2));
    EXPECT_EQ(pane->doc.CaretLine(), 2u);
    EXPECT_EQ(pane->doc.CaretColumn(), 1u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Bookmark #3 retrieved.");
}

TEST_F(BookmarksTest, DescriptionsShowLineColumnAndTextOrFile)
{
    EditorWindow* pane = OpenLines("описание.txt", 5);
    // 8 bytes of Cyrillic and 100 of 'x', longer than a description may be.
    pane->doc.lines[3].text = Cp("длинная ") + std::string(100, 'x');
    pane->doc.bookmarks[0] = BookMark{1, 2, 3, 2, &pane->doc};
    const std::string text = DescribeBookmark(pane->doc, pane->doc.bookmarks[0]);
    // The limit covers the position too: 6 bytes of "(4,6) ", 8 of "длинная " and the first 65 'x'
    // make 79.
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(text.substr(0, 14), "(4,6) " + Cp("длинная") + " ");
    EXPECT_EQ(DescribeBookmark(pane->doc, BookMark{9, 0, 0, 0, &pane->doc}), "");
    EXPECT_EQ(DescribeBookmark(pane->doc, BookMark{}), "");

    const GlobalBookMark global(pane->FullFileName(), 1, 2, 3, 2);
    // A global bookmark is described from its own fields, without a document: file name, position
    // from 1, then the folder with its closing slash.
    EXPECT_EQ(DescribeGlobalBookmark(global), Cp("описание.txt") + " (4,6)  [" + dir.string() + "/]");
}

TEST_F(BookmarksTest, TheDesktopFileKeepsTheKeysAndRestoresGlobalBookmarksOnce)
{
    EditorWindow* pane = OpenLines("desk.txt", 30);
    pane->doc.bookmarks[0] = BookMark{12, 0, 4, 3, &pane->doc};
    pane->doc.bookmarks[7] = BookMark{20, 1, 2, 5, &pane->doc};
    const std::string cyrillicPath = NativeToSystem((dir / "заметки.txt").string());
    GlobalBookmarks().push_back(GlobalBookMark(pane->FullFileName(), 1, 0, 2, 3));
    GlobalBookmarks().push_back(GlobalBookMark(cyrillicPath, 7, 0, 0, 1));
    GlobalBookmarks().push_back(GlobalBookMark(cyrillicPath, 7, 0, 0, 1)); // set twice: listed twice
    // A copy, because the list itself is cleared before the restore and the result is compared
    // with what it held.
    const std::vector<GlobalBookMark> saved = GlobalBookmarks();
    const std::string file = (dir / "marks.dsk").string();
    {
        // This stream lives only in the inner block, so it is gone before a second one opens the
        // same file for the checks.
        INIStream ini(file);
        // One window saved under two section names stands in for two windows. SaveState writes to
        // the section named in ini.section, so that is set before each call.
        for (uint32_t n = 0; n < 2; ++n) {
            ini.section = "Window32_" + std::to_string(n);
            ASSERT_TRUE(pane->SaveState(ini));
        }
    }

    INIStream ini(file);
    // The window's keys, in their order, for the set bookmarks only.
    const SectionItem window = ini.FindSection("Window32_0");
    ASSERT_TRUE(window);
    std::vector<std::string> keys;
    for (const INIItem item : window->Items())
        if (item->Key().rfind("BM", 0) == 0)
            keys.emplace_back(item->Key());
    // Four keys for each set bookmark, numbered by its index from 0; the eight unset ones leave no
    // keys at all.
    EXPECT_EQ(keys, (std::vector<std::string>{"BM0StartV", "BM0StartH", "BM0CaretX", "BM0CaretY", "BM7StartV",
                                              "BM7StartH", "BM7CaretX", "BM7CaretY"}));
    EXPECT_STREQ(window->FindItem("BM7CaretY")->GetValue(), "5");
    // One section per global bookmark, written once however many windows saved.
    for (uint32_t i = 0; i < 3; ++i) {
        // Global sections are numbered from 0 in list order, so section i belongs to saved[i].
        const SectionItem section = ini.FindSection("GlobalBMark" + std::to_string(i));
        ASSERT_TRUE(section) << i;
        std::vector<std::string> names;
        for (const INIItem item : section->Items())
            if (!item->IsRaw())
                names.emplace_back(item->Key());
        // The order counts as well as the names: the position comes first and the path last.
        EXPECT_EQ(names, (std::vector<std::string>{"StartV", "StartH", "CaretX", "CaretY", "File"}));
        EXPECT_EQ(section->FindItem("File")->GetValue(), saved[i].path);
    }
    // Two saves of three bookmarks still give sections 0 to 2; appending on each save would have
    // given 0 to 5.
    EXPECT_FALSE(ini.FindSection("GlobalBMark3"));

    // Two windows restored from the desktop: their bookmarks come back, the global ones once.
    GlobalBookmarks().clear();
    for (uint32_t n = 0; n < 2; ++n) {
        // Opened without a file: the text and the bookmarks must both come from the saved state.
        EditorWindow* restored = Open({});
        ini.section = "Window32_" + std::to_string(n);
        ASSERT_TRUE(restored->LoadState(ini));
        EXPECT_EQ(restored->doc.bookmarks[0].Line(), 15u);
        EXPECT_EQ(restored->doc.bookmarks[7].Line(), 25u);
        EXPECT_EQ(restored->doc.bookmarks[7].StartH, 1u);
        // The owner is compared for all ten, so a bookmark that wasn't saved must come back unset.
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(restored->doc.bookmarks[i].owner != nullptr, i == 0 || i == 7) << i;
        // Still three after the second window. Entries 1 and 2 are equal and both must survive, so
        // loading once can't be done by dropping duplicates.
        ASSERT_EQ(GlobalBookmarks().size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(GlobalBookmarks()[i].path, saved[i].path);
            EXPECT_EQ(GlobalBookmarks()[i].Line(), saved[i].Line());
        }
    }

    // A later save with fewer bookmarks leaves none of the old sections behind.
    GlobalBookmarks().erase(GlobalBookmarks().begin());
    ini.section = "Window32_0";
    ASSERT_TRUE(pane->SaveState(ini));
    EXPECT_NE(ini.FindSection("GlobalBMark1"), nullptr);
    EXPECT_EQ(ini.FindSection("GlobalBMark2"), nullptr);
    // Saving also writes the global sections, yet the caller's current section must be the same
    // afterwards.
    EXPECT_EQ(ini.section, "Window32_0");
}

// ---- The dialogs on the real presenter ----------------------------------------------------------

QAbstractButton* Button(SDialog* dialog, uint32_t id)
{
    // Null if the id is absent or isn't a button. The callers use the result unchecked, so they
    // must pass ids that the dialog has.
    return qobject_cast<QAbstractButton*>(dialog->Item(id));
}

QString LabelText(SDialog* dialog, uint32_t id)
{
    auto* label = qobject_cast<QLabel*>(dialog->Item(id));
    return label ? label->text() : QString("(none)");
}

QListWidget* MarkList(SDialog* dialog)
{
    return qobject_cast<QListWidget*>(dialog->Item(DlgGlobalMark::IdList));
}

TEST_F(BookmarksTest, TheBookmarkDialogsSetAndRetrieveOnTheRealPresenter)
{
    QtPresenter real;
    // Declared after the presenter and so destroyed before it, which keeps the presenter alive for
    // as long as it is in use.
    ScopedPresenter shown(&real);
    EditorWindow* pane = OpenLines("диалог.txt", 12);
    Caret(pane, 7, 0);
    pane->SetBookmark(2);
    Caret(pane, 0, 0);

    // Retrieve: the buttons of unset bookmarks are disabled; a button goes to its bookmark.
    bool checked = false;
    // The answer is registered before Find opens the dialog. The flag shows that it ran; without
    // it, a dialog that didn't open would skip these checks unnoticed.
    WhenModalOpens<DlgMark>([&](DlgMark* d) {
        EXPECT_EQ(d->windowTitle(), "Retrieve Bookmark");
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(Button(d, DlgMark::IdFirstButton + i)->isEnabled(), i == 2) << i;
        EXPECT_EQ(LabelText(d, DlgMark::IdFirstText + 2), QString::fromUtf8("(8,1) строка 7"));
        EXPECT_EQ(LabelText(d, DlgMark::IdFirstText + 3), "");
        checked = true;
        Button(d, DlgMark::IdFirstButton + 2)->click();
    });
    // 21797 brings up the dialog for retrieving, 21796 the one for setting.
    EXPECT_TRUE(pane->Find(21797));
    EXPECT_TRUE(checked);
    EXPECT_EQ(pane->doc.CaretLine(), 7u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Bookmark #3 retrieved.");

    // Set: every button is enabled; button 5 sets bookmark 5 at the caret.
    Caret(pane, 2, 3);
    checked = false;
    WhenModalOpens<DlgMark>([&](DlgMark* d) {
        EXPECT_EQ(d->windowTitle(), "Set Bookmark");
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_TRUE(Button(d, DlgMark::IdFirstButton + i)->isEnabled()) << i;
        checked = true;
        // Offset 4 from the first button is index 4, reported as #5.
        Button(d, DlgMark::IdFirstButton + 4)->click();
    });
    EXPECT_TRUE(pane->Find(21796));
    EXPECT_TRUE(checked);
    EXPECT_EQ(pane->doc.bookmarks[4].owner, &pane->doc);
    EXPECT_EQ(pane->doc.bookmarks[4].Line(), 2u);
    // How the column is split between the view's start and the caret depends on scrolling; only
    // the sum, 3, is fixed.
    EXPECT_EQ(pane->doc.bookmarks[4].StartH + pane->doc.bookmarks[4].CaretX, 3u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Bookmark #5 set.");

    // Set a global bookmark through "Global bookmarks...": both dialogs close. Set twice for the
    // same file, it is listed twice.
    for (int n = 0; n < 2; ++n) {
        bool globalChecked = false;
        WhenModalOpens<DlgMark>([&](DlgMark* d) {
            // Registered inside the outer answer, before the click that opens the second dialog on
            // top of the first.
            WhenModalOpens<DlgGlobalMark>([&](DlgGlobalMark* g) {
                EXPECT_EQ(g->windowTitle(), "Set global bookmark");
                EXPECT_EQ(Button(g, 1)->text(), "&Set");
                // The list is seen before this pass adds its entry: 0 rows in the first pass, 1 in
                // the second. Delete needs a row, Set doesn't.
                EXPECT_EQ(MarkList(g)->count(), n);
                EXPECT_EQ(Button(g, DlgGlobalMark::IdDelete)->isEnabled(), n != 0);
                EXPECT_TRUE(Button(g, 1)->isEnabled());
                globalChecked = true;
                Button(g, 1)->click();
            });
            Button(d, DlgMark::IdGlobal)->click();
        });
        pane->Find(21796);
        EXPECT_TRUE(globalChecked);
    }
    ASSERT_EQ(GlobalBookmarks().size(), 2u);
    EXPECT_EQ(GlobalBookmarks()[1].path, pane->FullFileName());
    EXPECT_EQ(GlobalBookmarks()[1].Line(), 2u);

    // Retrieve it: the list describes it, the preview shows its line; Goto goes there.
    Caret(pane, 10, 0);
    bool globalChecked = false;
    WhenModalOpens<DlgMark>([&](DlgMark* d) {
        WhenModalOpens<DlgGlobalMark>([&](DlgGlobalMark* g) {
            EXPECT_EQ(g->windowTitle(), "Retrieve global bookmark");
            EXPECT_EQ(Button(g, 1)->text(), "&Goto");
            ASSERT_EQ(MarkList(g)->count(), 2);
            EXPECT_EQ(MarkList(g)->currentRow(), 0);
            EXPECT_EQ(MarkList(g)->item(1)->text(),
                      QString::fromUtf8("диалог.txt (3,4)  [") + QString::fromStdString(dir.string()) + "/]");
            EXPECT_EQ(LabelText(g, DlgGlobalMark::IdPreview), QString::fromUtf8("строка 2"));
            globalChecked = true;
            Button(g, 1)->click();
        });
        Button(d, DlgMark::IdGlobal)->click();
    });
    pane->Find(21797);
    EXPECT_TRUE(globalChecked);
    EXPECT_EQ(pane->doc.CaretLine(), 2u);
    EXPECT_EQ(pane->doc.CaretColumn(), 3u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Global bookmark retrieved.");

    // Cancel in the global dialog keeps the bookmark dialog open; Delete empties the list and
    // leaves nothing to go to.
    bool stayedOpen = false;
    globalChecked = false;
    WhenModalOpens<DlgMark>([&](DlgMark* d) {
        WhenModalOpens<DlgGlobalMark>([&](DlgGlobalMark* g) {
            // Two entries are left from above. After the first Delete one can still be retrieved;
            // after the second, Goto and Delete go dead and the preview is blank.
            Button(g, DlgGlobalMark::IdDelete)->click();
            EXPECT_EQ(MarkList(g)->count(), 1);
            EXPECT_TRUE(Button(g, 1)->isEnabled());
            Button(g, DlgGlobalMark::IdDelete)->click();
            EXPECT_EQ(MarkList(g)->count(), 0);
            EXPECT_FALSE(Button(g, 1)->isEnabled());
            EXPECT_FALSE(Button(g, DlgGlobalMark::IdDelete)->isEnabled());
            EXPECT_EQ(LabelText(g, DlgGlobalMark::IdPreview), "");
            globalChecked = true;
            Button(g, 2)->click();
        });
        Button(d, DlgMark::IdGlobal)->click();
        // Read after the inner dialog has closed and before the next click closes this one; later
        // it would be false in either case.
        stayedOpen = d->isVisible();
        Button(d, 2)->click();
    });
    pane->Find(21797);
    EXPECT_TRUE(globalChecked);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(GlobalBookmarks().empty());
    // Still the line reached by the last retrieval, as cancelling both dialogs moves nothing.
    EXPECT_EQ(pane->doc.CaretLine(), 2u);
}

} // namespace
