// Block commands at their edges: the second keys of copy and move in a real window, pastes in
// insert and overwrite mode undone, and the line capacity refusing lines.
#include "editor/BlockBuffer.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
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

// Lines held in the code page, from UTF-8 literals.
std::string Cp(const char* utf8)
{
    return FromQ(QString::fromUtf8(utf8));
}

std::vector<std::string> Texts(const EditorDocument& doc)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < doc.lines.Count(); ++i)
        out.push_back(doc.lines[i].text);
    return out;
}

class BlockWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        CrLfAtEOF = 0;
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        FilePositionHistory().records.clear();
        dir = std::filesystem::temp_directory_path() / ("zenta-block-commands-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
    }

    void TearDown() override
    {
        area.reset();
        std::filesystem::remove_all(dir);
        FilePositionHistory().records.clear();
        ResetEditorOptions();
    }

    EditorWindow* Open(const std::string& bytes, const std::string& name = "блоки.txt")
    {
        const auto file = dir / name;
        std::ofstream(file, std::ios::binary) << bytes;
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        pane->LoadFile(true, FromQ(QString::fromStdString(file.string())));
        pane->setFocus();
        return pane;
    }

    // A key through the window system, as the keyboard gives it.
    static void Press(EditorWindow* pane, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWindow* window = pane->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::sendKeyEvent(QTest::Press, window, key, QString(), modifiers);
        QTest::sendKeyEvent(QTest::Release, window, key, QString(), modifiers);
    }

    std::filesystem::path dir;
    std::unique_ptr<QMdiArea> area;
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

TEST_F(BlockWindowTest, AltCtrlInsCopiesAndAltShiftInsMovesTheBlockToTheCaret)
{
    PersistentBlocks = 1;
    QGuiApplication::clipboard()->clear();
    EditorWindow* pane = Open("один\nдва\nтри\n");
    const std::vector<std::string> loaded = {Cp("один"), Cp("два"), Cp("три")};
    const Qt::KeyboardModifiers copyKeys = Qt::AltModifier | Qt::ControlModifier;
    const Qt::KeyboardModifiers moveKeys = Qt::AltModifier | Qt::ShiftModifier;

    // Without a block both commands are disabled: the keys change nothing and type nothing.
    Press(pane, Qt::Key_Insert, copyKeys);
    Press(pane, Qt::Key_Insert, moveKeys);
    EXPECT_EQ(Texts(pane->doc), loaded);
    EXPECT_TRUE(pane->doc.insertMode);

    // The first line marked, the caret on the third: the copy goes before it.
    pane->Perform([&] {
        pane->doc.CmMarkLines();
        pane->doc.EndBlockExtension();
        pane->doc.GotoLine(2);
    });
    Press(pane, Qt::Key_Insert, copyKeys);
    EXPECT_EQ(Texts(pane->doc), (std::vector<std::string>{Cp("один"), Cp("два"), Cp("один"), Cp("три")}));
    EXPECT_EQ(pane->doc.block.BlockStat, BlockLines);
    EXPECT_EQ(pane->doc.block.BlockLine1, 2u);
    // Alt+Ctrl+Ins is no Ctrl+Ins: the clipboard was not written.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8("один")));

    // The copied line moves up before the second line; the caret goes to it.
    pane->Perform([&] { pane->doc.GotoLine(1); });
    Press(pane, Qt::Key_Insert, moveKeys);
    EXPECT_EQ(Texts(pane->doc), (std::vector<std::string>{Cp("один"), Cp("один"), Cp("два"), Cp("три")}));
    EXPECT_EQ(pane->doc.CaretLine(), 1u);
    EXPECT_EQ(pane->doc.block.BlockLine1, 1u);
    // Alt+Shift+Ins is no Shift+Ins: nothing was pasted, and one Undo takes the whole move back.
    pane->Perform([&] { pane->doc.CmUndo(); });
    EXPECT_EQ(Texts(pane->doc), (std::vector<std::string>{Cp("один"), Cp("два"), Cp("один"), Cp("три")}));
    EXPECT_TRUE(presenter.Boxes().empty());
}

} // namespace
