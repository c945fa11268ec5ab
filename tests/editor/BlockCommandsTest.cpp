// Block commands at their edges: the second keys of copy and move in a real window, pastes in
// insert and overwrite mode undone, and the line capacity refusing lines.
#include "tests/editor/EditorWindowFixture.h"
#include "common/Message.h"
#include "editor/BlockBuffer.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/LineCapacity.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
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
        out.emplace_back(doc.lines[i].text.view());
    return out;
}

class BlockWindowTest : public EditorWindowFixture {
protected:
    BlockWindowTest() : EditorWindowFixture("zenta-block-commands") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        CrLfAtEOF = 0;
    }

    EditorWindow* Open(const std::string& bytes, const std::string& name = "блоки.txt")
    {
        const auto file = dir / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return OpenPane(FromQ(QString::fromStdString(file.string())));
    }

    // A key through the window system, as the keyboard gives it.
    static void Press(EditorWindow* pane, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWindow* window = pane->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        QTest::sendKeyEvent(QTest::Press, window, key, QString(), modifiers);
        QTest::sendKeyEvent(QTest::Release, window, key, QString(), modifiers);
    }
};

// The program's messages reach the presenter, as they do once the program runs, for one test.
class ProgramMessages {
public:
    ProgramMessages() : kept_(GetMessageHandler()) { SetMessageHandler(&MessageService); }
    ~ProgramMessages() { SetMessageHandler(kept_); }

private:
    MessageHandler kept_;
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
    EXPECT_TRUE(pane->doc.View().InsertMode());

    // The first line marked, the caret on the third: the copy goes before it.
    pane->Perform([&] {
        pane->doc.CmMarkLines();
        pane->doc.EndBlockExtension();
        pane->doc.GotoLine(2);
    });
    Press(pane, Qt::Key_Insert, copyKeys);
    EXPECT_EQ(Texts(pane->doc), (std::vector<std::string>{Cp("один"), Cp("два"), Cp("один"), Cp("три")}));
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockLines);
    EXPECT_EQ(pane->doc.View().Block().BlockLine1, 2u);
    // Alt+Ctrl+Ins is no Ctrl+Ins: the clipboard was not written.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8("один")));

    // The copied line moves up before the second line; the caret goes to it.
    pane->Perform([&] { pane->doc.GotoLine(1); });
    Press(pane, Qt::Key_Insert, moveKeys);
    EXPECT_EQ(Texts(pane->doc), (std::vector<std::string>{Cp("один"), Cp("один"), Cp("два"), Cp("три")}));
    EXPECT_EQ(pane->doc.CaretLine(), 1u);
    EXPECT_EQ(pane->doc.View().Block().BlockLine1, 1u);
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
    // What the overwrite record keeps of each line under the pasted range.
    std::vector<const char*> kept;
};

TEST(PasteUndo, EveryBlockKindPastedInEitherModeIsUndoneToTheTextCaretAndBlockBefore)
{
    const std::vector<const char*> before = {"абвгде", "жзий", "kl"};
    const PasteRow rows[] = {
        {"lines", BlockLines, {"X1", "Х2"}, 1, 2, {"X1", "Х2"}},
        {"column", BlockColumn, {"XY", "ЖЩ"}, 0, 2, {"вг", "ий"}},
        // The short line was filled up to the column, and its blanks leave with the paste. The
        // line past the text's end was appended for the paste and leaves with it too.
        {"column past line ends", BlockColumn, {"XY", "ZW", "UV"}, 1, 3, {"й", ""}},
        {"stream, one line", BlockStream, {"XY"}, 0, 3, {"гд"}},
        {"stream, two lines mid-line", BlockStream, {"XY", "ZW"}, 0, 3, {"гд", "жз"}},
        {"stream, three lines at a line start", BlockStream, {"XY", "середина", "ZW"}, 1, 0, {"жз", "kl"}},
        {"stream ending at a line start, mid-line", BlockStream, {"XY", ""}, 0, 3, {"гд", ""}},
        {"stream ending at a line start, at a line start", BlockStream, {"XY", ""}, 1, 0, {"жз", ""}},
        {"stream past the line's end", BlockStream, {"XY", "ZW"}, 1, 6, {"", "kl"}},
        {"stream ending at a line start past the line's end", BlockStream, {"XY", ""}, 1, 6, {"", ""}},
        {"stream on the last line", BlockStream, {"XY", "ZW"}, 2, 1, {"l"}},
        {"stream ending at a line start past the last line's end", BlockStream, {"XY", ""}, 2, 5, {""}},
    };
    for (const PasteRow& row : rows) {
        std::vector<std::string> pasted[2];
        for (const bool insert : {true, false}) {
            const std::string name = std::string(row.name) + (insert ? ", insert mode" : ", overwrite mode");
            EditorDocument doc;
            SetText(doc, CpLines(before), row.line, row.column);
            doc.SetInsertMode(insert);
            doc.View().SetBlock(BlockState{BlockStream, 2, 2, 0, 1});
            const BlockState blockBefore = doc.View().Block();
            BlockBuffer buffer;
            buffer.kind = row.kind;
            buffer.lines = CpLines(row.block);
            ASSERT_EQ(doc.PasteBlock(buffer), EditorDocument::PasteResult::Pasted) << name;
            pasted[insert ? 0 : 1] = Texts(doc);
            EXPECT_EQ(doc.View().Block().BlockStat, row.kind) << name;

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
            EXPECT_EQ(Texts(doc), CpLines(before)) << name;
            EXPECT_EQ(doc.CaretLine(), row.line) << name;
            EXPECT_EQ(doc.CaretColumn(), row.column) << name;
            EXPECT_EQ(doc.View().Block(), blockBefore) << name;
            EXPECT_EQ(doc.View().InsertMode(), insert) << name;
            EXPECT_TRUE(doc.undo.empty()) << name;
        }
        // The block is inserted in overwrite mode too.
        EXPECT_EQ(pasted[0], pasted[1]) << row.name;
    }
}

