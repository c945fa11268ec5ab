// The multi-file run among editor windows: the results dialog through the real Qt presenter,
// a replace prompt that shows its file, the progress box of a long search, and files written
// byte for byte as the editor window writes them.
#include "editor/DlgMultiFileResults.h"
#include "editor/DlgMultiFileSearch.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/EditorOptions.h"
#include "editor/MultiFileSearch.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/TextEncoding.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/dialog/ControlIds.h"
#include "frame/messages/DoMessage.h"
#include "frame/messages/ProgressBox.h"
#include "frame/options/InputHistory.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps carriage returns and a byte order mark as they are on disk, which the byte
// comparisons below depend on. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is closed, and the bytes are written out, before the function returns.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Turns the UTF-8 of this source into the form the editor works with. File names, search texts and
// expected document lines pass through it; texts read from or typed into Qt widgets do not.
std::string Cp(const std::string& utf8)
{
    return DecodeFileBytes(utf8).text;
}

// Gives the rows in the order shown at the moment of the call, so it is called again after each
// sort. A control that is not a list widget gives no rows, and the caller's comparison then fails
// instead of crashing.
std::vector<std::string> ListLines(SDialog* dialog)
{
    std::vector<std::string> lines;
    if (auto* list = qobject_cast<QListWidget*>(dialog->Item(DlgSearchResults::IdList)))
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

std::string Current(SDialog* dialog)
{
    auto* list = qobject_cast<QListWidget*>(dialog->Item(DlgSearchResults::IdList));
    return list && list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
}

class MultiFileWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Options and results are global to the process, so both are reset before and after each
        // test. Without this, a sort order or a result list would leak into the next test.
        ResetEditorOptions();
        ClearMultiFileResults();
        // The registered kind outlives a test, so later tests in the same process find it and skip
        // the registration.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        // The process id keeps test programs running at the same time out of each other's folders.
        // The remove_all below clears what an earlier process with the same id may have left.
        root = fs::temp_directory_path() / ("zenta-multi-windows-" + std::to_string(getpid()));
        // The Cyrillic folder name puts non-ASCII letters into each path, so a missed name
        // conversion shows up in tests whose file names are plain ASCII too.
        dir = root / "Код";
        fs::remove_all(root);
        fs::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        SetMessageHandler(&MessageService);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        // The windows the runs opened close with the test.
        for (PWindow* pane : ListedPanes())
            if (auto* editor = dynamic_cast<EditorWindow*>(pane)) {
                // Changes are dropped before the frame is closed, since a test may leave a window
                // modified, as the first one does with open.txt.
                editor->doc.ForgetChanges();
                if (BaseWindow32* frame = editor->Frame32())
                    frame->CloseAgreed();
            }
        // Pending events run while the area still exists; only then is it destroyed, and the
        // folder is removed last.
        QApplication::processEvents();
        area.reset();
        fs::remove_all(root);
        ResetEditorOptions();
        ClearMultiFileResults();
    }
    // The area takes ownership of the frame, so the returned pane is borrowed and must not be
    // deleted by the test. The pane is placed in its frame and shown before the file is loaded.
    EditorWindow* Open(const fs::path& file)
    {
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        pane->LoadFile(true, Cp(file.string()));
        return pane;
    }
    // Puts the two texts into the input history, from where a run started without its dialog takes
    // them. Each id is given twice: once to build the item and once to name the list it is added
    // to.
    void Texts(const char* search, const char* replacement)
    {
        TheInputHistory().Add(CreateHistoryItem(DlgSearch::IdText, Cp(search).c_str()), DlgSearch::IdText);
        TheInputHistory().Add(CreateHistoryItem(21677, Cp(replacement).c_str()), 21677);
    }
    // Sets the options that the search dialog would otherwise fill in. Several wildcards are
    // separated by semicolons, and snprintf cuts a text that is too long for its buffer but still
    // terminates it.
    void Files(const char* wildcards)
    {
        SearchWildcards = 1;
        MultiFileSearch = 1;
        std::snprintf(SearchWildcardsString, sizeof SearchWildcardsString, "%s", wildcards);
        std::snprintf(SearchStartPath, sizeof SearchStartPath, "%s", Cp(dir.string()).c_str());
    }
    // Builds the name that FindEditorWindow is asked for, in the editor's encoding and passed
    // through FullPath.
    std::string Path(const char* name) { return FullPath(Cp((dir / name).string())); }

    fs::path root, dir;
    std::unique_ptr<QMdiArea> area;
};

