// The editor options dialog, the condensed-mode setup dialog and the file-open dialog, driven
// through their real widgets on the offscreen platform over real editor windows.
#include "editor/DlgCondensed.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgFileOpenList.h"
#include "editor/DlgKeymap.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "common/FrameOptions.h"
#include "common/Paths.h"
#include "frame/dialog/ControlIds.h"
#include "common/Message.h"
#include "frame/main/UtilityOps.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "symbols/EvalHook.h"
#include "tests/frame/dialog/ModalAnswers.h"
#include "tests/platform/FileDialogListing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Drives the editor's dialogs as a user would, by clicking and typing in their controls, and
// checks what they leave in the global options, the input history and the open editor windows. A
// modal dialog blocks its caller, so each test first registers a callback with WhenModalOpens and
// then issues the command that opens the dialog. The callback works the controls and copies what
// it sees into locals of the test, which are compared after the dialog has closed. The fixture
// gives each test a folder, an MDI area and reset options. Message boxes are either answered as
// real widgets or read from a recording presenter.
bool Enabled(SDialog* dialog, uint32_t id)
{
    // The control is looked up before it is asked, so an id the dialog lacks reads as not enabled.
    return dialog->Item(id) && dialog->Item(id)->isEnabled();
}

// The focus can sit on an inner widget, such as the line edit of a combo box, so the walk climbs
// the parents to the nearest one that carries a control id. The dialog itself ends the walk, and 0
// means that no control was found.
uint32_t FocusedId(SDialog* dialog)
{
    for (QWidget* w = dialog->focusWidget(); w && w != dialog; w = w->parentWidget())
        if (uint32_t id = ControlId(w))
            return id;
    return 0;
}

// Everything the dialogs touch is global: options, handlers, histories. SetUp puts it into a known
// state and TearDown undoes it, so the tests can run in any order.
class EditorDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        // Messages through the program's own path, numeric fields through the evaluator.
        SetMessageHandler(&MessageService);
        // Numeric boxes accept expressions through this hook; the column "1+2" below relies on it
        // to become 3.
        InstallExpressionEvaluator();
        // The window kind stays registered after a test, so only the first test to run in the
        // process adds it.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        FilePositionHistory().records.clear();
        // The process id keeps test programs running side by side out of each other's folders;
        // leftovers of an earlier process with the same id are removed next.
        dir = fs::temp_directory_path() / ("zenta-editor-dialogs-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
    }

    void TearDown() override
    {
        // The windows go first, while the message handler, the evaluator and their files are still
        // there.
        area.reset();
        SetMessageHandler(nullptr);
        Neighbour::SetExpressionEvaluator(nullptr);
        fs::remove_all(dir);
        FilePositionHistory().records.clear();
        TheInputHistory().Clear();
        ResetEditorOptions();
        // The length of an autosave minute in milliseconds; one test shortens it to 1000.
        SetAutosaveMinuteForTests(60000);
    }

    // Builds a frame inside the MDI area, puts an editor pane into it and loads the file once the
    // frame is displayed and pending events are handled. The caller gets a borrowed pointer: it
    // must not delete the pane, nor use it after TearDown has dropped the area.
    EditorWindow* Open(const fs::path& file)
    {
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        pane->LoadFile(true, NativeToSystem(file.string()));
        return pane;
    }

    // The stream is a temporary, so the file is flushed and closed before the function returns and
    // can be opened at once. Binary mode writes the bytes unchanged.
    void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    fs::path dir;
    std::unique_ptr<QMdiArea> area;
};

