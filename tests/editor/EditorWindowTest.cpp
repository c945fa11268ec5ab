// The editor window on the offscreen platform: opening, typing, saving, reopening at the
// remembered position, the save question on closing, backups and autosave.
#include "tests/editor/EditorWindowFixture.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/BlockBuffer.h"
#include "editor/SearchReplace.h"
#include "common/INIStream.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/messages/DoMessage.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/WindowKinds.h"
#include "editor/EditorQuestions.h"
#include "frame/dialog/ControlIds.h"
#include "platform/QtPresenter.h"
#include "platform/help/HelpService.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/DialogTestSupport.h"
#include "tests/frame/dialog/ModalAnswers.h"
#include "tests/common/FileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QListWidget>
#include <QLabel>
#include <QTimer>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class EditorWindowTest : public EditorWindowFixture {
protected:
    EditorWindowTest() : EditorWindowFixture("zenta-editor-window") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // The files of these tests end in a line break already.
        CrLfAtEOF = 0;
    }

    void TearDown() override
    {
        SetMessageHandler(nullptr);
        EditorWindowFixture::TearDown();
        SetAutosaveMinuteForTests(60000);
    }

    EditorWindow* Open(const std::filesystem::path& file) { return OpenPane(file.string()); }

    // Closes the pane's frame; true when it closed.
    bool Close(EditorWindow* pane)
    {
        QPointer<BaseWindow32> frame = pane->Frame32();
        frame->close();
        QApplication::processEvents();
        return !frame || !frame->isVisible();
    }
};

// Runs action on the modal dialog once its loop has started.
void OnModal(std::function<void(SDialog*)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        auto* dialog = dynamic_cast<SDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

std::string ItemText(SDialog* dialog, uint32_t id)
{
    auto* label = qobject_cast<QLabel*>(dialog->Item(id));
    return label ? label->text().toStdString() : std::string();
}

// Types a text as a keyboard layout gives it, character by character, whatever its script.
void TypeText(QWidget* pane, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(pane, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(pane, &release);
    }
}

std::string Lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

TEST_F(EditorWindowTest, TypedTextIsSavedAndTheFileReopensWhereItWasLeft)
{
    const auto file = dir / "work.c";
    WriteBytes(file, Lines(40));
    EditorWindow* pane = Open(file);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_End);
    QTest::keyClicks(pane, " = x;");
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClicks(pane, "y");
    EXPECT_TRUE(pane->IsModified());
    EXPECT_EQ(pane->BuildCaption(), "work.c (32,2)");
    EXPECT_FALSE(pane->Frame32()->windowIcon().isNull());
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(pane->IsModified());
    std::string expected = Lines(40);
    expected.replace(expected.find("line 30\r\n"), 9, "line 30 = x;\r\ny\r\n");
    EXPECT_EQ(ReadBytes(file), expected);
    const uint32_t top = pane->doc.View().Top();
    ASSERT_TRUE(Close(pane));
    ASSERT_NE(FilePositionHistory().Find(file.string()), nullptr);

    EditorWindow* again = Open(file);
    EXPECT_EQ(again->doc.CaretLine(), 31u);
    EXPECT_EQ(again->doc.CaretColumn(), 1u);
    EXPECT_EQ(again->doc.View().Top(), top);
    EXPECT_TRUE(presenter.Boxes().empty());

}

TEST_F(EditorWindowTest, ClosingAsksAboutChangesAndFollowsTheAnswer)
{
    struct Row {
        int answer;
        bool closes;
        std::string bytes;
    };
    const Row rows[] = {
        {IDYES, true, "xabc\r\n"},
        {IDNO, true, "abc\r\n"},
        {IDCANCEL, false, "abc\r\n"},
    };
    for (const Row& row : rows) {
        const auto file = dir / "answer.txt";
        WriteBytes(file, "abc\r\n");
        FilePositionHistory().records.clear();
        EditorWindow* pane = Open(file);
        QTest::keyClicks(pane, "x");
        presenter.Clear();
        presenter.Answer(row.answer);
        EXPECT_EQ(Close(pane), row.closes) << row.answer;
        ASSERT_EQ(presenter.Boxes().size(), 1u);
        EXPECT_EQ(presenter.Boxes()[0].text, "File '" + file.string() + "' has been changed. Do you want to save it?");
        EXPECT_EQ(ReadBytes(file), row.bytes) << row.answer;
        if (!row.closes) {
            presenter.Answer(IDNO);
            EXPECT_TRUE(Close(pane));
        }
    }
}