TEST_F(MultiFileWindowsTest, TheResultsDialogSortsKeepsItsChoiceAndOpensTheChosenFileAtItsHit)
{
    // Three files hit and miss.c does not. big.h holds CAT in capitals, so its hit also shows that
    // the search ignores case under the reset options.
    WriteBytes(dir / "a.c", "int cat;\n");
    WriteBytes(dir / "big.h", "/* padding padding padding */\n\n#define CAT 1\n");
    WriteBytes(dir / "open.txt", "none\n");
    WriteBytes(dir / "miss.c", "dog\n");
    // Two days back makes a.c the oldest file, which must put it last when the list is sorted by
    // time.
    fs::last_write_time(dir / "a.c", fs::file_time_type::clock::now() - std::chrono::hours(48));
    // A window's unsaved text is searched, not the file.
    EditorWindow* open = Open(dir / "open.txt");
    open->Perform([&] { open->doc.InsertText("cat "); });
    QtPresenter real;
    ScopedPresenter shown(&real);

    std::vector<std::string> byName, bySize, byTime;
    std::string details, inMemory, hitLine, keptAfterSort;
    // Starts as true so that the false expected later can only come from FindEnabler itself.
    bool resultsEnabledBefore = true;
    open->FindEnabler(22167, resultsEnabledBefore);
    // The answers are set up before Find because the dialogs run modally inside that call. They
    // are used in order: the search dialog first, then the results. They write to locals by
    // reference, which must therefore outlive Find.
    AnswerModals({
        [&](SDialog* d) {
            qobject_cast<QComboBox*>(d->Item(DlgSearch::IdText))->setEditText("cat");
            Click(d, DlgSearch::IdMultiFile);
            Click(d, DlgSearch::IdUseWildcards);
            qobject_cast<QComboBox*>(d->Item(DlgSearch::IdWildcards))->setEditText("*.c;*.h;*.txt");
            qobject_cast<QComboBox*>(d->Item(DlgSearch::IdStartPath))->setEditText(QString::fromStdString(dir.string()));
            Click(d, 1);
        },
        [&](SDialog* d) {
            byName = ListLines(d);
            auto* list = qobject_cast<QListWidget*>(d->Item(DlgSearchResults::IdList));
            // Rows are still in name order here: a.c, big.h, open.txt. The details label is read
            // straight after the row changes, so the dialog has to update it during that call.
            list->setCurrentRow(2); // open.txt
            inMemory = qobject_cast<QLabel*>(d->Item(DlgSearchResults::IdDetails))->text().toStdString();
            list->setCurrentRow(1); // big.h
            details = qobject_cast<QLabel*>(d->Item(DlgSearchResults::IdDetails))->text().toStdString();
            hitLine = qobject_cast<QLabel*>(d->Item(DlgSearchResults::IdHitLine))->text().toStdString();
            Click(d, DlgSearchResults::IdBySize);
            bySize = ListLines(d);
            keptAfterSort = Current(d);
            Click(d, DlgSearchResults::IdByTime);
            byTime = ListLines(d);
            // Edit acts on the current row, so big.h is opened only if the choice made above
            // survives both sorts.
            Click(d, DlgSearchResults::IdEdit);
        },
    });
    open->Find(21459);
    // The list shows the names as Qt has them.
    const std::string d = dir.string() + "/";
    EXPECT_FALSE(resultsEnabledBefore);
    EXPECT_EQ(byName, (std::vector<std::string>{"  a.c                      " + d, "  big.h                    " + d,
                                                "  open.txt                 " + d}));
    EXPECT_EQ(inMemory, "File in memory");
    // big.h has 29 characters of comment, two line ends and the 14 bytes of the define line, 45 in
    // all.
    EXPECT_NE(details.find("   45 bytes"), std::string::npos) << details;
    EXPECT_EQ(hitLine, "#define CAT 1");
    // Size: the window's file counts as largest; the selection stays on big.h.
    EXPECT_EQ(bySize[0].substr(2, 8), "open.txt");
    EXPECT_EQ(bySize[1].substr(2, 5), "big.h");
    EXPECT_EQ(keptAfterSort.substr(2, 5), "big.h");
    EXPECT_EQ(byTime.back().substr(2, 3), "a.c");
    EXPECT_EQ(SortSrcResults, SortByTime);

    // big.h opened at its first hit and marked visited.
    EditorWindow* chosen = FindEditorWindow(Path("big.h"));
    ASSERT_NE(chosen, nullptr);
    // Lines and columns count from 0: the define is the third line, and "#define " takes columns 0
    // to 7.
    EXPECT_EQ(chosen->doc.CaretLine(), 2u);
    EXPECT_EQ(chosen->doc.CaretColumn(), 8u);
    // The search read the window's text without saving it: the file keeps its old bytes and the
    // window stays modified.
    EXPECT_EQ(ReadBytes(dir / "open.txt"), "none\n");
    EXPECT_TRUE(open->IsModified());
    bool resultsEnabled = false;
    chosen->FindEnabler(22167, resultsEnabled);
    EXPECT_TRUE(resultsEnabled);

    // Shift+F5 shows the same results again; Close keeps them.
    std::vector<std::string> again;
    AnswerModals({[&](SDialog* dialog) {
        again = ListLines(dialog);
        Click(dialog, DlgSearchResults::IdClose);
    }});
    chosen->Find(22167);
    ASSERT_EQ(again.size(), 3u);
    bool visited = false;
    // The rows are now in time order, so all are scanned for the mark instead of relying on a
    // position. rfind with position 0 matches only at the start of the row.
    for (const std::string& line : again)
        visited = visited || line.rfind("* big.h", 0) == 0;
    EXPECT_TRUE(visited);
    EXPECT_EQ(MultiFileResults().size(), 3u);
}