// The setup dialog on the real presenter: the controls of the kind not chosen are disabled, an
// empty string and a column that does not evaluate are refused with the dialog kept open, and
// OK enters condensed mode with the new setting.
TEST_F(EditorDialogsTest, CondensedSetupChoosesTheKindAndEntersCondensedMode)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const fs::path file = dir / "схема.c";
    // The first non-blank columns of the six lines are 1, 1, 3, 5, 3, 1, which the line maps below
    // follow from.
    Write(file, "void f()\n{\n  if (x)\n    Ёлка();\n  иначе;\n}\n");
    EditorWindow* pane = Open(file);

    std::string caption, emptyText, invalidText;
    bool stringOffAtFirst = false, columnOnAtFirst = false, stringOnAfter = false, columnOffAfter = false;
    bool keptOpenEmpty = false, keptOpenInvalid = false;
    uint32_t focusEmpty = 0, focusInvalid = 0;
    // Must be registered before Find, which returns only when the dialog has closed; the locals
    // captured by reference therefore outlive the callback.
    WhenModalOpens<DlgCondensed>([&](DlgCondensed* d) {
        caption = d->windowTitle().toStdString();
        stringOffAtFirst = !Enabled(d, DlgCondensed::IdString) && !Enabled(d, DlgCondensed::IdCase) &&
                           !Enabled(d, DlgCondensed::IdRegular) && !Enabled(d, DlgCondensed::IdWords);
        columnOnAtFirst = Enabled(d, DlgCondensed::IdColumn) && Enabled(d, DlgCondensed::IdEqual) &&
                          Enabled(d, DlgCondensed::IdGreater);
        Click(d, DlgCondensed::IdByString);
        stringOnAfter = Enabled(d, DlgCondensed::IdString) && Enabled(d, DlgCondensed::IdCase);
        columnOffAfter = !Enabled(d, DlgCondensed::IdColumn) && !Enabled(d, DlgCondensed::IdLess);
        SetText(d, DlgCondensed::IdString, "");
        // The click on OK below raises the message box and waits for it, so its answer has to be
        // in place beforehand.
        WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
            emptyText = box->text().toStdString();
            box->accept();
        });
        Click(d, kIdOk);
        keptOpenEmpty = d->isVisible();
        focusEmpty = FocusedId(d);
        SetText(d, DlgCondensed::IdString, "ИНАЧЕ");
        Click(d, kIdOk);
    });
    pane->Find(21807);
    EXPECT_EQ(caption, "Condensed mode setup");
    EXPECT_TRUE(stringOffAtFirst);
    EXPECT_TRUE(columnOnAtFirst);
    EXPECT_TRUE(stringOnAfter);
    EXPECT_TRUE(columnOffAfter);
    EXPECT_EQ(emptyText, "Empty input string");
    EXPECT_TRUE(keptOpenEmpty);
    EXPECT_EQ(focusEmpty, DlgCondensed::IdString);
    // Choosing "by string" is stored as type 0, and the UTF-8 text typed in the box as single
    // bytes of the code page.
    EXPECT_EQ(CndnsType, 0u);
    EXPECT_STREQ(CndnsString, "\xC8\xCD\xC0\xD7\xC5");  // "ИНАЧЕ" in the editor's code page
    ASSERT_TRUE(pane->doc.condensed);
    EXPECT_EQ(pane->doc.lineMap, std::vector<uint32_t>{4});

    // Again, by column: the command leaves condensed mode first and enters it with the new setting.
    WhenModalOpens<DlgCondensed>([&](DlgCondensed* d) {
        Click(d, DlgCondensed::IdByColumn);
        // A word that names nothing the evaluator knows, so the column is refused and the dialog
        // stays open for a second try.
        SetText(d, DlgCondensed::IdColumn, "три");
        WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
            invalidText = box->text().toStdString();
            box->accept();
        });
        Click(d, kIdOk);
        keptOpenInvalid = d->isVisible();
        focusInvalid = FocusedId(d);
        SetText(d, DlgCondensed::IdColumn, "1+2");
        Click(d, DlgCondensed::IdEqual);
        Click(d, kIdOk);
    });
    pane->Find(21807);
    EXPECT_EQ(invalidText, "Invalid number");
    EXPECT_TRUE(keptOpenInvalid);
    EXPECT_EQ(focusInvalid, DlgCondensed::IdColumn);
    EXPECT_EQ(CndnsType, 1u);
    EXPECT_EQ(CndnsColumn, 3u);
    EXPECT_EQ(CndnsColCond, 0u);
    ASSERT_TRUE(pane->doc.condensed);
    EXPECT_EQ(pane->doc.lineMap, (std::vector<uint32_t>{2, 4}));
    // In condensed mode the document holds just the shown lines; after the cancelled setup below
    // the count is back at 6.
    EXPECT_EQ(pane->doc.lines.Count(), 2u);

    // Cancel leaves condensed mode off and the setting as it was.
    WhenModalOpens<DlgCondensed>([&](DlgCondensed* d) {
        // Changes a control before cancelling, so that a setting stored too early would show up in
        // CndnsColCond.
        Click(d, DlgCondensed::IdNotEqual);
        Click(d, kIdCancel);
    });
    pane->Find(21807);
    EXPECT_FALSE(pane->doc.condensed);
    EXPECT_EQ(pane->doc.lines.Count(), 6u);
    EXPECT_EQ(CndnsColCond, 0u);
}