// A close that nobody answers asks nothing: the text goes to its own file only when that is as
// the window left it, else to a new file that takes no name already there (a file or a link),
// beside it or in the working directory; when no place takes it the window stays open.
TEST_F(EditorWindowTest, AnUnattendedCloseKeepsTheTextWithoutWritingOverAnything)
{
    namespace fs = std::filesystem;
    const fs::path sub = dir / "job", work = dir / "work", file = sub / "x.txt";
    const fs::path elsewhere = dir / "elsewhere.txt";
    struct Row {
        const char* name;
        std::function<void()> after; // what happens after the text was changed
        bool closes;
        fs::path keptIn;             // empty: in its own file
    };
    const Row rows[] = {
        {"backups asked for", [] { CreateBAK = 1; }, true, sub / "x.txt.recovered"},
        {"the file removed", [&] { fs::remove(file); }, true, {}},
        {"names beside it taken by a file and a link",
         [&] {
             WriteBytes(sub / "x.txt.recovered", "other\n");
             fs::create_symlink(elsewhere, sub / "x.txt.recovered.2");
             fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
         },
         true, sub / "x.txt.recovered.3"},
        {"its directory gone", [&] { fs::remove_all(sub); }, true, work / "x.txt.recovered"},
        {"no directory takes it", [&] { fs::remove_all(sub); fs::remove_all(work); }, false, {}},
    };
    const fs::path kept = fs::current_path();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CreateBAK = 0;
        fs::remove_all(sub);
        fs::remove_all(work);
        fs::remove(elsewhere);
        fs::create_directories(sub);
        fs::create_directories(work);
        fs::current_path(work);
        FilePositionHistory().records.clear();
        WriteBytes(file, "abc\n");
        WriteBytes(elsewhere, "elsewhere\n");
        EditorWindow* pane = Open(file);
        QTest::keyClicks(pane, "x");
        row.after();
        Frame().closeUnattended = true;
        testing::internal::CaptureStderr();
        const bool closed = Close(pane);
        const std::string said = testing::internal::GetCapturedStderr();
        Frame().closeUnattended = false;
        fs::current_path(kept);
        presenter.Clear();
        EXPECT_EQ(closed, row.closes);
        EXPECT_EQ(ReadBytes(elsewhere), "elsewhere\n") << "through the link";
        if (!row.closes) {
            EXPECT_NE(said.find("could not be written anywhere; its window stays open"), std::string::npos) << said;
            EXPECT_TRUE(pane->IsModified());
            pane->doc.ForgetChanges();
            EXPECT_TRUE(Close(pane));
        } else if (row.keptIn.empty()) {
            EXPECT_EQ(ReadBytes(file), "xabc\n");
        } else {
            EXPECT_EQ(ReadBytes(row.keptIn), "xabc\n");
            EXPECT_NE(said.find("is kept in '" + row.keptIn.string() + "'"), std::string::npos) << said;
            if (fs::exists(file)) {
                EXPECT_EQ(ReadBytes(file), "abc\n");
            }
            EXPECT_FALSE(fs::exists(sub / "x.txt.BAK"));
        }
    }
    EXPECT_TRUE(presenter.Boxes().empty()) << "nothing asked";
    CreateBAK = 0;
}

TEST_F(EditorWindowTest, AnUntitledTextStaysOpenWhenItsSaveAsIsCancelled)
{
    CrLfAtEOF = 1;
    EditorWindow* pane = Open({});
    EXPECT_EQ(pane->BuildCaption(), "?noname? (1,1)");
    QTest::keyClicks(pane, "keep me");
    presenter.Answer(IDYES);
    presenter.AnswerCancel();
    EXPECT_FALSE(Close(pane));
    EXPECT_EQ(pane->doc.lines[0].text, "keep me");
    // Yes with a name saves it and closes.
    presenter.Answer(IDYES);
    presenter.AnswerFile((dir / "named.txt").string());
    EXPECT_TRUE(Close(pane));
    EXPECT_EQ(ReadBytes(dir / "named.txt"), "keep me\n\n");
}

// The real presenter's dialogs take the editor pane as their owner: the pane's widget part,
// not its first base, or the first Save As of an untitled text ends the program.
TEST_F(EditorWindowTest, TheRealFileDialogAndChoiceListOpenOverTheEditorWindow)
{
    QtPresenter real;
    ScopedPresenter qt(&real);
    EditorWindow* pane = Open({});
    QTest::keyClicks(pane, "saved");
    const std::string name = (dir / "chosen.txt").string();
    QWidget* fileParent = nullptr;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        fileParent = dialog->parentWidget();
        TypeFileName(dialog, QString::fromStdString(name));
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fileParent, pane);
    EXPECT_FALSE(pane->IsModified());
    EXPECT_EQ(pane->FullFileName(), name);
    EXPECT_EQ(ReadBytes(name).substr(0, 5), "saved");

    QWidget* listParent = nullptr;
    WhenModalOpens<QDialog>([&](QDialog* dialog) {
        listParent = dialog->parentWidget();
        if (auto* list = dialog->findChild<QListWidget*>())
            list->setCurrentRow(1);
        dialog->accept();
    });
    EXPECT_EQ(pane->ChooseFromList("Words", {"alpha", "beta", "gamma"}), 1);
    EXPECT_EQ(listParent, pane);
}