TEST_F(MultiFileWindowsTest, AReplacePromptShowsItsFileAndCancelLeavesTheFileItStoppedInOpen)
{
    WriteBytes(dir / "one.txt", "кот\n");
    WriteBytes(dir / "two.txt", "кот\n");
    Files("*.txt");
    SrcPromptReplace = 1;
    Texts("кот", "пёс");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // One answer for each prompt: Yes for one.txt, Cancel for two.txt. The third box recorded is
    // the summary.
    presenter.Answer(IDYES);
    presenter.Answer(IDCANCEL);
    CmMultiFileSearch(true, nullptr);
    QApplication::processEvents();
    // one.txt: asked in its window, replaced, written, closed.
    EXPECT_EQ(ReadBytes(dir / "one.txt"), "пёс\n\n");
    EXPECT_EQ(FindEditorWindow(Path("one.txt")), nullptr);
    // two.txt: the run stopped at its prompt; it stays shown and unchanged.
    EditorWindow* stopped = FindEditorWindow(Path("two.txt"));
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->Frame32()->isVisible());
    EXPECT_EQ(stopped->doc.lines[0].text, Cp("кот"));
    EXPECT_EQ(ReadBytes(dir / "two.txt"), "кот\n");
    ASSERT_EQ(presenter.Boxes().size(), 3u);
    EXPECT_EQ(presenter.Boxes()[0].caption, "Confirm replace");
    // The hit at which the run was cancelled still counts as found, and its file as searched,
    // though nothing was replaced there.
    EXPECT_EQ(presenter.Boxes()[2].text, "2 occurences were found,\n1 replaces were made\nin 2 files\n");
    EXPECT_TRUE(MultiFileResults().empty());
}

