// The word pane beside an editor window on the offscreen platform: switching it on and off, the
// words it collects, writing one up, its painting, and its setup dialog.
#include "tests/editor/EditorWindowFixture.h"
#include "editor/DlgWordPane.h"
#include "editor/EditorOptions.h"
#include "editor/EditorRightPane.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

class WordPaneTest : public EditorWindowFixture {
protected:
    WordPaneTest() : EditorWindowFixture("zenta-word-pane") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // Qt gives a widget the focus only in the active window, so the focus checks need the area
        // activated and the events delivered first.
        area->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        // The base closes its windows first; whatever they passed to deleteLater is then destroyed
        // here instead of during the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An editor window on a file of that UTF-8 text, with its word pane on.
    EditorWindow* OpenWithPane(const std::string& text)
    {
        const std::filesystem::path file = dir / "words.c";
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the editor opens the file. An earlier words.c is overwritten.
        std::ofstream(file, std::ios::binary) << text;
        EditorWindow* editor = OpenPane(file.string());
        // The same command takes an existing pane away, so the window has to come up without one.
        editor->EvCommand(CM_RIGHTPANE, false);
        QApplication::processEvents();
        return editor;
    }

    // Puts the caret at the end of the line (counted from 0) and types the text there.
    static void TypeAtEnd(EditorWindow* editor, uint32_t line, const QString& text)
    {
        // Only the caret is moved through the document. The text goes in as key events, so the
        // editor handles it as it does a user's typing, including the refresh of the word list.
        editor->Perform([&] {
            editor->doc.GotoLine(line);
            editor->doc.GotoLineEnd();
        });
        // Character by character as a keyboard layout gives it, whatever its script.
        for (const char32_t c : text.toUcs4()) {
            // Going by code points keeps a character outside the basic plane in one key event
            // instead of splitting it into two surrogates.
            const QString one = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
            QApplication::sendEvent(editor, &release);
        }
    }

    static QPoint RowPoint(PWindow* pane, uint32_t row)
    {
        // Two pixels in from the first cell and half a character down, so the point is inside the
        // row and not on its edge. The row may lie below the last word, which is how the tests
        // click on empty space.
        return QPoint(pane->grid.CellX(0) + 2, pane->grid.CellY(row) + static_cast<int>(pane->grid.charHeight) / 2);
    }

};

TEST_F(WordPaneTest, TheCommandPutsThePaneBesideTheTextAndTakesItAway)
{
    // Starting from 0 makes the later 1 the doing of the command.
    AutoWatchPane = 0;
    EditorWindow* editor = OpenWithPane("alpha\n");
    EditorRightPane* pane = editor->RightPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Editor(), editor);
    EXPECT_EQ(pane->Frame32(), editor->Frame32());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->WindowKind(), uint32_t{WordPaneKind});
    // Side by side, the text keeping the larger share.
    EXPECT_GT(pane->PaneFrame()->x(), editor->PaneFrame()->x());
    EXPECT_GT(editor->width(), pane->width());
    EXPECT_EQ(AutoWatchPane, 1);
    // Asks the window for its focus widget: opening the pane must leave the typing in the editor.
    EXPECT_EQ(editor->window()->focusWidget(), editor);

    // A QPointer turns null when its object is destroyed, so it can show that the pane was deleted
    // and not merely detached.
    QPointer<EditorRightPane> gone = pane;
    editor->EvCommand(CM_RIGHTPANE, false);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor->RightPane(), nullptr);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(AutoWatchPane, 0);
    EXPECT_EQ(editor->Frame32()->panes.count, 1u);
}

struct CollectCase {
    const char* what;
    std::string text;   // UTF-8
    uint32_t line;      // where the fragment is typed, at the line's end
    const char* typed;  // UTF-8
    std::vector<const char*> words;
};