// ---- The line capacity ------------------------------------------------------------------------

// A small line limit for one test.
class SmallCapacity {
public:
    explicit SmallCapacity(uint32_t lines) { SetEditorLineCapacityForTests(lines); }
    ~SmallCapacity() { SetEditorLineCapacityForTests(0); }
};

class CapacityHost : public EditorHost {
public:
    void Status(const std::string& text) override { status = text; }
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    std::string TextFileName() const override { return Cp("/home/оператор/текст.c"); }
    bool SetClipboard(const std::string& text, const std::string& privateForm, bool) override
    {
        clipText = text;
        clipForm = privateForm;
        return true;
    }
    bool GetClipboard(std::string& text, std::string& privateForm) override
    {
        text = clipText;
        privateForm = clipForm;
        return !clipText.empty();
    }
    std::string status, clipText, clipForm;
    std::vector<std::string> messages;
};

std::string TooMany(uint32_t count)
{
    return "Number of lines (" + std::to_string(count) + ") in the file '" + Cp("/home/оператор/текст.c") +
           "' exceeds editor's capacity";
}

TEST(LineCapacity, AFullTextRefusesLinesWithTheMessageAndKeepsWhatWentIn)
{
    const std::vector<std::string> before = CpLines({"первая", "вторая", "третья", "четвёртая"});
    struct Row {
        const char* name;
        uint32_t capacity;
        uint32_t kind; // 0: Enter
        std::vector<const char*> block;
        uint32_t line, column;
        std::vector<const char*> after;
    };
    const Row rows[] = {
        {"Enter mid-line", 4, 0, {}, 1, 3, {"первая", "вторая", "третья", "четвёртая"}},
        {"Enter at a line end", 4, 0, {}, 3, 9, {"первая", "вторая", "третья", "четвёртая"}},
        {"lines block", 6, BlockLines, {"A", "B", "C"}, 1, 0, {"первая", "A", "B", "вторая", "третья", "четвёртая"}},
        // The part of the caret's line after the caret joins the last pasted line.
        {"stream block mid-line", 5, BlockStream, {"X", "Y", "Z"}, 2, 2, {"первая", "вторая", "трX", "Yетья", "четвёртая"}},
        {"stream block past the line's end", 5, BlockStream, {"X", "Y", "Z"}, 0, 8,
         {"первая  X", "Y", "вторая", "третья", "четвёртая"}},
        {"column block past the text's end", 5, BlockColumn, {"X", "Y", "Z"}, 3, 1,
         {"первая", "вторая", "третья", "чXетвёртая", " Y"}},
    };
    for (const Row& row : rows) {
        SmallCapacity capacity(row.capacity);
        CapacityHost host;
        EditorDocument doc(&host);
        SetText(doc, before, row.line, row.column);
        doc.View().SetBlock(BlockState{BlockStream, 0, 0, 1, 3});
        const BlockState blockBefore = doc.View().Block();
        if (row.kind == 0) {
            doc.CmNewLine();
        } else {
            BlockBuffer buffer;
            buffer.kind = row.kind;
            buffer.lines = CpLines(row.block);
            EXPECT_EQ(doc.PasteBlock(buffer), EditorDocument::PasteResult::Cut) << row.name;
        }
        EXPECT_EQ(host.messages, std::vector<std::string>{TooMany(doc.LineCount())}) << row.name;
        EXPECT_EQ(Texts(doc), CpLines(row.after)) << row.name;
        EXPECT_EQ(doc.View().Block(), blockBefore) << row.name;
        EXPECT_EQ(doc.CaretLine(), row.line) << row.name;
        EXPECT_EQ(doc.CaretColumn(), row.column) << row.name;
        // What went in is undone whole; a refused Enter left nothing to undo.
        EXPECT_EQ(doc.UndoCount(), row.kind == 0 ? 0u : 1u) << row.name;
        doc.CmUndo();
        EXPECT_EQ(Texts(doc), before) << row.name;
        EXPECT_EQ(doc.View().Block(), blockBefore) << row.name;
    }
}