// Through the real prompt: "Skip this file" leaves a file as it is, "Replace in all files" asks
// no more.
TEST_F(MultiFileWindowsTest, ThePromptSkipsAFileOrReplacesInAllFilesWithoutAskingAgain)
{
    // Two hits in this file prove that skipping covers the rest of it: were the second hit asked
    // about, there would be more than two prompts.
    WriteBytes(dir / "a.txt", "cat\ncat\n");
    WriteBytes(dir / "b.txt", "cat\n");
    WriteBytes(dir / "c.txt", "cat\n");
    Files("*.txt");
    SrcPromptReplace = 1;
    Texts("cat", "dog");
    QtPresenter real;
    ScopedPresenter shown(&real);
    bool skipEnabled = false, allEnabled = false;
    int prompts = 0;
    std::string summary;
    AnswerModals({
        [&](SDialog* d) {
            ++prompts;
            skipEnabled = d->Item(DlgPromptReplace::IdSkipFile)->isEnabled();
            allEnabled = d->Item(DlgPromptReplace::IdAllFiles)->isEnabled();
            Click(d, DlgPromptReplace::IdSkipFile);
        },
        [&](SDialog* d) {
            ++prompts;
            Click(d, DlgPromptReplace::IdAllFiles);
            // Without a main window the summary is the presenter's own box.
            auto* poll = new QTimer(qApp);
            // The summary appears only after this prompt has closed, so a timer watches for it
            // from within the box's own event loop. A tick that finds no message box does nothing.
            // The timer is captured by value because this answer has returned by then.
            QObject::connect(poll, &QTimer::timeout, qApp, [poll, &summary] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    poll->stop();
                    // The timer is inside its own signal here, so it is deleted later rather than
                    // at once.
                    poll->deleteLater();
                    summary = box->text().toStdString();
                    box->accept();
                }
            });
            poll->start(20);
        },
    });
    CmMultiFileSearch(true, nullptr);
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(skipEnabled);
    EXPECT_TRUE(allEnabled);
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "cat\ncat\n");
    EXPECT_EQ(ReadBytes(dir / "b.txt"), "dog\n\n");
    EXPECT_EQ(ReadBytes(dir / "c.txt"), "dog\n\n");
    EXPECT_NE(summary.find("2 replaces were made"), std::string::npos) << summary;
    // The windows the prompts opened are closed again.
    EXPECT_EQ(FindEditorWindow(Path("a.txt")), nullptr);
    EXPECT_EQ(FindEditorWindow(Path("b.txt")), nullptr);
}

// Terminate of the progress box ends the run; the file it stopped in is shown at its hit.
class TerminatingHost : public MultiFileWindowHost {
public:
    using MultiFileWindowHost::MultiFileWindowHost;
    void OpenProgress(uint64_t total) override
    {
        MultiFileWindowHost::OpenProgress(total);
        opened = true;
    }
    void ProgressValue(uint64_t value) override
    {
        // The base class goes first so that the label already shows this value when it is read.
        // The names are stored before the click, so they hold what the box showed when the run was
        // ended.
        MultiFileWindowHost::ProgressValue(value);
        if (auto* label = Progress()->Dialog()->findChild<QLabel*>())
            names = label->text().toStdString();
        if (terminate)
            Progress()->Dialog()->TerminateButton()->click();
    }
    bool opened = false, terminate = false;
    std::string names;
};

