// The replace dialog and the prompt at each hit through the real Qt presenter.
#include "editor/DlgReplace.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/dialog/ControlIds.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/QtPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Runs the replace command of a real editor window and presses the buttons of its dialogs from
// code. The fixture writes a small file and loads it into a pane inside an MDI area. Each test
// queues one handler per expected dialog and then calls Find, which shows the dialogs before it
// returns. Handlers copy what a dialog shows into locals of the test, and the checks compare
// these, the search options and the document's lines. The options are globals, so they are reset
// before and after each test.
class ReplaceDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        // The registered kind outlives a test, so it is added just when a lookup finds none.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        file = std::filesystem::temp_directory_path() / ("zenta-replace-" + std::to_string(getpid()) + ".txt");
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
    }
    void TearDown() override
    {
        // The area goes first and takes its windows with it, while the presenter, a member of the
        // fixture, is still installed.
        area.reset();
        std::filesystem::remove(file);
        ResetEditorOptions();
    }
    EditorWindow* Open(const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before LoadFile reads them.
        std::ofstream(file, std::ios::binary) << bytes;
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        // The area becomes the owner of the frame, which is why nothing here deletes it.
        area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        pane->LoadFile(true, file.string());
        return pane;
    }
    // Returns the bytes as the document holds them, in code page 1251. Expected Cyrillic is
    // therefore written as escapes: "\xEA\xEE\xF2" is "кот".
    std::vector<std::string> Lines(EditorWindow* pane)
    {
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < pane->doc.LineCount(); ++i)
            lines.emplace_back(pane->doc.lines[i].text.view());
        return lines;
    }

    std::filesystem::path file;
    std::unique_ptr<QMdiArea> area;
    QtPresenter real;
    // Declared after the presenter it points to, so it is destroyed before it.
    ScopedPresenter shown{&real};
};

TEST_F(ReplaceDialogTest, ChangeAllAsksAtEachHitAndTheAnswersDecide)
{
    EditorWindow* pane = Open("кот кот\nпёс\nкот\nкот\n");
    // Set beforehand to show that Find clears the flag before the dialog opens; Change All sets it
    // again.
    pane->replaceAll = true;
    // "Prop&mt at replace" decides whether the run asks.
    SrcPromptReplace = 0;
    std::string caption, okText, question;
    // Each flag starts as the opposite of what is expected below, so a handler that never ran
    // fails the checks.
    bool replaceAllAtStart = true, skipEnabled = true, promptBefore = true, clearOfTheLine = false;
    AnswerModals({
        [&](SDialog* d) {
            caption = d->windowTitle().toStdString();
            okText = qobject_cast<QAbstractButton*>(d->Item(1))->text().toStdString();
            replaceAllAtStart = pane->replaceAll;
            promptBefore = qobject_cast<QAbstractButton*>(d->Item(DlgReplace::IdPrompt))->isChecked();
            SetText(d, DlgReplace::IdText, "кот");
            SetText(d, DlgReplace::IdReplacement, "кошка");
            // The box opens unchecked because the option is 0. This click turns it on, which
            // brings up the three prompts that follow and leaves the option at 1.
            Click(d, DlgReplace::IdPrompt);
            Click(d, DlgReplace::IdChangeAll);
        },
        [&](SDialog* d) {
            auto* label = qobject_cast<QLabel*>(d->Item(DlgPromptReplace::IdText));
            // A failed assertion leaves just this handler, not the test.
            ASSERT_NE(label, nullptr) << d->windowTitle().toStdString();
            question = label->text().toStdString();
            skipEnabled = d->Item(DlgPromptReplace::IdSkipFile)->isEnabled();
            // The box leaves the caret's line in sight.
            const int caretY = pane->viewport()->mapToGlobal(QPoint(0, pane->grid.CellY(pane->doc.View().CaretY()))).y();
            const QRect box = d->frameGeometry();
            // Both sides are in screen coordinates. The box must end above the top of the caret's
            // line or begin below its bottom.
            clearOfTheLine = box.bottom() < caretY || box.top() > caretY + static_cast<int>(pane->grid.charHeight);
            Click(d, DlgPromptReplace::IdYes);
        },
        [&](SDialog* d) { Click(d, DlgPromptReplace::IdNo); },
        [&](SDialog* d) { Click(d, DlgPromptReplace::IdYes); },
    });
    pane->Find(21460);
    EXPECT_EQ(caption, "Replace text");
    EXPECT_EQ(okText, "Search");
    EXPECT_FALSE(replaceAllAtStart);
    EXPECT_FALSE(promptBefore);
    EXPECT_EQ(question, "Replace this occurence of\n'кот'\nwith\n'кошка'?");
    EXPECT_FALSE(skipEnabled);
    EXPECT_TRUE(clearOfTheLine);
    EXPECT_EQ(SrcPromptReplace, 1);
    EXPECT_TRUE(pane->replaceAll);
    // Only the first hit of a line counts; "No" passes over a line.
    EXPECT_EQ(Lines(pane), (std::vector<std::string>{"\xEA\xEE\xF8\xEA\xE0 \xEA\xEE\xF2", "\xEF\xB8\xF1",
                                                     "\xEA\xEE\xF2", "\xEA\xEE\xF8\xEA\xE0"}));
    EXPECT_EQ(pane->doc.CaretLine(), 3u);
    // One undo takes back the whole run.
    pane->Find(21799);
    EXPECT_EQ(Lines(pane), (std::vector<std::string>{"\xEA\xEE\xF2 \xEA\xEE\xF2", "\xEF\xB8\xF1", "\xEA\xEE\xF2",
                                                     "\xEA\xEE\xF2"}));
}

