// Keys and the mouse in a real editor window: bound keys run their command or script and type
// nothing, the AltGr layer of a French layout, and a drag beyond the text scrolls it.
#include "tests/editor/EditorWindowFixture.h"
#include "editor/DlgCondensed.h"
#include "editor/EditorKeys.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/KeyMap.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> g_scriptsRun;

class EditorKeysTest : public EditorWindowFixture {
protected:
    EditorKeysTest() : EditorWindowFixture("zenta-editor-keys") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        CrLfAtEOF = 0;
        kept = std::move(TheKeyMap().items);
        TheKeyMap().items.clear();
        keptRunner = GetKeyScriptRunner();
        g_scriptsRun.clear();
        SetKeyScriptRunner([](const std::string& path) { g_scriptsRun.push_back(path); });
    }

    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        TheKeyMap().items = std::move(kept);
        SetKeyScriptRunner(keptRunner);
        SetFrenchKeyboardLayoutForTests(-1);
    }

    EditorWindow* Open(const std::string& bytes)
    {
        const auto file = dir / "keys.txt";
        std::ofstream(file, std::ios::binary) << bytes;
        return OpenPane(file.string());
    }

    static void Bind(uint32_t key, uint32_t modifiers, uint32_t command, const std::string& script = "")
    {
        auto binding = std::make_unique<EditorCommand>(key, modifiers);
        binding->Command = command;
        binding->Script = script;
        TheKeyMap().items.push_back(std::move(binding));
    }

    // A key as the keyboard gives it: through the window system, so the held modifiers are the
    // key's, with the characters a desktop's layout gives it (none with Ctrl).
    static void Press(EditorWindow* pane, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QWindow* window = pane->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, window, key, text, modifiers);
    }

    std::vector<std::unique_ptr<EditorCommand>> kept;
    KeyScriptRunner keptRunner = nullptr;
};

TEST_F(EditorKeysTest, ABoundKeyRunsItsBindingAndTypesNothing)
{
    Bind(0x4B, kKeyCtrl, 21452);          // Ctrl+K: delete line
    Bind(0x51, 0, 21831);                 // Q alone: mark whole lines
    Bind(0x4A, kKeyAlt, 0, "ПРОБА");      // Alt+J: a script
    Bind(0xBF, kKeyAlt, 21830);           // Alt+/: delete to the end of the line
    EditorWindow* pane = Open("первая строка\nвторая\nтретья\n");
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<std::string> lines;
        uint32_t caretLine;
    };
    const Row rows[] = {
        {"Ctrl+K deletes the line", Qt::Key_K, Qt::ControlModifier, {}, {"вторая", "третья"}, 0},
        // The caret did not move for the binding: the character after it is not typed.
        {"Q marks the line", Qt::Key_Q, Qt::NoModifier, "q", {"вторая", "третья"}, 0},
        {"Ctrl+Alt+K is no Ctrl+K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, {}, {"вторая", "третья"}, 0},
    };
    for (const Row& row : rows) {
        Press(pane, row.key, row.modifiers, row.text);
        // The lines are held in the code page; the file's UTF-8 is converted at its edges.
        for (size_t i = 0; i < row.lines.size(); ++i)
            EXPECT_EQ(pane->doc.lines[static_cast<uint32_t>(i)].text, FromQ(QString::fromUtf8(row.lines[i].c_str())))
                << row.name << " line " << i;
        EXPECT_EQ(pane->doc.CaretLine(), row.caretLine) << row.name;
    }
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockLines);
    // Shift+F3 turns the block off; a key of no binding types its character.
    Press(pane, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockNone);
    Press(pane, Qt::Key_W, Qt::NoModifier, "w");
    EXPECT_EQ(pane->doc.lines[0].text, FromQ(QString::fromUtf8("wвторая")));

    // Alt with a punctuation key looks up the key that carries it, shifted or not.
    pane->Perform([&] { pane->doc.GotoColumn(3, 1); });
    Press(pane, Qt::Key_Slash, Qt::AltModifier, "/");
    EXPECT_EQ(pane->doc.lines[0].text.size(), 3u);

    // A script binding runs its command file from KEYCMD.
    Press(pane, Qt::Key_J, Qt::AltModifier, "j");
    ASSERT_EQ(g_scriptsRun.size(), 1u);
    EXPECT_EQ(g_scriptsRun[0], KeyScriptPath("ПРОБА"));
}

TEST_F(EditorKeysTest, CtrlNPrintsAndCtrlF11SetsUpCondensedMode)
{
    EditorWindow* pane = Open("печать\n");
    // Ctrl+N: with no printer the print asks for the file to print to; cancelled, nothing is.
    presenter.AnswerCancel();
    Press(pane, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].kind, PresentedBox::File);
    EXPECT_EQ(presenter.Boxes()[0].caption, "Print to file");
    // Ctrl+F11: the condensed-mode setup.
    bool opened = false;
    WhenModalOpens<DlgCondensed>([&](DlgCondensed* dialog) {
        opened = true;
        Click(dialog, IDCANCEL);
    });
    Press(pane, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(pane->doc.condensed);
    EXPECT_EQ(pane->doc.lines[0].text, FromQ(QString::fromUtf8("печать")));
}