TEST(LineCapacity, AppendingToAFullClipboardKeepsTheLinesThatWentIn)
{
    SmallCapacity capacity(4);
    CapacityHost host;
    EditorDocument doc(&host);
    SetText(doc, CpLines({"один", "два", "три"}), 0, 0);
    BlockBuffer earlier;
    earlier.lines = CpLines({"раньше", "ещё"});
    ASSERT_TRUE(earlier.WriteClipboard(host, true));
    doc.View().SetBlock(BlockState{BlockLines, 0, 2, 0, 0});
    doc.CmAppendToClipboard();
    EXPECT_EQ(host.messages, std::vector<std::string>{"Too many lines of text in clipboard"});
    EXPECT_EQ(host.status, "Block appended to clipboard.");
    const BlockBuffer clip = BlockBuffer::ReadClipboard(host, 8);
    EXPECT_EQ(clip.lines, CpLines({"раньше", "ещё", "один", "два"}));
    EXPECT_EQ(clip.kind, BlockLines);
}

TEST_F(BlockWindowTest, ALoadKeepsTheLinesUpToTheCapacityAndNamesTheFile)
{
    SmallCapacity capacity(3);
    ProgramMessages messages;
    EditorWindow* pane = Open("а\nб\nв\nг\nд\n", "длинный.txt");
    EXPECT_EQ(Texts(pane->doc), CpLines({"а", "б", "в"}));
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    const std::string shown = presenter.Boxes()[0].text;
    EXPECT_NE(shown.find("Number of lines (3) in the file '"), std::string::npos) << shown;
    EXPECT_NE(shown.find(pane->FullFileName()), std::string::npos) << shown;
    EXPECT_NE(shown.find("exceeds editor's capacity"), std::string::npos) << shown;

    // Enter in the full text is refused the same way, through the window.
    presenter.Clear();
    pane->setFocus();
    Press(pane, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Texts(pane->doc), CpLines({"а", "б", "в"}));
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_NE(presenter.Boxes()[0].text.find("Number of lines (3)"), std::string::npos);
}

// A block that lies past the text's end (a desktop may bring one back) goes without a record:
// the paste that replaces it is undone alone, the typing before it stays.
TEST(PasteUndo, APasteOverABlockPastTheTextsEndIsUndoneAlone)
{
    CapacityHost host;
    EditorDocument doc(&host);
    SetText(doc, {"ab", "cd"}, 0, 2);
    doc.InsertText("x");
    doc.View().SetBlock(BlockState{BlockStream, 5, 6, 0, 1});
    BlockBuffer clip;
    clip.lines = {"Y"};
    ASSERT_TRUE(clip.WriteClipboard(host, true));
    doc.CmPasteFromClipboard();
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"abxY", "cd"}));
    doc.CmUndo();
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"abx", "cd"}));
}

// ---- The line length ---------------------------------------------------------------------------

std::string LineTooLong()
{
    return "Line length exceeds editor capacity";
}