TEST_F(ReplaceDialogTest, NonStopEndsARunStartedWithoutChangeAllAfterItsReplacement)
{
    EditorWindow* pane = Open("a1\na2\na3\n");
    SrcPromptReplace = 1;
    AnswerModals({
        [&](SDialog* d) {
            SetText(d, DlgReplace::IdText, "a");
            // An empty replacement deletes the hit: "a1" becomes "1".
            SetText(d, DlgReplace::IdReplacement, "");
            Click(d, DlgReplace::IdEntire);
            Click(d, 1);
        },
        [&](SDialog* d) { Click(d, DlgPromptReplace::IdNonStop); },
    });
    pane->Find(21460);
    EXPECT_TRUE(pane->replaceAll);
    EXPECT_EQ(Lines(pane), (std::vector<std::string>{"1", "a2", "a3"}));
    // The next replace with the flag set goes through every line without asking.
    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgReplace::IdText, "a");
        // The option is still 1, so this click turns prompting off, and one queued answer is
        // enough for the whole run.
        Click(d, DlgReplace::IdPrompt);
        Click(d, DlgReplace::IdChangeAll);
    }});
    pane->Find(21460);
    EXPECT_EQ(Lines(pane), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ReplaceDialogTest, TheSearchAndReplaceBoxesOpenWithTheirNewestHistoryTexts)
{
    EditorWindow* pane = Open("кот\nпёс кот\n");
    SrcPromptReplace = 0;
    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgSearch::IdText, "кот");
        Click(d, 1);
    }});
    pane->Find(21459);
    // The search dialog opens with the text just searched for: Enter searches for it again.
    QString shown;
    AnswerModals({[&](SDialog* d) {
        shown = qobject_cast<QComboBox*>(d->Item(DlgSearch::IdText))->currentText();
        Click(d, IDCANCEL);
    }});
    pane->Find(21459);
    EXPECT_EQ(shown, QString::fromUtf8("кот"));

    AnswerModals({[&](SDialog* d) {
        SetText(d, DlgReplace::IdText, "пёс");
        SetText(d, DlgReplace::IdReplacement, "кошка");
        Click(d, IDCANCEL);
    }});
    pane->Find(21460);
    // Cancelled, the texts went nowhere; confirmed, they open the next dialog.
    QString text, replacement;
    // Overwrites both locals at each call, so the checks see the texts of the dialog opened last.
    auto read = [&](SDialog* d) {
        text = qobject_cast<QComboBox*>(d->Item(DlgReplace::IdText))->currentText();
        replacement = qobject_cast<QComboBox*>(d->Item(DlgReplace::IdReplacement))->currentText();
    };
    AnswerModals({[&](SDialog* d) {
        read(d);
        SetText(d, DlgReplace::IdText, "пёс");
        SetText(d, DlgReplace::IdReplacement, "кошка");
        Click(d, 1);
    }});
    pane->Find(21460);
    // The text comes from the search dialog's run, so the two dialogs share their search history.
    EXPECT_EQ(text, QString::fromUtf8("кот"));
    EXPECT_EQ(Lines(pane)[1], "\xEA\xEE\xF8\xEA\xE0 \xEA\xEE\xF2");
    AnswerModals({[&](SDialog* d) {
        read(d);
        Click(d, IDCANCEL);
    }});
    pane->Find(21460);
    EXPECT_EQ(text, QString::fromUtf8("пёс"));
    EXPECT_EQ(replacement, QString::fromUtf8("кошка"));
}

} // namespace