TEST_F(WordPaneTest, TypingAFragmentListsTheWordsThatCompleteIt)
{
    const std::string far(30, '\n');
    const CollectCase cases[] = {
        {"sorted, each once", "counter count cold count\n\n", 1, "co", {"cold", "count", "counter"}},
        {"the fragment itself is no candidate", "co cot\n\n", 1, "co", {"cot"}},
        {"no fragment before a blank", "count\n\n", 1, "co ", {}},
        {"words past the scan range stay out", "colour\n" + far + "cold\n\n", 32, "co", {"cold"}},
        {"Cyrillic words", "счетчик счет сумма\n\n", 1, "сч", {"счет", "счетчик"}},
        {"case counts", "Count count\n\n", 1, "co", {"count"}},
    };
    for (const CollectCase& c : cases) {
        EditorWindow* editor = OpenWithPane(c.text);
        TypeAtEnd(editor, c.line, QString::fromUtf8(c.typed));
        // The table is written in UTF-8 like the file, but the pane holds its words in the
        // editor's own text form, so the expected words are converted before they are compared.
        std::vector<std::string> expected;
        for (const char* w : c.words)
            expected.push_back(FromQ(QString::fromUtf8(w)));
        ASSERT_NE(editor->RightPane(), nullptr) << c.what;
        EXPECT_EQ(editor->RightPane()->Words(), expected) << c.what;
        EXPECT_EQ(editor->RightPane()->grid.CurItem, 0u) << c.what;
        // The typed fragment has changed the document; dropping the change lets the window close
        // without a question about saving. It has to close, since the next case writes the same
        // file again.
        editor->doc.ForgetChanges();
        editor->Frame32()->close();
        QApplication::processEvents();
    }
}

TEST_F(WordPaneTest, ADoubleClickWritesTheChosenWordUpAtTheCaret)
{
    EditorWindow* editor = OpenWithPane("counter count cold\n\n");
    TypeAtEnd(editor, 1, "co");
    EditorRightPane* pane = editor->RightPane();
    // The list is sorted, so row 0 is "cold", row 1 "count" and row 2 "counter"; the rows chosen
    // below rest on this order.
    ASSERT_EQ(pane->Words().size(), 3u);
    bool enabled = false;
    ASSERT_TRUE(pane->FindEnabler(CM_WRITEUPWORD, enabled));
    EXPECT_TRUE(enabled);
    // Several candidates and a pane: the choice is made there, no list is offered.
    editor->EvCommand(CM_WRITEUPWORD, false);
    // The command only moves the focus to the pane, and the fragment stays as typed until a word
    // is chosen there.
    EXPECT_EQ(pane->window()->focusWidget(), pane);
    EXPECT_EQ(editor->doc.lines[1].text, "co");

    // A double click's first press selects the word under the mouse.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(pane, 1));
    EXPECT_EQ(pane->grid.CurItem, 1u);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(pane, 1));
    EXPECT_EQ(editor->doc.lines[1].text, "count");
    // The word replaces the fragment and is not appended to it, and the caret ends up behind its 5
    // letters.
    EXPECT_EQ(editor->doc.CaretColumn(), 5u);
    EXPECT_STREQ(Neighbour::EditorStatusText, "Word completed.");
    EXPECT_EQ(editor->window()->focusWidget(), editor);

    // The toolbar's command writes the current word up as the double click does.
    TypeAtEnd(editor, 1, " co");
    pane->grid.CurItem = 2;
    pane->EvCommand(CM_WRITEUPWORD, false);
    EXPECT_EQ(editor->doc.lines[1].text, "count counter");
}

TEST_F(WordPaneTest, AnEmptyListOffersNothingToWriteUp)
{
    EditorWindow* editor = OpenWithPane("alpha\n\n");
    EditorRightPane* pane = editor->RightPane();
    ASSERT_TRUE(pane->Words().empty());
    // Starts as true, so the check below passes only if FindEnabler really writes its answer.
    bool enabled = true;
    ASSERT_TRUE(pane->FindEnabler(CM_WRITEUPWORD, enabled));
    EXPECT_FALSE(enabled);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(pane, 0));
    EXPECT_FALSE(editor->IsModified());

    // Below the last word a double click does nothing either.
    TypeAtEnd(editor, 1, "al");
    // "alpha" is the one candidate, so row 3 lies below the list.
    ASSERT_EQ(pane->Words().size(), 1u);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(pane, 3));
    EXPECT_EQ(editor->doc.lines[1].text, "al");
}