// Command 22169, as a key binding sends it, moves the caret of the window to the partner.
TEST_F(EditorDialogsTest, TheBracketCommandReachesTheWindow)
{
    const fs::path file = dir / "скобки.c";
    Write(file, "int f(int a)\n{\n    return (a);\n}\n");
    EditorWindow* pane = Open(file);
    pane->Perform([&] { pane->doc.PlaceCaret(0, 1); });
    EXPECT_TRUE(pane->Find(22169));
    EXPECT_EQ(pane->doc.CaretLine(), 3u);
    EXPECT_EQ(pane->doc.CaretColumn(), 0u);
    EXPECT_TRUE(pane->Find(22169));
    EXPECT_EQ(pane->doc.CaretLine(), 1u);
}

// The three ranges of the options dialog, each refused with its message and the focus on its
// box; the edges accepted, 0 minutes taken as 1.
TEST_F(EditorDialogsTest, TheOptionsDialogChecksItsRanges)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // The values are texts, as typed, so that a row can hold a word or a hexadecimal number as
    // well as a decimal one.
    struct Row {
        const char* tab;
        const char* undo;
        const char* scan;
        const char* minutes;
        const char* message;  // empty: accepted
        uint32_t focus;
    };
    // The refused rows each have one bad box and valid values in the others, which ties the
    // message and the focus to that box. The last two rows take both ends of every range: tabs 1
    // and 32, undo 10 and 10000, scan 1 and 65535.
    const Row rows[] = {
        {"8", "9", "24", "5", "Undo count should be 10...10000", DlgOptions::IdUndoCount},
        {"8", "10001", "24", "5", "Undo count should be 10...10000", DlgOptions::IdUndoCount},
        {"8", "512", "0", "5", "Scan range should be 1...65535", DlgOptions::IdScanRange},
        {"8", "512", "65536", "5", "Scan range should be 1...65535", DlgOptions::IdScanRange},
        {"0", "512", "24", "5", "Invalid tab size value", DlgOptions::IdTabSize},
        {"33", "512", "24", "5", "Invalid tab size value", DlgOptions::IdTabSize},
        {"восемь", "512", "24", "5", "Undefined symbol", DlgOptions::IdTabSize},
        {"1", "10", "1", "0", "", 0},
        {"32", "10000", "65535", "0x10", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tab) + " " + row.undo + " " + row.scan + " " + row.minutes);
        // An accepted row changes the options, so each row starts again from the defaults, 8, 512
        // and 24, that the refused rows compare with.
        ResetEditorOptions();
        presenter.Clear();
        bool keptOpen = false, mixedDisabled = false;
        uint32_t focus = 0;
        WhenModalOpens<DlgOptions>([&](DlgOptions* d) {
            // Read before anything is typed: under the default options both mixed-block choices
            // are greyed.
            mixedDisabled = !Enabled(d, DlgOptions::IdMixedEachLine) && !Enabled(d, DlgOptions::IdMixedCurrentLine);
            SetText(d, DlgOptions::IdTabSize, row.tab);
            SetText(d, DlgOptions::IdUndoCount, row.undo);
            SetText(d, DlgOptions::IdScanRange, row.scan);
            SetText(d, DlgOptions::IdAutosaveMinutes, row.minutes);
            Click(d, kIdOk);
            keptOpen = d->isVisible();
            focus = FocusedId(d);
            // A refused dialog is still running its modal loop; without Cancel the command below
            // would not return. An accepted one has closed already.
            if (keptOpen)
                Click(d, kIdCancel);
        });
        const bool ok = CmEditorOptions();
        EXPECT_TRUE(mixedDisabled);
        if (*row.message) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(keptOpen);
            EXPECT_EQ(focus, row.focus);
            ASSERT_FALSE(presenter.Boxes().empty());
            // Searches for the message inside the box text, which may hold more than the message
            // alone.
            EXPECT_NE(presenter.Boxes().back().text.find(row.message), std::string::npos) << presenter.Boxes().back().text;
            // Nothing was stored.
            EXPECT_EQ(TabSize, 8u);
            EXPECT_EQ(UndoLimit, 512u);
            EXPECT_EQ(WriteUpScanRange, 24u);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(presenter.Boxes().empty()) << presenter.Boxes().front().text;
            // Base 0 lets strtoul read the typed text by its prefix, so "0x10" is expected as 16
            // minutes. The lower bound of 1 covers the row with 0 minutes.
            EXPECT_EQ(TabSize, std::strtoul(row.tab, nullptr, 0));
            EXPECT_EQ(UndoLimit, std::strtoul(row.undo, nullptr, 0));
            EXPECT_EQ(WriteUpScanRange, std::strtoul(row.scan, nullptr, 0));
            EXPECT_EQ(AutosaveMinutes, std::max<unsigned long>(std::strtoul(row.minutes, nullptr, 0), 1));
        }
    }
}