TEST_F(EditorKeysTest, CtrlAltTypesTheAltGrLayerOfAFrenchLayoutOnly)
{
    struct Row {
        uint32_t key;
        bool french;
        const char* delivered;
        uint8_t typed;
    } rows[] = {
        {0x32, true, "", '~'},      {0x30, true, "", '@'},  {0xDB, true, "", ']'}, {0x3D, true, "", '}'},
        {0x41, true, "", 0},        {0x32, false, "", 0},
        // The desktop's own AltGr chose the character already: it stands.
        {0x32, true, "\xB2", 0xB2}, {0x32, false, "#", '#'}, {0x32, true, "\x01", '~'},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AltGrCorrection(row.key, row.french, row.delivered), row.typed) << row.key << " " << row.french;

    EditorWindow* pane = Open("x\n");
    pane->Perform([&] { pane->doc.GotoColumn(1, 1); });
    SetFrenchKeyboardLayoutForTests(1);
    Press(pane, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    Press(pane, Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(pane->doc.lines[0].text, "x~{");
    SetFrenchKeyboardLayoutForTests(0);
    Press(pane, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(pane->doc.lines[0].text, "x~{");
}

// Waits, letting events run, until the condition holds or ten seconds passed.
template <class F>
bool Eventually(F condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

TEST_F(EditorKeysTest, ADragBeyondTheTextScrollsUntilThePointerComesBack)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
    {
        text += "строка " + std::to_string(i);
        for (int k = 0; k < 300; ++k)
            text += "ж";
        text += "\n";
    }
    EditorWindow* pane = Open(text);
    const int cw = static_cast<int>(pane->grid.charWidth), ch = static_cast<int>(pane->grid.charHeight);
    auto at = [&](uint32_t column, uint32_t row) {
        return QPoint(pane->grid.CellX(column) + cw / 4, pane->grid.CellY(row) + ch / 2);
    };
    auto send = [&](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(point), pane->viewport()->mapToGlobal(QPointF(point)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &e);
    };
    const QRect view = pane->viewport()->rect();
    send(QEvent::MouseButtonPress, at(2, 2), Qt::LeftButton);
    // Beyond the right edge: one column a step, the caret at the last visible column.
    send(QEvent::MouseMove, QPoint(view.right() + 3 * cw, at(2, 2).y()), Qt::LeftButton);
    EXPECT_TRUE(EditorWindow::AutoScrolling());
    ASSERT_TRUE(Eventually([&] { return pane->doc.View().Left() >= 3; }));
    EXPECT_EQ(pane->doc.View().CaretX(), pane->doc.View().VisibleColumns() - 1);
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockStream);
    EXPECT_EQ(pane->doc.View().Block().BlockCol2, pane->doc.CaretColumn());
    // Back inside: the scroll ends.
    send(QEvent::MouseMove, at(5, 2), Qt::LeftButton);
    ASSERT_TRUE(Eventually([] { return !EditorWindow::AutoScrolling(); }));
    const uint32_t left = pane->doc.View().Left();
    QTest::qWait(100);
    EXPECT_EQ(pane->doc.View().Left(), left);

    // Below the bottom: a line a step, until the button is let go.
    send(QEvent::MouseMove, QPoint(at(5, 2).x(), view.bottom() + 2 * ch), Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return pane->doc.View().Top() >= 2; }));
    EXPECT_EQ(pane->doc.View().CaretY(), pane->doc.View().VisibleRows() - 1);
    send(QEvent::MouseButtonRelease, QPoint(at(5, 2).x(), view.bottom() + 2 * ch), Qt::NoButton);
    EXPECT_FALSE(EditorWindow::AutoScrolling());
    const uint32_t top = pane->doc.View().Top();
    QTest::qWait(100);
    EXPECT_EQ(pane->doc.View().Top(), top);
    EXPECT_EQ(pane->doc.View().Block().BlockExtending, 0);
    EXPECT_EQ(pane->doc.View().Block().BlockLine2, pane->doc.CaretLine());

    // Above the top, back to the first line; a pointer less than a cell above the text is row 0.
    int64_t column = 0, row = 0;
    pane->PointToCellUnclamped(QPoint(pane->grid.CellX(0) - cw / 2, pane->grid.CellY(0) - ch / 2), column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    send(QEvent::MouseButtonPress, at(3, 3), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(at(3, 3).x(), -3 * ch), Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return pane->doc.View().Top() == 0; }));
    send(QEvent::MouseButtonRelease, QPoint(at(3, 3).x(), -3 * ch), Qt::NoButton);
    EXPECT_FALSE(EditorWindow::AutoScrolling());
    EXPECT_EQ(pane->doc.View().CaretY(), 0u);
}

} // namespace