// Text, caret and mouse share one cell width: the glyph typed at column 40 is drawn in the cell
// the caret stands on at column 40, and a click there puts the caret on it.
TEST_F(EditorWindowTest, TheGlyphAtColumnFortyIsDrawnAtTheCaretsCell)
{
    const auto file = dir / "cells.txt";
    WriteBytes(file, std::string(40, ' ') + "H\n\n");
    EditorWindow* pane = Open(file);
    pane->Perform([&] { pane->doc.PlaceCaret(40, 1); });
    QApplication::processEvents();
    const QRect caret = pane->CaretRect();
    const QImage picture = pane->viewport()->grab().toImage();
    const int cw = static_cast<int>(pane->grid.charWidth);
    const int top = pane->grid.CellY(0), height = static_cast<int>(pane->grid.charHeight);
    const QRgb background = picture.pixel(pane->grid.CellX(10), top + height / 2);
    int first = INT32_MAX, last = -1;
    for (int y = top; y < top + height; ++y)
        for (int x = pane->grid.CellX(1); x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_GE(last, 0) << "the glyph was not drawn";
    EXPECT_GE(first, caret.left() - 1);
    EXPECT_LT(last, caret.left() - 1 + cw);
    // A click on the glyph's middle puts the caret before it.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((first + last) / 2 - cw / 4, top + height / 2));
    EXPECT_EQ(pane->doc.CaretColumn(), 40u);
    EXPECT_EQ(pane->doc.CaretLine(), 0u);
}

// Names differing only in case are two files: each has its own window and its own position.
TEST_F(EditorWindowTest, NamesDifferingInCaseAreTwoFiles)
{
    WriteBytes(dir / "Notes.txt", Lines(30));
    WriteBytes(dir / "notes.txt", Lines(30));
    EditorWindow* upper = Open(dir / "Notes.txt");
    EditorWindow* lower = Open(dir / "notes.txt");
    EXPECT_EQ(FindEditorWindow((dir / "Notes.txt").string()), upper);
    EXPECT_EQ(FindEditorWindow((dir / "notes.txt").string()), lower);
    EXPECT_EQ(FindEditorWindow((dir / "NOTES.TXT").string()), nullptr);
    upper->Perform([&] { upper->doc.GotoLine(5); });
    lower->Perform([&] { lower->doc.GotoLine(20); });
    ASSERT_TRUE(Close(upper));
    ASSERT_TRUE(Close(lower));
    EXPECT_EQ(FilePositionHistory().records.size(), 2u);
    EXPECT_EQ(Open(dir / "Notes.txt")->doc.CaretLine(), 5u);
    EXPECT_EQ(Open(dir / "notes.txt")->doc.CaretLine(), 20u);
}

// A Linux user's files: UTF-8 with the code page's characters is edited and saved as UTF-8,
// UTF-8 with characters the code page lacks opens read-only, other files stay bytes, and
// characters the code page lacks are never typed in.
TEST_F(EditorWindowTest, FilesKeepTheirEncodingThroughTypingAndSaving)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool readOnly;
        std::string saved;   // after typing "Ж" and "中" at the start and saving
    };
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n";  // "Привет"
    const std::string zhe = "\xD0\x96";                                                // "Ж"
    const std::string bom = "\xEF\xBB\xBF";
    // The program's messages reach the presenter, as they do once the program runs.
    SetMessageHandler(&MessageService);
    const Row rows[] = {
        {"utf8.txt", cyrillic, false, zhe + cyrillic},
        {"bom.txt", bom + cyrillic, false, bom + zhe + cyrillic},
        {"cjk.txt", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xD0\x96\n", true, "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xD0\x96\n"},
        {"cp1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n", false, "\xC6\xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
        {"ascii.txt", "hello\n", false, zhe + "hello\n"},
    };
    for (const Row& row : rows) {
        const auto file = dir / row.name;
        WriteBytes(file, row.bytes);
        presenter.Clear();
        EditorWindow* pane = Open(file);
        EXPECT_EQ(pane->IsReadOnly(), row.readOnly) << row.name;
        ASSERT_EQ(presenter.Boxes().size(), row.readOnly ? 1u : 0u) << row.name;
        if (row.readOnly) {
            EXPECT_NE(presenter.Boxes()[0].text.find("opened read-only"), std::string::npos);
        }
        // Saved untouched, the file keeps every byte.
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(ReadBytes(file), row.bytes) << row.name;
        TypeText(pane, QString::fromUtf8("\xE4\xB8\xAD\xF0\x9F\x98\x80"));
        EXPECT_FALSE(pane->IsModified()) << row.name;
        TypeText(pane, QString::fromUtf8(zhe.c_str()));
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(ReadBytes(file), row.saved) << row.name;
        if (!row.readOnly) {
            // Backspace takes the typed character whole.
            QTest::keyClick(pane, Qt::Key_Backspace);
            QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(ReadBytes(file), row.bytes) << row.name;
        }
        ASSERT_TRUE(Close(pane));
    }
    // A new text is saved as UTF-8, its lines ending in LF as the system's files do.
    EditorWindow* pane = Open({});
    TypeText(pane, QString::fromUtf8(zhe.c_str()));
    presenter.AnswerFile((dir / "new.txt").string());
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(dir / "new.txt"), zhe + "\n");
}

// A text the code page cannot hold is read-only, and the window says so: the caption, and the
// status line at the load and at every action it refuses. Characters the code page lacks are
// refused in an editable text with a word too; a line at its length limit refuses silently.
TEST_F(EditorWindowTest, ARefusedCharacterOrActionIsToldOnTheStatusLine)
{
    SetMessageHandler(&MessageService);
    const std::string readOnly =
        "Read-only: the file holds characters the editor cannot hold, and nothing in it may change.";
    const auto wide = dir / "wide.txt";
    const std::string bytes = "caf\xC3\xA9 \xC3\xBC \xE4\xB8\xAD \xF0\x9F\x98\x80\n";
    WriteBytes(wide, bytes);
    EditorWindow* pane = Open(wide);
    ASSERT_TRUE(pane->IsReadOnly());
    EXPECT_NE(pane->BuildCaption().find("[read-only]"), std::string::npos) << pane->BuildCaption();
    EXPECT_EQ(std::string(Neighbour::EditorStatusText), readOnly);
    QGuiApplication::clipboard()->setText("pasted");
    struct Action {
        const char* name;
        std::function<void()> act;
    };
    const Action actions[] = {
        {"typing", [&] { TypeText(pane, "x"); }},
        {"typing a character the code page lacks", [&] { TypeText(pane, QString::fromUtf8("\xC3\xA9")); }},
        {"Enter", [&] { QTest::keyClick(pane, Qt::Key_Return); }},
        {"Delete", [&] { QTest::keyClick(pane, Qt::Key_Delete); }},
        {"Backspace", [&] { QTest::keyClick(pane, Qt::Key_Backspace); }},
        {"Ctrl+V", [&] { QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier); }},
        {"Save", [&] { QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier); }},
        {"Save As", [&] { QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier); }},
    };
    for (const Action& action : actions) {
        EditorStatus("");
        action.act();
        EXPECT_EQ(std::string(Neighbour::EditorStatusText), readOnly) << action.name;
        EXPECT_FALSE(pane->IsModified()) << action.name;
    }
    EXPECT_EQ(ReadBytes(wide), bytes);
    EXPECT_TRUE(presenter.Boxes().size() == 1 && presenter.Boxes()[0].kind == PresentedBox::Message);

    // An editable text: what the code page lacks is not typed or pasted, and the status says so.
    const auto plain = dir / "plain.txt";
    WriteBytes(plain, "abc\n");
    EditorWindow* editable = Open(plain);
    ASSERT_FALSE(editable->IsReadOnly());
    EXPECT_EQ(editable->BuildCaption().find("read-only"), std::string::npos);
    EditorStatus("");
    TypeText(editable, QString::fromUtf8("\xE4\xB8\xAD"));
    EXPECT_EQ(std::string(Neighbour::EditorStatusText), "Not typed: the editor cannot hold that character.");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\xF0\x9F\x98\x80"));
    EditorStatus("");
    QTest::keyClick(editable, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(std::string(Neighbour::EditorStatusText),
              "Not pasted: the clipboard holds characters the editor cannot hold.");
    EXPECT_EQ(editable->doc.lines[0].text, "abc");
    EXPECT_FALSE(editable->IsModified());

    // At the typing limit a character is refused without a word.
    editable->Perform([&] {
        editable->doc.lines[0].text = std::string(MaxTypedLength, 'y');
        editable->doc.GotoLineEnd();
    });
    EditorStatus("");
    const size_t boxes = presenter.Boxes().size();
    TypeText(editable, "z");
    EXPECT_EQ(editable->doc.lines[0].Length(), MaxTypedLength);
    EXPECT_EQ(std::string(Neighbour::EditorStatusText), "");
    EXPECT_EQ(presenter.Boxes().size(), boxes);
}

