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

// ---- Pastes undone ------------------------------------------------------------------------------

std::vector<std::string> CpLines(const std::vector<const char*>& utf8)
{
    std::vector<std::string> out;
    for (const char* line : utf8)
        out.push_back(Cp(line));
    return out;
}

void SetText(EditorDocument& doc, const std::vector<std::string>& text, uint32_t line, uint32_t column)
{
    EditorLines lines;
    for (const std::string& t : text)
        lines.Append(t);
    doc.SetLines(std::move(lines));
    doc.GotoLine(line);
    doc.GotoColumn(column, 1);
    doc.undo.clear();
}

struct PasteRow {
    const char* name;
    uint32_t kind;
    std::vector<const char*> block;
    uint32_t line, column;
    // The text after the paste and its Undo; empty: the text before the paste.
    std::vector<const char*> undoneInsert, undoneOverwrite;
    // What the overwrite record keeps of each line under the pasted range.
    std::vector<const char*> kept;
};

TEST(PasteUndo, EveryBlockKindPastedInEitherModeIsUndoneToTheTextCaretAndBlockBefore)
{
    const std::vector<const char*> before = {"абвгде", "жзий", "kl"};
    const PasteRow rows[] = {
        {"lines", BlockLines, {"X1", "Х2"}, 1, 2, {}, {}, {"X1", "Х2"}},
        {"column", BlockColumn, {"XY", "ЖЩ"}, 0, 2, {}, {}, {"вг", "ий"}},
        // The short line was filled up to the column; the overwrite form knows its old length.
        // The line past the text's end was appended for the paste and leaves with it.
        {"column past line ends", BlockColumn, {"XY", "ZW", "UV"}, 1, 3, {"абвгде", "жзий", "kl "}, {}, {"й", ""}},
        {"stream, one line", BlockStream, {"XY"}, 0, 3, {}, {}, {"гд"}},
        {"stream, two lines mid-line", BlockStream, {"XY", "ZW"}, 0, 3, {}, {}, {"гд", "жз"}},
        {"stream, three lines at a line start", BlockStream, {"XY", "середина", "ZW"}, 1, 0, {}, {}, {"жз", "kl"}},
        {"stream ending at a line start, mid-line", BlockStream, {"XY", ""}, 0, 3, {}, {}, {"гд", ""}},
        {"stream ending at a line start, at a line start", BlockStream, {"XY", ""}, 1, 0, {}, {}, {"жз", ""}},
        {"stream past the line's end", BlockStream, {"XY", "ZW"}, 1, 6, {"абвгде", "жзий  ", "kl"}, {}, {"", "kl"}},
        {"stream ending at a line start past the line's end", BlockStream, {"XY", ""}, 1, 6,
         {"абвгде", "жзий  ", "kl"}, {}, {"", ""}},
        {"stream on the last line", BlockStream, {"XY", "ZW"}, 2, 1, {}, {}, {"l"}},
        {"stream ending at a line start past the last line's end", BlockStream, {"XY", ""}, 2, 5,
         {"абвгде", "жзий", "kl   "}, {}, {""}},
    };
    for (const PasteRow& row : rows) {
        std::vector<std::string> pasted[2];
        for (const bool insert : {true, false}) {
            const std::string name = std::string(row.name) + (insert ? ", insert mode" : ", overwrite mode");
            EditorDocument doc;
            SetText(doc, CpLines(before), row.line, row.column);
            doc.SetInsertMode(insert);
            doc.block = BlockState{BlockStream, 2, 2, 0, 1};
            const BlockState blockBefore = doc.block;
            BlockBuffer buffer;
            buffer.kind = row.kind;
            buffer.lines = CpLines(row.block);
            ASSERT_TRUE(doc.PasteBlock(buffer)) << name;
            pasted[insert ? 0 : 1] = Texts(doc);
            EXPECT_EQ(doc.block.BlockStat, row.kind) << name;

            // The record's form: in overwrite mode, one overwrite per block line of the text.
            ASSERT_EQ(doc.undo.size(), 1u) << name;
            const auto* array = dynamic_cast<const UndoArray*>(doc.undo.back().get());
            if (row.kind == BlockLines) {
                EXPECT_EQ(array, nullptr) << name;
            } else {
                ASSERT_NE(array, nullptr) << name;
                std::vector<std::string> kept;
                for (const auto& child : array->children) {
                    ASSERT_EQ(child->kind, UndoOverwriteTextKind) << name;
                    kept.push_back(static_cast<const UndoOverwriteText&>(*child).saved);
                }
                EXPECT_EQ(kept, insert ? std::vector<std::string>() : CpLines(row.kept)) << name;
            }

            doc.CmUndo();
            const auto& undone = insert ? row.undoneInsert : row.undoneOverwrite;
            EXPECT_EQ(Texts(doc), CpLines(undone.empty() ? before : undone)) << name;
            EXPECT_EQ(doc.CaretLine(), row.line) << name;
            EXPECT_EQ(doc.CaretColumn(), row.column) << name;
            EXPECT_EQ(doc.block, blockBefore) << name;
            EXPECT_EQ(doc.insertMode, insert) << name;
            EXPECT_TRUE(doc.undo.empty()) << name;
        }
        // The block is inserted in overwrite mode too.
        EXPECT_EQ(pasted[0], pasted[1]) << row.name;
    }
}

} // namespace