// A paste that a line cannot hold: the lines that can take it do, the others stay as they were;
// the message comes once for the paste. When nothing went in, the paste leaves no trace: the
// text, the block, the caret and the undo list are as before.
TEST(PasteLineLength, LinesThatCannotHoldTheirPartKeepTheirTextAndThePasteSaysSoOnce)
{
    const std::string longLine(MaxLineLength - 1, 'L');
    struct Row {
        const char* name;
        bool insert;
        bool persistent;                  // PersistentBlocks: the block stays, else the paste replaces it
        uint32_t kind;
        std::vector<std::string> block;
        std::vector<std::string> before;
        uint32_t line, column;
        std::vector<std::string> after;   // empty: nothing went in
    };
    const std::string x32700(32700, 'x');
    const Row rows[] = {
        {"stream at a line's end", true, true, BlockStream, {x32700}, {"abc", "def"}, 0, 3, {}},
        {"stream mid-line", true, true, BlockStream, {x32700}, {"abcdef", "ghi"}, 0, 2, {}},
        {"stream, overwrite mode", false, true, BlockStream, {x32700}, {"abcdef"}, 0, 2, {}},
        {"stream replacing the block", true, false, BlockStream, {x32700}, {"abcdef", "ghi"}, 0, 2, {}},
        {"column, every line full", true, true, BlockColumn, {"XY", "ZW"}, {longLine, longLine}, 0, 10, {}},
        {"column, one line full", true, true, BlockColumn, {"XY", "ZW", "UV"}, {"abc", longLine, "d"}, 0, 1,
         {"aXYbc", longLine, "dUV"}},
        {"column, one line full, overwrite mode", false, true, BlockColumn, {"XY", "ZW"}, {longLine, "abc"}, 0, 1,
         {longLine, "aZWbc"}},
        {"stream whose first line cannot go in", true, true, BlockStream, {x32700, "tail"}, {"abcdef", "ghi"}, 0, 2,
         {"ab", "tailcdef", "ghi"}},
    };
    for (const Row& row : rows) {
        PersistentBlocks = row.persistent;
        CapacityHost host;
        EditorDocument doc(&host);
        SetText(doc, row.before, row.line, row.column);
        doc.SetInsertMode(row.insert);
        // A block of the last line, which a paste without persistent blocks replaces.
        const uint32_t last = static_cast<uint32_t>(row.before.size()) - 1;
        doc.View().SetBlock(BlockState{BlockStream, last, last, 0, 1});
        const BlockState blockBefore = doc.View().Block();
        const std::vector<std::string> textBefore = Texts(doc);
        BlockBuffer clip;
        clip.kind = row.kind;
        clip.lines = row.block;
        ASSERT_TRUE(clip.WriteClipboard(host, true)) << row.name;
        host.status.clear();
        doc.CmPasteFromClipboard();
        EXPECT_EQ(host.messages, std::vector<std::string>{LineTooLong()}) << row.name;
        if (row.after.empty()) {
            EXPECT_EQ(Texts(doc), textBefore) << row.name;
            EXPECT_EQ(doc.View().Block(), blockBefore) << row.name;
            EXPECT_EQ(doc.CaretLine(), row.line) << row.name;
            EXPECT_EQ(doc.CaretColumn(), row.column) << row.name;
            EXPECT_EQ(doc.UndoCount(), 0u) << row.name;
            EXPECT_FALSE(doc.IsModified()) << row.name;
            EXPECT_EQ(host.status, "") << row.name;
            continue;
        }
        EXPECT_EQ(Texts(doc), row.after) << row.name;
        EXPECT_EQ(host.status, "Block pasted from clipboard.") << row.name;
        // Undo gives back the text as it was: the lines the paste passed over keep every character.
        doc.CmUndo();
        EXPECT_EQ(Texts(doc), textBefore) << row.name;
        EXPECT_EQ(doc.View().Block(), blockBefore) << row.name;
    }
    PersistentBlocks = 0;
}

TEST(PasteLineLength, CopyingOrMovingABlockNoLineCanTakeChangesNothing)
{
    const std::string longLine(MaxLineLength - 1, 'L');
    for (const bool move : {false, true}) {
        const char* name = move ? "move" : "copy";
        CapacityHost host;
        EditorDocument doc(&host);
        SetText(doc, {"abcdef", longLine}, 1, 5);
        doc.View().SetBlock(BlockState{BlockStream, 0, 0, 1, 4});
        const BlockState blockBefore = doc.View().Block();
        if (move)
            doc.CmMoveBlock();
        else
            doc.CmCopyBlock();
        EXPECT_EQ(host.messages, std::vector<std::string>{LineTooLong()}) << name;
        EXPECT_EQ(Texts(doc), (std::vector<std::string>{"abcdef", longLine})) << name;
        EXPECT_EQ(doc.View().Block(), blockBefore) << name;
        EXPECT_EQ(doc.CaretLine(), 1u) << name;
        EXPECT_EQ(doc.CaretColumn(), 5u) << name;
        EXPECT_EQ(doc.UndoCount(), 0u) << name;
        EXPECT_EQ(host.status, "") << name;
    }
}

// Through the window and the system clipboard: 32,700 characters at the end of a line.
TEST_F(BlockWindowTest, APasteTooLongForTheLineIsRefusedWithTheMessageOnce)
{
    ProgramMessages messages;
    EditorWindow* pane = Open("строка\nвторая\n");
    pane->Perform([&] { pane->doc.GotoLineEnd(); });
    QGuiApplication::clipboard()->setText(QString(32700, QLatin1Char('x')));
    EditorStatus("");
    pane->setFocus();
    Press(pane, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texts(pane->doc), CpLines({"строка", "вторая"}));
    EXPECT_EQ(pane->doc.CaretColumn(), 6u);
    EXPECT_EQ(pane->doc.View().Block().BlockStat, BlockNone);
    EXPECT_FALSE(pane->IsModified());
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].text, LineTooLong());
    EXPECT_STRNE(Neighbour::EditorStatusText, "Block pasted from clipboard.");
}

} // namespace