// The status text is one for all editor windows: the read-only note follows the window in
// front, a command's text stays while windows change, and after a print the text tells how
// that print ended.
TEST_F(EditorWindowTest, TheStatusLineFollowsTheWindowInFrontAndTellsHowTheLastPrintEnded)
{
    SetMessageHandler(&MessageService);
    const std::string note =
        "Read-only: the file holds characters the editor cannot hold, and nothing in it may change.";
    WriteBytes(dir / "wide.txt", "\xE4\xB8\xAD\n");
    WriteBytes(dir / "plain.txt", "abc\n");
    EditorWindow* wide = Open(dir / "wide.txt");
    EditorWindow* plain = Open(dir / "plain.txt");
    ASSERT_TRUE(wide->IsReadOnly());
    auto toFront = [&](EditorWindow* pane) {
        EXPECT_TRUE(WaitActive(area.get()));
        area->setActiveSubWindow(pane->Frame32());
        pane->setFocus();
        QApplication::processEvents();
        return std::string(Neighbour::EditorStatusText);
    };
    struct Step {
        EditorWindow* front;
        const char* before; // the status set just before; null: as it stands
        std::string status;
    } steps[] = {
        {wide, nullptr, note},
        {plain, nullptr, ""},
        {wide, nullptr, note},
        {plain, "Block copied.", "Block copied."},
        {wide, "Block copied.", note},
        {plain, nullptr, ""},
    };
    for (const Step& step : steps) {
        if (step.before)
            EditorStatus(step.before);
        EXPECT_EQ(toFront(step.front), step.status) << (step.front == wide ? "wide" : "plain");
    }

    // A print to a PDF file on the real presenter, then one whose file cannot be made.
    {
        QtPresenter real;
        ScopedPresenter qt(&real);
        WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            TypeFileName(dialog, QString::fromStdString((dir / "plain.pdf").string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        plain->EvCommand(21635, false);
    }
    EXPECT_EQ(std::string(Neighbour::EditorStatusText), "File printed.");
    presenter.Clear();
    presenter.AnswerFile((dir / "missing" / "plain.pdf").string());
    plain->EvCommand(21635, false);
    EXPECT_EQ(std::string(Neighbour::EditorStatusText), "");
    const auto& boxes = presenter.Boxes();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const PresentedBox& box) {
        return box.kind == PresentedBox::Message && box.text.find("Unable to create file") != std::string::npos;
    }));
}

// A print from the read-only window in front that does not print (its file name cancelled, a file
// that cannot be made) leaves that window's note on the status line, by the key as by the
// command; one that prints says so, and the next that does not brings the note back.
TEST_F(EditorWindowTest, APrintThatDoesNotPrintKeepsTheNoteOfTheWindowInFront)
{
    SetMessageHandler(&MessageService);
    const std::string note =
        "Read-only: the file holds characters the editor cannot hold, and nothing in it may change.";
    WriteBytes(dir / "широкий.txt", "\xE4\xB8\xAD\n");
    EditorWindow* wide = Open(dir / "широкий.txt");
    ASSERT_TRUE(wide->IsReadOnly());
    EXPECT_TRUE(WaitActive(area.get()));
    area->setActiveSubWindow(wide->Frame32());
    wide->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(std::string(Neighbour::EditorStatusText), note);
    const struct {
        const char* what;
        bool byKey;
        std::string file; // empty: the file name is cancelled
        std::string status;
    } rows[] = {
        {"cancelled, Ctrl+N", true, "", note},
        {"cancelled, command", false, "", note},
        {"no such folder, Ctrl+N", true, (dir / "нет" / "wide.pdf").string(), note},
        {"printed, command", false, (dir / "wide.pdf").string(), "File printed."},
        {"cancelled after a print, Ctrl+N", true, "", note},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        presenter.Clear();
        if (row.file.empty())
            presenter.AnswerCancel();
        else
            presenter.AnswerFile(row.file);
        if (row.byKey)
            QTest::keyClick(wide, Qt::Key_N, Qt::ControlModifier);
        else
            wide->EvCommand(21635, false);
        EXPECT_EQ(std::string(Neighbour::EditorStatusText), row.status);
        EXPECT_EQ(presenter.PendingAnswers(), 0u) << "the print asked for its file";
    }
}