// Every check box stores its own option: all clicked once, each option turned over.
TEST_F(EditorDialogsTest, EveryCheckBoxOfTheOptionsDialogStoresItsOption)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // Pairs each check box with the address of the option it should change, so one loop can click
    // and another can compare. A new check box needs a row here to be covered.
    const std::pair<uint32_t, uint8_t*> boxes[] = {
        {DlgOptions::IdAutoIndent, &AutoIndent},         {DlgOptions::IdBackspaceUnindents, &BackspaceUnindents},
        {DlgOptions::IdKeepTrailing, &KeepTrailingBlanks}, {DlgOptions::IdVerticalBlocks, &VerticalBlocks},
        {DlgOptions::IdPersistentBlocks, &PersistentBlocks}, {DlgOptions::IdCreateBak, &CreateBAK},
        {DlgOptions::IdHorizontalCursor, &HorizontalCursor}, {DlgOptions::IdCrLfAtEof, &CrLfAtEOF},
        {DlgOptions::IdSyntaxHl, &SyntaxHl},             {DlgOptions::IdMarkLines, &MarkLinesWithCode},
        {DlgOptions::IdWordPane, &AutoWatchPane},        {DlgOptions::IdFullPath, &FullPathInTitle},
        {DlgOptions::IdWriteUp, &WriteUpOn},             {DlgOptions::IdClearClipboard, &ClearClipboard},
        {DlgOptions::IdAutosave, &AutosaveOn},
    };
    const uint8_t keptSyntax = SyntaxHl, keptMarks = MarkLinesWithCode;
    std::vector<uint8_t> before;
    // The values are copied before the dialog runs, since the pointers will show the new ones
    // afterwards.
    for (const auto& box : boxes)
        before.push_back(*box.second);
    WhenModalOpens<DlgOptions>([&](DlgOptions* d) {
        for (const auto& box : boxes)
            Click(d, box.first);
        Click(d, kIdOk);
    });
    ASSERT_TRUE(CmEditorOptions());
    for (size_t i = 0; i < std::size(boxes); ++i)
        EXPECT_EQ(*boxes[i].second, before[i] ? 0 : 1) << boxes[i].first;
    EXPECT_TRUE(presenter.Boxes().empty());
    SyntaxHl = keptSyntax;
    MarkLinesWithCode = keptMarks;
}