// The colour of the cells of a painted row, sampled across the pane's width.
std::set<QRgb> RowColours(PWindow* pane, uint32_t row)
{
    // Paints afresh on each call, so changes a test makes directly to the grid or the focus show
    // up in the colours.
    pane->PaintOffscreen(pane->viewport()->rect());
    const QImage image = pane->OffscreenPicture().toImage();
    std::set<QRgb> colours;
    const int y0 = pane->grid.CellY(row), y1 = y0 + static_cast<int>(pane->grid.charHeight);
    // Rows are clipped to the picture. One that lies wholly outside gives an empty set, which
    // differs from the set of plain white that an empty row gives. The mask drops the alpha byte,
    // so white compares as 0xFFFFFF.
    for (int y = y0; y < y1 && y < image.height(); ++y)
        for (int x = pane->grid.CellX(0); x < image.width() - 2; ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

TEST_F(WordPaneTest, PaintingCutsWordsAtTheLeftColumnAndMarksNoCurrentWordWithoutFocus)
{
    EditorWindow* editor = OpenWithPane("ab abcdefgh\n\n");
    TypeAtEnd(editor, 1, "a");
    EditorRightPane* pane = editor->RightPane();
    ASSERT_EQ(pane->Words(), (std::vector<std::string>{"ab", "abcdefgh"}));
    const QRgb white = 0xFFFFFF;
    // With 3 characters scrolled off to the left, "abcdefgh" is painted as "defgh", while nothing
    // remains of the 2 characters of "ab".
    pane->grid.StartHItem = 3;
    pane->grid.CurItem = 1;
    // "ab" is not longer than the left column: an empty line.
    EXPECT_EQ(RowColours(pane, 0), std::set<QRgb>{white});
    // More than one colour means that letters were drawn on the background.
    EXPECT_GT(RowColours(pane, 1).size(), 1u);
    // Without the focus the current word keeps the normal colours.
    pane->clearFocus();
    // Guards the check below, which would say nothing about an unfocused pane if the focus had
    // stayed.
    ASSERT_FALSE(pane->HasFocus());
    EXPECT_EQ(RowColours(pane, 1).count(0x000080), 0u);
}

TEST_F(WordPaneTest, DraggingTheSplitterOverThePaneSwitchesItOff)
{
    AutoWatchPane = 0;
    EditorWindow* editor = OpenWithPane("alpha\n");
    ASSERT_NE(editor->RightPane(), nullptr);
    ASSERT_EQ(AutoWatchPane, 1);
    QSplitter* splitter = editor->Frame32()->Splitter();
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // Gives the editor the whole width and the pane none, as a drag to the edge does.
    splitter->setSizes({total, 0});
    QApplication::processEvents();
    // A collapsed pane may be hidden rather than shrunk: drive the width the drag leaves.
    if (EditorRightPane* pane = editor->RightPane(); pane && pane->isVisible())
        pane->resize(1, pane->height());
    QApplication::processEvents();
    EXPECT_EQ(editor->RightPane(), nullptr);
    // Dragging the pane away counts as switching it off, so the option follows just as it does
    // after the command.
    EXPECT_EQ(AutoWatchPane, 0);
}

TEST_F(WordPaneTest, AMinimisedFrameKeepsThePane)
{
    EditorWindow* editor = OpenWithPane("alpha\n");
    EditorRightPane* pane = editor->RightPane();
    ASSERT_NE(pane, nullptr);
    // In the drag test a width of 1 switches the pane off, but there the pane keeps its height.
    // Here the height is 0 as well, as in a minimised frame, and the pane has to stay.
    pane->resize(1, 0);
    editor->Frame32()->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(editor->RightPane(), pane);
}

TEST_F(WordPaneTest, TheSetupDialogFromAWordPaneOffersNoValueFormatsAndKeepsTheOtherFlagBits)
{
    EditorWindow* editor = OpenWithPane("alpha\n");
    EditorRightPane* pane = editor->RightPane();
    // The low three bits are all set, so all three boxes start checked; the mixed pattern above
    // them would reveal a change to any bit the dialog does not own.
    PUD_Flags_Edit = 0xABCDEF07u;
    ERPAddSFRs = 1;
    std::map<uint32_t, bool> enabledAtStart, enabledAfterClear;
    // The handler is put in place before the command, because EvCommand does not return until the
    // dialog has closed. For the same reason the lambda may fill the local maps by reference.
    WhenModalOpens<DlgRightPaneSetup>([&](DlgRightPaneSetup* dialog) {
        using D = DlgRightPaneSetup;
        for (uint32_t id : {D::IdBinary, D::IdHex, D::IdDecimal, D::IdAscii, D::IdNoFunctions, D::IdEnabled,
                            D::IdLayout, D::IdBitDescriptions, D::IdAddSfrs})
            enabledAtStart[id] = dialog->Item(id)->isEnabled();
        auto* enabledBox = qobject_cast<QAbstractButton*>(dialog->Item(D::IdEnabled));
        auto* addSfrs = qobject_cast<QAbstractButton*>(dialog->Item(D::IdAddSfrs));
        ASSERT_TRUE(enabledBox && addSfrs);
        EXPECT_TRUE(enabledBox->isChecked());
        // A click, unlike a state set from code, goes the way of the user's action, so the dialog
        // gets to disable the boxes that depend on this one.
        enabledBox->click();
        addSfrs->click();
        QApplication::processEvents();
        for (uint32_t id : {D::IdLayout, D::IdBitDescriptions})
            enabledAfterClear[id] = dialog->Item(id)->isEnabled();
        dialog->CmOk();
    });
    pane->EvCommand(CM_RIGHTPANESETUP, false);
    using D = DlgRightPaneSetup;
    for (uint32_t id : {D::IdBinary, D::IdHex, D::IdDecimal, D::IdAscii, D::IdNoFunctions})
        EXPECT_FALSE(enabledAtStart[id]) << id;
    for (uint32_t id : {D::IdEnabled, D::IdLayout, D::IdBitDescriptions, D::IdAddSfrs})
        EXPECT_TRUE(enabledAtStart[id]) << id;
    EXPECT_FALSE(enabledAfterClear[D::IdLayout]);
    EXPECT_FALSE(enabledAfterClear[D::IdBitDescriptions]);
    // Bit 0 cleared; bits 1 and 2 as their boxes stood; bits 3 to 31 untouched.
    EXPECT_EQ(PUD_Flags_Edit, 0xABCDEF06u);
    EXPECT_EQ(ERPAddSFRs, 0);
}

TEST_F(WordPaneTest, CancelLeavesTheOptionsAlone)
{
    EditorWindow* editor = OpenWithPane("alpha\n");
    // Bits 0 and 2 are on. Bit 0 has to be on, since without it the layout box is disabled and a
    // click on it would change nothing.
    PUD_Flags_Edit = 0x5u;
    WhenModalOpens<DlgRightPaneSetup>([](DlgRightPaneSetup* dialog) {
        qobject_cast<QAbstractButton*>(dialog->Item(DlgRightPaneSetup::IdLayout))->click();
        // The box now differs from the option, so the unchanged value below shows that Cancel does
        // not write the boxes back.
        dialog->CmCancel();
    });
    editor->RightPane()->EvCommand(CM_RIGHTPANESETUP, false);
    EXPECT_EQ(PUD_Flags_Edit, 0x5u);
}

} // namespace