// Dragging with the left button marks a stream block from the press to the release; Shift with
// a caret key marks one too, and Shift let go ends it.
TEST_F(EditorWindowTest, TheMouseAndShiftKeysMarkABlock)
{
    const auto file = dir / "block.txt";
    WriteBytes(file, "first line\nsecond line\nthird\n");
    EditorWindow* pane = Open(file);
    const int cw = static_cast<int>(pane->grid.charWidth), ch = static_cast<int>(pane->grid.charHeight);
    auto at = [&](uint32_t column, uint32_t row) {
        return QPoint(pane->grid.CellX(column) + cw / 4, pane->grid.CellY(row) + ch / 2);
    };
    auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(point), pane->viewport()->mapToGlobal(QPointF(point)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &e);
    };
    // A move of less than half a cell starts no block.
    send(QEvent::MouseButtonPress, at(6, 0), Qt::LeftButton);
    send(QEvent::MouseMove, at(6, 0) + QPoint(cw / 4, 0), Qt::LeftButton);
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockNone);
    send(QEvent::MouseMove, at(3, 1), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(3, 1), Qt::NoButton);
    EXPECT_EQ(pane->doc.View().Block(), (BlockState{BlockStream, 0, 1, 6, 3}));
    EXPECT_EQ(pane->doc.View().Block().BlockExtending, 0);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Block marked.");

    // The block copied to the caret (Shift+F1) is the marked text again.
    pane->Perform([&] { pane->doc.GotoLine(2); pane->doc.GotoColumn(5, 1); });
    pane->doc.View().SetBlock(BlockState{BlockStream, 0, 1, 6, 3});
    QTest::keyClick(pane, Qt::Key_F1, Qt::ShiftModifier);
    // The last line had no line after it: one is appended before the block's second line goes in.
    ASSERT_EQ(pane->doc.LineCount(), 5u);
    EXPECT_EQ(pane->doc.lines[2].text, "thirdline");
    EXPECT_EQ(pane->doc.lines[3].text, "sec");
    EXPECT_STREQ(Neighbour::EditorStatusText, "Block copied.");

    // Shift+Right from the line's start marks its first two characters.
    pane->Perform([&] { pane->doc.GotoLine(0); pane->doc.GotoColumn(0, 1); });
    // Through the window system, as a keyboard's keys come: the modifier state is the key's.
    pane->setFocus();
    QWindow* window = pane->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Shift held down over two presses of Right.
    for (int i = 0; i < 2; ++i) {
        QTest::keyPress(window, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyRelease(window, Qt::Key_Right, Qt::NoModifier);
    }
    QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(pane->doc.View().Block(), (BlockState{BlockStream, 0, 0, 0, 2}));
    EXPECT_EQ(pane->doc.View().Block().BlockExtending, 0);
}

// Copy, append twice and paste: the pasted block is a lines block of the copied text followed by
// both appended blocks, and with blocks not persistent nothing stays marked.
TEST_F(EditorWindowTest, BlocksAreAppendedAndPastedThroughTheClipboard)
{
    const auto file = dir / "clip.txt";
    WriteBytes(file, "one\ntwo\nthree\n");
    EditorWindow* pane = Open(file);
    pane->doc.View().SetBlock(BlockState{BlockStream, 0, 0, 0, 3});
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    pane->doc.View().SetBlock(BlockState{BlockLines, 1, 1, 0, 0});
    QTest::keyClick(pane, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(pane, Qt::Key_A, Qt::AltModifier);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Block appended to clipboard.");
    pane->Perform([&] { pane->doc.GotoLine(2); pane->doc.GotoColumn(0, 1); });
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    std::string text;
    for (uint32_t i = 0; i < pane->doc.LineCount(); ++i)
        text += pane->doc.lines[i].text + "|";
    EXPECT_EQ(text, "one|two|one|two|two|three|");
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockNone);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Block pasted from clipboard.");
    // One undo takes the paste back whole.
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane->doc.LineCount(), 3u);
    EXPECT_EQ(pane->doc.lines[2].text, "three");
    pane->doc.View().SetBlock(BlockState{BlockLines, 0, 0, 0, 0});
    QTest::keyClick(pane, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(pane->doc.lines[0].text, "two");
    EXPECT_STREQ(Neighbour::EditorStatusText, "Block is cut to clipboard.");
}

// Insert mode shows a thin bar (or a flat one at the cell's bottom), overwrite mode the whole cell.
TEST_F(EditorWindowTest, TheCaretsShapeFollowsTheMode)
{
    EditorWindow* pane = Open({});
    QTest::keyClicks(pane, "abc");
    const int cw = static_cast<int>(pane->grid.charWidth), ch = static_cast<int>(pane->grid.charHeight);
    const QRect bar = pane->CaretRect();
    EXPECT_EQ(bar.width(), std::max(1, cw / 4));
    EXPECT_EQ(bar.height(), ch - 1);
    HorizontalCursor = 1;
    const QRect flat = pane->CaretRect();
    EXPECT_EQ(flat.height(), std::max(1, ch / 8));
    EXPECT_EQ(flat.bottom(), bar.bottom());
    EXPECT_EQ(flat.left(), bar.left());
    QTest::keyClick(pane, Qt::Key_Insert);
    EXPECT_FALSE(pane->doc.View().InsertMode());
    const QRect cell = pane->CaretRect();
    EXPECT_EQ(cell.width(), cw - 1);
    EXPECT_EQ(cell.height(), ch - 1);
    EXPECT_EQ(cell.left(), bar.left());
    presenter.Answer(IDNO);
}

