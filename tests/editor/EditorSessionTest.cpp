// A working session in the editor, as a user has it, run under the sanitizers of the test build:
// typing in a coloured file and scrolling it right past its lines, blocks copied, moved, cut and
// pasted through the clipboard (a paste too long for its line among them), a search and a
// replace in the window, a replace over many files, printing to a PDF and saving. Any read past
// a line or a block, or any leak, is reported by the sanitizers and fails the run.
#include "tests/editor/EditorWindowFixture.h"
#include "tests/editor/CSyntaxDictionary.h"
#include "editor/DlgReplace.h"
#include "editor/DlgSearch.h"
#include "editor/MultiFileSearch.h"
#include "common/Message.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/window/QtText.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Types a text as a keyboard layout gives it, one character a key, whatever its script; a line
// break is Enter.
void Type(QWidget* pane, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n') {
            QTest::keyClick(pane, Qt::Key_Return);
            continue;
        }
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(pane, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(pane, &release);
    }
}

void Keys(QWidget* pane, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(pane, key, modifiers);
}

// The whole view painted now.
void Paint(EditorWindow* pane)
{
    ASSERT_TRUE(pane->PaintOffscreen(pane->viewport()->rect()));
}

class EditorSessionTest : public EditorWindowFixture {
protected:
    EditorSessionTest() : EditorWindowFixture("zenta-editor-session") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        ClearMultiFileResults();
        project = dir / "проект";
        fs::create_directories(project);
        dictionary = std::make_unique<CSyntaxDictionary>(dir);
        FramesJoinTheArea();
        SetMessageHandler(&MessageService);
    }

    void TearDown() override
    {
        SetMessageHandler(nullptr);
        EditorWindowFixture::TearDown();
        dictionary.reset();
        ClearMultiFileResults();
        TheInputHistory().Clear();
    }

    fs::path project;
    std::unique_ptr<CSyntaxDictionary> dictionary;
};