TEST_F(MultiFileWindowsTest, OnlyALongSearchShowsItsProgressAndTerminateShowsTheFileItStoppedIn)
{
    const std::string block(100000, 'x');
    WriteBytes(dir / "1.dat", block + "\nfind me\n");
    WriteBytes(dir / "2.dat", block + "\n");
    Files("1.dat;2.dat");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    {
        TerminatingHost host(nullptr);
        MultiFileTotals totals;
        ASSERT_TRUE(RunMultiFile(host, "find", "", false, totals));
        EXPECT_FALSE(host.opened); // 200,018 bytes
    }
    // The third file brings the total to 300,011 bytes (100,009 + 100,001 + 100,001), and now the
    // box opens.
    WriteBytes(dir / "3.dat", block + "\n");
    Files("1.dat;2.dat;3.dat");
    TerminatingHost host(nullptr);
    host.terminate = true;
    MultiFileTotals totals;
    ASSERT_TRUE(RunMultiFile(host, "find", "", false, totals));
    EXPECT_TRUE(host.opened);
    EXPECT_TRUE(totals.stopped);
    EXPECT_EQ(host.names, "*  " + (dir / "1.dat").string() + "\n");
    ASSERT_EQ(MultiFileResults().size(), 1u);
    EditorWindow* shown = FindEditorWindow(Path("1.dat"));
    ASSERT_NE(shown, nullptr);
    // The long line came in as four lines of the longest length a line may have.
    EXPECT_EQ(shown->doc.CaretLine(), 4u);
    EXPECT_EQ(FindEditorWindow(Path("2.dat")), nullptr);
    // The host is still alive here, so the run itself must have closed the box.
    EXPECT_EQ(OpenProgressBoxes, 0);
}

// The run writes a file exactly as an editor window that made the same replacements saves it.
TEST_F(MultiFileWindowsTest, AReplacedFileIsWrittenByteForByteAsTheEditorWindowWritesIt)
{
    // Each row pairs file bytes with save options. Between them they cover both line ends, a byte
    // order mark, a non-UTF-8 file, trailing blanks, tabs, and last lines with and without a line
    // end.
    struct Row {
        const char* name;
        std::string bytes;
        uint8_t crLfAtEof, keepBlanks, createBak;
    } rows[] = {
        {"utf8-lf.txt", "кот  \nи\tкот\n", 1, 0, 0},
        {"crlf-bom.txt", "\xEF\xBB\xBF" "кот\r\nконец", 1, 1, 1},
        {"cp1251.txt", Cp("Кот   \r\n\tкот"), 0, 0, 1},
        {"empty-last.txt", "кот\n\n\n", 1, 0, 0},
    };
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrLfAtEOF = row.crLfAtEof;
        KeepTrailingBlanks = row.keepBlanks;
        CreateBAK = row.createBak;
        // Two identical copies: the multi-file run changes one, an editor window the other. The
        // options are set before either starts, so both work under the same ones.
        WriteBytes(dir / "run" / row.name, row.bytes);
        WriteBytes(dir / "window" / row.name, row.bytes);
        SearchWildcards = 1;
        SrcPromptReplace = 0;
        std::snprintf(SearchWildcardsString, sizeof SearchWildcardsString, "%s", row.name);
        std::snprintf(SearchStartPath, sizeof SearchStartPath, "%s", Cp((dir / "run").string()).c_str());
        {
            MultiFileWindowHost host(nullptr);
            MultiFileTotals totals;
            ASSERT_TRUE(RunMultiFile(host, Cp("кот"), Cp("котёнок"), true, totals));
        }
        EditorWindow* pane = Open(dir / "window" / row.name);
        SearchRun run;
        // The same job the run did: every hit, from the top of the text, with no summary. The
        // replacement contains the search text, so neither path may search again in what it has
        // just inserted.
        run.replaceAll = true;
        run.report = false;
        run.fromCursor = false;
        run.replace = true;
        run.search = Cp("кот");
        run.replacement = Cp("котёнок");
        pane->Perform([&] { SearchReplace(pane->doc, run); });
        ASSERT_TRUE(pane->SaveFile());
        EXPECT_EQ(ReadBytes(dir / "run" / row.name), ReadBytes(dir / "window" / row.name));
        // Equality alone would also hold if neither path had changed its file.
        EXPECT_NE(ReadBytes(dir / "run" / row.name), row.bytes);
        if (row.createBak) {
            EXPECT_EQ(ReadBytes(dir / "run" / (std::string(row.name) + ".BAK")), row.bytes);
        }
        pane->Frame32()->CloseAgreed();
        QApplication::processEvents();
    }
}

} // namespace