TEST_F(EditorWindowTest, BackupsKeepThePreviousVersionUnderTheWholeName)
{
    CreateBAK = 1;
    KeepTrailingBlanks = 1;
    CrLfAtEOF = 0;
    const auto c = dir / "foo.c", h = dir / "foo.h";
    WriteBytes(c, "c1\n");
    WriteBytes(h, "h1\n");
    EditorWindow* pc = Open(c);
    QTest::keyClicks(pc, "2");
    ASSERT_TRUE(pc->SaveFile());
    EditorWindow* ph = Open(h);
    QTest::keyClicks(ph, "2");
    ASSERT_TRUE(ph->SaveFile());
    // A file with LF line ends keeps them.
    EXPECT_EQ(ReadBytes(c), "2c1\n");
    EXPECT_EQ(ReadBytes(dir / "foo.c.BAK"), "c1\n");
    EXPECT_EQ(ReadBytes(dir / "foo.h.BAK"), "h1\n");
    QTest::keyClicks(pc, "3");
    ASSERT_TRUE(pc->SaveFile());
    EXPECT_EQ(ReadBytes(dir / "foo.c.BAK"), "2c1\n");
}

TEST_F(EditorWindowTest, AFileChangedOnDiskIsOnlyOverwrittenWithYes)
{
    const auto file = dir / "shared.txt";
    WriteBytes(file, "mine\r\n");
    EditorWindow* pane = Open(file);
    QTest::keyClicks(pane, "x");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    presenter.Answer(IDNO);
    EXPECT_FALSE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(file), "mine\r\n");
    presenter.Answer(IDYES);
    EXPECT_TRUE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(file), "xmine\r\n");
}

TEST_F(EditorWindowTest, AFileChangedOnDiskIsReloadedOrOverwrittenByChoice)
{
    const auto file = dir / "changed.txt";
    WriteBytes(file, "one\r\n");
    EditorWindow* pane = Open(file);
    pane->CheckFileChanged();
    EXPECT_TRUE(presenter.Boxes().empty());
    WriteBytes(file, "two\r\n");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    presenter.Answer(0);
    pane->CheckFileChanged();
    EXPECT_EQ(pane->doc.lines[0].text, "two");
    QTest::keyClicks(pane, "x");
    WriteBytes(file, "three\r\n");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    presenter.Answer(1);
    pane->CheckFileChanged();
    EXPECT_EQ(ReadBytes(file), "xtwo\r\n");
}

TEST_F(EditorWindowTest, AutosaveCountsMinutesAndOnlyWhileItIsOn)
{
    SetAutosaveMinuteForTests(20);
    AutosaveMinutes = 2;
    const auto file = dir / "auto.txt";
    WriteBytes(file, "a\r\n");
    EditorWindow* pane = Open(file);
    pane->RestartAutosave();
    EXPECT_EQ(pane->AutosaveInterval(), 40);
    QTest::keyClicks(pane, "b");
    QTest::qWait(200);
    EXPECT_EQ(ReadBytes(file), "ba\r\n");
    EXPECT_FALSE(pane->IsModified());

    AutosaveOn = 0;
    pane->RestartAutosave();
    EXPECT_FALSE(pane->AutosaveRunning());
    QTest::keyClicks(pane, "c");
    QTest::qWait(200);
    EXPECT_EQ(ReadBytes(file), "ba\r\n");

    // Large counts from the options file neither wrap nor stop the timer.
    SetAutosaveMinuteForTests(60000);
    AutosaveOn = 1;
    for (const uint32_t minutes : {35791u, 35792u, 100000u, UINT32_MAX}) {
        AutosaveMinutes = minutes;
        pane->RestartAutosave();
        EXPECT_TRUE(pane->AutosaveRunning()) << minutes;
        EXPECT_EQ(pane->AutosaveInterval(), minutes == 35791u ? 35791 * 60000 : std::numeric_limits<int>::max()) << minutes;
    }
    presenter.Answer(IDNO);
}

TEST_F(EditorWindowTest, AMissingFileOpensEmptyUnderItsName)
{
    const auto file = dir / "new.txt";
    EditorWindow* pane = Open(file);
    EXPECT_EQ(pane->doc.LineCount(), 1u);
    EXPECT_EQ(pane->BuildCaption(), "new.txt (1,1)");
    QTest::keyClicks(pane, "hi");
    EXPECT_TRUE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(file), "hi\n");
    EXPECT_EQ(FindEditorWindow(file.string()), pane);
    EXPECT_EQ(ShowEditorLine(file.string(), 1), pane);
    EXPECT_EQ(ShowEditorLine((dir / "other.txt").string(), 1), nullptr);

    const auto blank = dir / "blank.txt";
    WriteBytes(blank, "");
    EditorWindow* empty = Open(blank);
    EXPECT_EQ(empty->doc.LineCount(), 1u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "File loaded: 0 lines, 0 bytes");
}

TEST_F(EditorWindowTest, TheDesktopStateBringsBackFileModeBlockAndBookmarks)
{
    const auto file = dir / "desk.c";
    WriteBytes(file, Lines(20));
    EditorWindow* pane = Open(file);
    pane->doc.SetInsertMode(false);
    pane->doc.View().SetBlock(BlockState{BlockLines, 2, 4, 0, 0});
    pane->doc.bookmarks[3] = BookMark{5, 0, 1, 2, &pane->doc};
    INIStream ini((dir / "desk.dsk").string());
    ini.section = "Editor";
    ASSERT_TRUE(pane->SaveState(ini));

    EditorWindow* restored = Open({});
    ASSERT_TRUE(restored->LoadState(ini));
    EXPECT_EQ(restored->FullFileName(), pane->FullFileName());
    EXPECT_FALSE(restored->doc.View().InsertMode());
    EXPECT_EQ(restored->doc.View().Block().BlockStat, BlockLines);
    EXPECT_EQ(restored->doc.View().Block().BlockLine2, 4u);
    EXPECT_EQ(restored->doc.bookmarks[3].Line(), 7u);
    EXPECT_EQ(restored->doc.bookmarks[3].owner, &restored->doc);
    EXPECT_EQ(restored->doc.bookmarks[0].owner, nullptr);
}