// Each kind of control reaches the open windows: the check box "Full path in window title"
// changes the captions of all of them at once, the minutes box their autosave period; the
// key-map button opens the key-map dialog over the options dialog.
TEST_F(EditorDialogsTest, TheOptionsReachTheOpenEditorWindows)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    // With a minute of 1000 ms the default of 5 minutes gives a period of 5000, and the 2 minutes
    // typed below give 2000.
    SetAutosaveMinuteForTests(1000);
    fs::create_directories(dir / "один");
    const fs::path first = dir / "один" / "заметки.txt", second = dir / "другой.txt";
    Write(first, "a\n");
    Write(second, "b\n");
    EditorWindow* one = Open(first);
    EditorWindow* two = Open(second);
    // The caption starts out as the bare file name, in the program's code page, with the caret
    // position counted from 1.
    EXPECT_EQ(one->BuildCaption(), "\xE7\xE0\xEC\xE5\xF2\xEA\xE8.txt (1,1)");
    const int periodBefore = one->AutosaveInterval();
    // Kept for comparison: the captions must differ from these once the dialog has closed.
    const QString captionOne = one->Frame32()->windowTitle(), captionTwo = two->Frame32()->windowTitle();

    QWidget* keymapParent = nullptr;
    WhenModalOpens<DlgOptions>([&](DlgOptions* d) {
        // Nested in the outer callback because the key-map dialog opens while the options dialog
        // is still up. The click on its button returns only after this inner callback has
        // cancelled it, and then the other controls are set.
        WhenModalOpens<DlgKeymap>([&](DlgKeymap* keymap) {
            keymapParent = keymap->parentWidget();
            Click(keymap, kIdCancel);
        });
        Click(d, DlgOptions::IdKeymap);
        Click(d, DlgOptions::IdFullPath);
        Click(d, DlgOptions::IdAutoIndent);
        SetText(d, DlgOptions::IdAutosaveMinutes, "2");
        SetText(d, DlgOptions::IdTabSize, "4");
        Click(d, kIdOk);
    });
    ASSERT_TRUE(CmEditorOptions());
    // Stays null if the key-map dialog never opened or opened without a parent.
    EXPECT_NE(keymapParent, nullptr);
    EXPECT_EQ(FullPathInTitle, 1);
    EXPECT_EQ(AutoIndent, 0);
    EXPECT_EQ(TabSize, 4u);
    EXPECT_EQ(AutosaveMinutes, 2u);
    // The captions changed without any other event: both show their paths now.
    EXPECT_NE(one->Frame32()->windowTitle(), captionOne);
    EXPECT_NE(two->Frame32()->windowTitle(), captionTwo);
    EXPECT_TRUE(one->Frame32()->windowTitle().contains('/')) << one->Frame32()->windowTitle().toStdString();
    EXPECT_TRUE(two->Frame32()->windowTitle().contains('/')) << two->Frame32()->windowTitle().toStdString();
    EXPECT_EQ(periodBefore, 5000);
    EXPECT_EQ(one->AutosaveInterval(), 2000);
    EXPECT_EQ(two->AutosaveInterval(), 2000);
    // The history of each numeric box took its text.
    EXPECT_STREQ(TheInputHistory().GetText(DlgOptions::IdTabSize, 0), "4");
    // A Tab in an open window now goes to column 4.
    one->Perform([&] { one->doc.CmTab(); });
    EXPECT_EQ(one->doc.CaretColumn(), 4u);
}

// The file-open dialog lists the history of opened names, newest first, without the missing
// files while "Hide nonexistent file names" is on; OK takes existing files only and makes the
// newest entry the absolute path.
TEST_F(EditorDialogsTest, TheFileOpenListShowsTheHistoryAndTakesExistingFilesOnly)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // The second file is never written; it exists only as a name in the history.
    const fs::path kept = dir / "заметки.txt", gone = dir / "удалён.txt", other = dir / "other.c";
    Write(kept, "x\n");
    Write(other, "y\n");
    const std::string keptName = NativeToSystem(kept.string()), goneName = NativeToSystem(gone.string()),
                      otherName = NativeToSystem(other.string());
    // Added oldest first, so the list reads other, gone, kept from the top.
    for (const std::string& name : {keptName, goneName, otherName})
        TheInputHistory().Add(CreateHistoryItem(DlgFileOpenList::IdName, name.c_str()), DlgFileOpenList::IdName);
    const fs::path before = fs::current_path();
    // The relative name typed later is resolved against the current folder. The old one is
    // restored right after the dialog, before TearDown removes this one.
    fs::current_path(dir);

    auto rows = [](SDialog* d) {
        QStringList texts;
        auto* list = qobject_cast<QListWidget*>(d->Item(DlgFileOpenList::IdHistory));
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    auto nameText = [](SDialog* d) {
        return qobject_cast<QComboBox*>(d->Item(DlgFileOpenList::IdName))->currentText();
    };
    QStringList hidden, all;
    QString firstName, picked;
    bool keptOpen = false;
    std::string chosen;
    WhenModalOpens<DlgFileOpenList>([&](DlgFileOpenList* d) {
        hidden = rows(d);
        firstName = nameText(d);
        // Hiding is on at first, so this click turns it off and the deleted file joins the list as
        // row 1.
        Click(d, DlgFileOpenList::IdHideMissing);
        all = rows(d);
        auto* list = qobject_cast<QListWidget*>(d->Item(DlgFileOpenList::IdHistory));
        // Choosing a row copies its name into the name box, which sets up the refusal that
        // follows.
        list->setCurrentRow(1);
        picked = nameText(d);
        // The deleted file is refused.
        Click(d, kIdOk);
        keptOpen = d->isVisible();
        // A relative name becomes the absolute path.
        SetText(d, DlgFileOpenList::IdName, "заметки.txt");
        Click(d, kIdOk);
    });
    DlgFileOpenList dialog;
    const int result = dialog.Execute();
    chosen = dialog.Chosen();
    fs::current_path(before);

    const QString keptQ = QString::fromStdString(kept.string()), goneQ = QString::fromStdString(gone.string()),
                  otherQ = QString::fromStdString(other.string());
    // The deleted file is left out here, and the order of the other two is unchanged.
    EXPECT_EQ(hidden, (QStringList{otherQ, keptQ}));
    EXPECT_EQ(firstName, otherQ);
    EXPECT_EQ(all, (QStringList{otherQ, goneQ, keptQ}));
    EXPECT_EQ(picked, goneQ);
    EXPECT_TRUE(keptOpen);
    ASSERT_FALSE(presenter.Boxes().empty());
    EXPECT_EQ(presenter.Boxes()[0].text, "Unable to open file: '" + goneName + "'");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chosen, keptName);
    // The click on the check box is remembered in the option, so the dialogs opened below list
    // missing files too.
    EXPECT_EQ(EShowOnlyExFiles, 0);
    // The absolute path is the newest entry, once.
    EXPECT_EQ(TheInputHistory().GetText(DlgFileOpenList::IdName, 0), keptName);
    // Still three: choosing a file already in the history moves its entry to the top instead of
    // adding a fourth.
    EXPECT_EQ(TheInputHistory().Count(DlgFileOpenList::IdName), 3u);

    // "&B" takes the chosen file into the name box and confirms the dialog.
    presenter.Clear();
    // Prepares the path that the recording presenter will return when the button asks for a file.
    presenter.AnswerFile(otherName);
    WhenModalOpens<DlgFileOpenList>([&](DlgFileOpenList* d) { Click(d, DlgFileOpenList::IdBrowse); });
    DlgFileOpenList browsed;
    EXPECT_EQ(browsed.Execute(), IDOK);
    EXPECT_EQ(browsed.Chosen(), otherName);
    // The one recorded box is the file dialog itself, so no error message was raised.
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].caption, "Open file");

    // A double click on a line acts as OK.
    WhenModalOpens<DlgFileOpenList>([&](DlgFileOpenList* d) {
        auto* list = qobject_cast<QListWidget*>(d->Item(DlgFileOpenList::IdHistory));
        // The order is now other, kept, gone, because the browsed file became the newest; row 1 is
        // therefore the kept file.
        list->setCurrentRow(1);
        // Emits the list's signal directly instead of simulating mouse events.
        emit list->itemDoubleClicked(list->currentItem());
    });
    DlgFileOpenList doubled;
    EXPECT_EQ(doubled.Execute(), IDOK);
    EXPECT_EQ(doubled.Chosen(), keptName);
}