TEST_F(EditorSessionTest, TypingPastingSearchingReplacingAndPrintingRunClean)
{
    // Files of a small project: C sources, a header, a Makefile.
    for (int i = 0; i < 30; ++i) {
        std::ofstream file(project / ("модуль" + std::to_string(i) + ".c"), std::ios::binary);
        file << "/* модуль " << i << " */\nint counter" << i << " = " << i << ";\n";
        for (int k = 0; k < 20; ++k)
            file << "    if (counter" << i << " > " << k << ") return printf(\"счёт %d\", " << k << ");\n";
    }
    std::ofstream(project / "Makefile", std::ios::binary) << "all:\n\tcc -o main main.c\n";
    const std::string mainPath = (project / "main.c").string();
    std::ofstream(mainPath, std::ios::binary) << "int main(void)\n{\n    return 0;\n}\n";

    EditorWindow* pane = OpenFileInEditor(FromQ(QString::fromStdString(mainPath)), 0);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->SyntaxClass(), dictionary->Get());
    ASSERT_NE(pane->RightPane(), nullptr);
    pane->setFocus();

    // Typing: C with Cyrillic strings and comments, a character the code page lacks among it.
    Keys(pane, Qt::Key_Down, Qt::NoModifier, 2);
    Keys(pane, Qt::Key_End);
    Type(pane, QString::fromUtf8("\nprintf(\"Привет, мир\\n\"); // приветствие 中\nint счётчик = 0;\n"));
    for (int i = 0; i < 5; ++i)
        Type(pane, QString::fromUtf8("char буфер%1[16]; /* строка %1 */\n").arg(i));
    Keys(pane, Qt::Key_Backspace, Qt::NoModifier, 3);
    Keys(pane, Qt::Key_Tab);
    // The first line, at its end: sixty characters, then the view scrolled past every line.
    Keys(pane, Qt::Key_Home, Qt::ControlModifier);
    Keys(pane, Qt::Key_End);
    Type(pane, QString(60, QLatin1Char('x')));
    for (uint32_t left = 0; left < 120; left += 3) {
        pane->Perform([&] { pane->doc.View().SetLeft(left); });
        Paint(pane);
    }
    pane->Perform([&] { pane->doc.View().SetLeft(0); });

    // Blocks: a stream block marked with Shift, copied, pasted twice, moved, cut and undone.
    Keys(pane, Qt::Key_Home, Qt::ControlModifier);
    Keys(pane, Qt::Key_Right, Qt::ShiftModifier, 12);
    Keys(pane, Qt::Key_Down, Qt::ShiftModifier, 3);
    Keys(pane, Qt::Key_C, Qt::ControlModifier);
    Keys(pane, Qt::Key_End, Qt::ControlModifier);
    Keys(pane, Qt::Key_V, Qt::ControlModifier, 2);
    Paint(pane);
    Keys(pane, Qt::Key_Up, Qt::ShiftModifier, 4);
    Keys(pane, Qt::Key_X, Qt::ControlModifier);
    Keys(pane, Qt::Key_Z, Qt::ControlModifier, 3);
    // A column block.
    VerticalBlocks = 1;
    Keys(pane, Qt::Key_Home, Qt::ControlModifier);
    Keys(pane, Qt::Key_Right, Qt::ShiftModifier, 6);
    Keys(pane, Qt::Key_Down, Qt::ShiftModifier, 5);
    Keys(pane, Qt::Key_Insert, Qt::ControlModifier);
    Keys(pane, Qt::Key_Down, Qt::NoModifier, 2);
    Keys(pane, Qt::Key_V, Qt::ControlModifier);
    Paint(pane);
    Keys(pane, Qt::Key_F2, Qt::ShiftModifier);
    VerticalBlocks = 0;
    // Pastes the text refuses: too long for the line, and characters the code page lacks.
    QGuiApplication::clipboard()->setText(QString(32700, QLatin1Char('y')));
    Keys(pane, Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a😀b"));
    Keys(pane, Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("вставка\nиз другой программы\n"));
    Keys(pane, Qt::Key_V, Qt::ControlModifier);
    Paint(pane);

    // A search and its repeat, then a replace in the window.
    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgSearch::IdText, "буфер");
        Click(d, 1);
    }});
    Keys(pane, Qt::Key_S, Qt::ControlModifier);
    Keys(pane, Qt::Key_R, Qt::ControlModifier, 3);
    Paint(pane);
    SrcPromptReplace = 0;
    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgReplace::IdText, "буфер");
        SetText(d, DlgReplace::IdReplacement, "buffer");
        Click(d, DlgReplace::IdEntire);
        Click(d, DlgReplace::IdChangeAll);
    }});
    Keys(pane, Qt::Key_P, Qt::ControlModifier);
    Paint(pane);

    // Printing the text, then its block only, to PDF files named in the program's code page.
    const std::string whole = FromQ(QString::fromStdString((dir / "печать.pdf").string()));
    presenter.AnswerFile(whole);
    Keys(pane, Qt::Key_N, Qt::ControlModifier);
    EXPECT_GT(fs::file_size(dir / "печать.pdf"), 0u);
    Keys(pane, Qt::Key_Home, Qt::ControlModifier);
    Keys(pane, Qt::Key_Down, Qt::ShiftModifier, 3);
    const std::string part = FromQ(QString::fromStdString((dir / "часть.pdf").string()));
    presenter.AnswerFile(part);
    presenter.Answer(1);
    Keys(pane, Qt::Key_N, Qt::ControlModifier);
    EXPECT_GT(fs::file_size(dir / "часть.pdf"), 0u);

    // A replace over every source of the project.
    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgReplace::IdText, "counter");
        SetText(d, DlgReplace::IdReplacement, "count");
        Click(d, DlgSearch::IdMultiFile);
        Click(d, DlgSearch::IdUseWildcards);
        SetText(d, DlgSearch::IdWildcards, "*.c");
        SetText(d, DlgSearch::IdStartPath, project.string());
        Click(d, DlgReplace::IdChangeAll);
    }});
    presenter.Clear();
    Keys(pane, Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_FALSE(presenter.Boxes().empty());
    EXPECT_EQ(presenter.Boxes().back().text, "630 occurences were found,\n630 replaces were made\nin 30 files\n");
    for (int i = 0; i < 30; ++i) {
        const std::string text = ReadBytes(project / ("модуль" + std::to_string(i) + ".c"));
        EXPECT_EQ(text.find("counter"), std::string::npos) << i;
        EXPECT_NE(text.find("count" + std::to_string(i) + " = "), std::string::npos) << i;
    }
    EXPECT_EQ(ReadBytes(project / "Makefile"), "all:\n\tcc -o main main.c\n");

    // Saved, the text is the file; the window closes without a question.
    MultiFileSearch = 0;
    Keys(pane, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(pane->IsModified());
    const std::string saved = ReadBytes(mainPath);
    EXPECT_NE(saved.find("int main(void)" + std::string(60, 'x')), std::string::npos) << saved;
    EXPECT_NE(saved.find("Привет, мир"), std::string::npos) << saved;
    EXPECT_NE(saved.find("buffer"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("буфер"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("中"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("yyyy"), std::string::npos);
    EXPECT_NE(saved.find("вставка"), std::string::npos) << saved;
    pane->Frame32()->close();
    QApplication::processEvents();
}

} // namespace