TEST_F(EditorWindowTest, TheSaveQuestionDialogDecidesTheClose)
{
    // The program's own boxes: the question is the real dialog.
    QtPresenter real;
    ScopedPresenter shown(&real);
    struct Row {
        uint32_t button;
        bool closes;
        std::string bytes;
    };
    const Row rows[] = {
        {DlgSaveQuest::IdYes, true, "xabc\r\n"},
        {DlgSaveQuest::IdNo, true, "abc\r\n"},
        {DlgSaveQuest::IdCancel, false, "abc\r\n"},
    };
    for (const Row& row : rows) {
        const auto file = dir / "answer.txt";
        WriteBytes(file, "abc\r\n");
        EditorWindow* pane = Open(file);
        QTest::keyClicks(pane, "x");
        std::string caption, text;
        bool cancelEnabled = false;
        OnModal([&](SDialog* dialog) {
            caption = dialog->windowTitle().toStdString();
            text = ItemText(dialog, DlgSaveQuest::IdText);
            cancelEnabled = dialog->Item(DlgSaveQuest::IdCancel)->isEnabled();
            Click(dialog, row.button);
        });
        EXPECT_EQ(Close(pane), row.closes) << row.button;
        EXPECT_EQ(caption, "Confirm file save");
        EXPECT_EQ(text, "File '" + file.string() + "' has been changed. Do you want to save it?");
        EXPECT_TRUE(cancelEnabled);
        EXPECT_EQ(ReadBytes(file), row.bytes) << row.button;
        if (!row.closes) {
            OnModal([](SDialog* dialog) { Click(dialog, DlgSaveQuest::IdNo); });
            EXPECT_TRUE(Close(pane));
        }
    }
    EXPECT_TRUE(presenter.Boxes().empty());
    // A long name wraps the question onto more lines; the dialog grows to show them all.
    const auto deep = dir / (std::string(60, 'n') + ".txt");
    WriteBytes(deep, "abc\r\n");
    EditorWindow* pane = Open(deep);
    QTest::keyClicks(pane, "x");
    int labelHeight = 0, needed = 0, oneLine = 0;
    OnModal([&](SDialog* dialog) {
        QWidget* label = dialog->Item(DlgSaveQuest::IdText);
        labelHeight = label->height();
        needed = label->heightForWidth(label->width());
        oneLine = label->fontMetrics().height();
        Click(dialog, DlgSaveQuest::IdNo);
    });
    EXPECT_TRUE(Close(pane));
    EXPECT_GE(needed, 2 * oneLine);
    EXPECT_GE(labelHeight, needed);
}

TEST_F(EditorWindowTest, ASaveQuestionWithoutCancelEndsOnlyWithYesOrNo)
{
    for (uint32_t flags : {0u, 1u}) {
        DlgSaveQuest dialog(6394, "a.txt", flags);
        bool cancelEnabled = true, openAfterClose = false, openAfterEscape = false;
        OnModal([&](SDialog* d) {
            cancelEnabled = d->Item(DlgSaveQuest::IdCancel)->isEnabled();
            d->close();
            openAfterClose = d->isVisible();
            if (!openAfterClose)
                return;
            QTest::keyClick(d, Qt::Key_Escape);
            openAfterEscape = d->isVisible();
            if (openAfterEscape)
                Click(d, DlgSaveQuest::IdNo);
        });
        const int answer = dialog.Execute();
        if (flags) {
            EXPECT_FALSE(cancelEnabled);
            EXPECT_TRUE(openAfterClose);
            EXPECT_TRUE(openAfterEscape);
            EXPECT_EQ(answer, DlgSaveQuest::AnswerNo);
        } else {
            EXPECT_TRUE(cancelEnabled);
            EXPECT_FALSE(openAfterClose);
            EXPECT_EQ(answer, DlgSaveQuest::AnswerCancel);
        }
    }
}

TEST_F(EditorWindowTest, TheSaveQuestionGuardsAFileChangedOnDisk)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const auto file = dir / "shared.txt";
    WriteBytes(file, "mine\r\n");
    EditorWindow* pane = Open(file);
    QTest::keyClicks(pane, "x");
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    std::string text;
    OnModal([&](SDialog* dialog) {
        text = ItemText(dialog, DlgSaveQuest::IdText);
        Click(dialog, DlgSaveQuest::IdCancel);
    });
    EXPECT_FALSE(pane->SaveFile());
    EXPECT_EQ(text, "File " + file.string() +
                        " on disk has been modified by another program. Do you want to save the file from the window?");
    EXPECT_EQ(ReadBytes(file), "mine\r\n");
    OnModal([](SDialog* dialog) { Click(dialog, DlgSaveQuest::IdYes); });
    EXPECT_TRUE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(file), "xmine\r\n");
}

TEST_F(EditorWindowTest, TheFileChangedDialogReloadsSavesOrLeavesAlone)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const auto file = dir / "changed.txt";
    WriteBytes(file, "one\r\n");
    EditorWindow* pane = Open(file);
    auto touch = [&, seconds = 5]() mutable {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
        seconds += 5;
    };
    // Cancel changes nothing, not even the remembered choice.
    WriteBytes(file, "two\r\n");
    touch();
    std::string text;
    bool blue = false;
    OnModal([&](SDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "File modified");
        text = ItemText(dialog, DlgFileChangedQuest::IdText);
        auto* label = qobject_cast<QLabel*>(dialog->Item(DlgFileChangedQuest::IdText));
        blue = label && label->palette().color(QPalette::WindowText) == QColor(0, 0, 255);
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog->Item(DlgFileChangedQuest::IdReload))->isChecked());
        Click(dialog, DlgFileChangedQuest::IdSave);
        Click(dialog, IDCANCEL);
    });
    pane->CheckFileChanged();
    EXPECT_EQ(text, "File '" + file.string() + "' on disk has been modified by another application. Choose action below:");
    EXPECT_TRUE(blue);
    EXPECT_EQ(DlgFCChoice, 0);
    EXPECT_EQ(pane->doc.lines[0].text, "one");
    // OK with "Reload" takes the disk's text.
    OnModal([](SDialog* dialog) { Click(dialog, IDOK); });
    pane->CheckFileChanged();
    EXPECT_EQ(pane->doc.lines[0].text, "two");
    // OK with "Save" writes the window's text over the disk's, and the choice is remembered.
    QTest::keyClicks(pane, "x");
    WriteBytes(file, "three\r\n");
    touch();
    OnModal([](SDialog* dialog) {
        Click(dialog, DlgFileChangedQuest::IdSave);
        Click(dialog, IDOK);
    });
    pane->CheckFileChanged();
    EXPECT_EQ(ReadBytes(file), "xtwo\r\n");
    EXPECT_EQ(DlgFCChoice, 1);
    EXPECT_FALSE(pane->IsModified());
}