// Save As and the file-open list's "&B" offer "All files (*.*)" once, and it lists names without
// a dot too.
TEST_F(EditorDialogsTest, TheFileDialogsOfTheEditorListEveryFileUnderAllFiles)
{
    // The real presenter is needed here, since the labels and names are read from a live
    // QFileDialog.
    QtPresenter real;
    ScopedPresenter scope(&real);
    for (const char* name : {"Makefile", "заметки.txt"})
        Write(dir / name, "x\n");
    const QStringList everything{"Makefile", QString::fromUtf8("заметки.txt")};
    EditorWindow* pane = Open(dir / "заметки.txt");
    QStringList labels, listed;
    // Used for both dialogs: it notes the filter labels and the listed names, then rejects, so
    // nothing is saved or chosen.
    auto look = [&](QFileDialog* d) {
        labels = FilterLabels(d);
        listed = ListedNames(d);
        static_cast<QDialog*>(d)->reject();
    };
    WhenModalOpens<QFileDialog>(look);
    pane->Find(21450);
    EXPECT_EQ(labels, QStringList{"All files (*.*)"});
    EXPECT_EQ(listed, everything);

    // Emptied so that results of the first dialog cannot pass for those of the second.
    labels.clear();
    listed.clear();
    WhenModalOpens<DlgFileOpenList>([&](DlgFileOpenList* d) {
        // Names a file in the test's folder, the folder whose two files the browse dialog is
        // expected to list.
        SetText(d, DlgFileOpenList::IdName, (dir / "заметки.txt").string());
        WhenModalOpens<QFileDialog>(look);
        Click(d, DlgFileOpenList::IdBrowse);
        // The rejected browse dialog confirms nothing, so the list dialog is still open and has to
        // be cancelled itself.
        Click(d, IDCANCEL);
    });
    DlgFileOpenList dialog;
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(labels, QStringList{"All files (*.*)"});
    EXPECT_EQ(listed, everything);
}

} // namespace