TEST_F(EditorWindowTest, HelpOnWordAsksTheHelpIndexForTheWordAtTheCaret)
{
    const auto file = dir / "help.c";
    WriteBytes(file, "int PORTA_bits = 1;\r\n");
    EditorWindow* pane = Open(file);
    struct Row {
        int rights;
        std::string key; // empty: no request
    };
    const Row rows[] = {{6, "PORTA_bits"}, {4, "PORTA_bits"}, {14, "PORTA_bits"}, {15, ""}, {30, ""}, {0, "int"}};
    for (const Row& row : rows) {
        ClearHelpRequests();
        pane->doc.GotoLine(0);
        pane->doc.GotoColumn(0, 1);
        pane->doc.CursorRight(static_cast<uint32_t>(row.rights));
        QTest::keyClick(pane, Qt::Key_F1, Qt::AltModifier);
        if (row.key.empty()) {
            EXPECT_TRUE(HelpRequests().empty()) << row.rights;
            continue;
        }
        ASSERT_EQ(HelpRequests().size(), 1u) << row.rights;
        EXPECT_EQ(HelpRequests()[0].command, static_cast<uint32_t>(HELP_PARTIALKEY));
        EXPECT_EQ(HelpRequests()[0].key, row.key) << row.rights;
    }
    ClearHelpRequests();
}

TEST_F(EditorWindowTest, UndoAfterASaveRemovedTrailingBlanksKeepsTheTextWhole)
{
    const auto file = dir / "blanks.txt";
    WriteBytes(file, "x\r\n");
    EditorWindow* pane = Open(file);
    QTest::keyClicks(pane, "ab   ");
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClicks(pane, "cd  ");
    ASSERT_TRUE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(file), "ab\r\ncd  x\r\n");
    EXPECT_EQ(pane->doc.lines[0].text, "ab");
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane->doc.LineCount(), 1u);
    EXPECT_EQ(pane->doc.lines[0].text, "x");
    presenter.Answer(IDNO);
}

// Files larger than one read: opened and saved untouched they keep every byte, whether they
// turn out not to be UTF-8 only past the first piece or are UTF-8 with a mark throughout; and a
// new file with a Cyrillic name is created under that name.
TEST_F(EditorWindowTest, LargeFilesKeepEveryByteAndNewFilesTheirName)
{
    const std::string line = "    x = y; // \xD0\xBC\xD0\xB8\xD1\x80 \xD1\x88\r\n";
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += line;
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"late-cp1251.c", lines + "\xCF\xF0\xE8\r\n"},
        {"bom.c", "\xEF\xBB\xBF" + lines},
    };
    for (const Row& row : rows) {
        const auto file = dir / row.name;
        WriteBytes(file, row.bytes);
        EditorWindow* pane = Open(file);
        EXPECT_FALSE(pane->IsReadOnly()) << row.name;
        EXPECT_EQ(Neighbour::EditorStatusText,
                  "File loaded: " + std::to_string(pane->doc.LineCount()) + " lines, " + std::to_string(row.bytes.size()) +
                      " bytes");
        EXPECT_EQ(pane->doc.LineCount(), row.bytes.size() > lines.size() + 3 ? 20001u : 20000u) << row.name;
        ASSERT_TRUE(pane->SaveFile());
        EXPECT_TRUE(ReadBytes(file) == row.bytes) << row.name;
        ASSERT_TRUE(Close(pane));
    }
    const auto fresh = dir / "\xD0\xBD\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9.c"; // "новый.c"
    EditorWindow* pane = Open({});
    pane->LoadFile(false, NativeToSystem(fresh.string()));
    QTest::keyClicks(pane, "x");
    ASSERT_TRUE(pane->SaveFile());
    EXPECT_EQ(ReadBytes(fresh), "x\n");
    ASSERT_TRUE(Close(pane));
}

// Reading a loaded text copies none of its lines: painting it, searching it whole and copying a
// block of it leave every line a piece of the block the file was read into.
TEST_F(EditorWindowTest, ReadingALoadedTextCopiesNoneOfItsLines)
{
    const auto file = dir / "\xD1\x87\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5.c"; // "чтение.c"
    std::string bytes;
    for (int i = 0; i < 60; ++i)
        bytes += "int x" + std::to_string(i) + " = (y + 1); // \xD1\x88\xD0\xB0\xD0\xB3\n";
    WriteBytes(file, bytes);
    EditorWindow* pane = Open(file);
    ASSERT_EQ(pane->doc.LineCount(), 60u);
    pane->viewport()->grab();
    SearchRun run;
    run.search = "absent";
    run.report = false;
    run.fromCursor = false;
    EXPECT_EQ(SearchReplace(pane->doc, run), 0u);
    pane->doc.View().SetBlock(BlockState{BlockLines, 0, 59, 0, 0});
    const BlockBuffer copy(pane->doc);
    EXPECT_EQ(copy.lines.size(), 60u);
    for (uint32_t i = 0; i < pane->doc.LineCount(); ++i)
        EXPECT_TRUE(pane->doc.lines[i].text.Shared()) << "line " << i;
}
