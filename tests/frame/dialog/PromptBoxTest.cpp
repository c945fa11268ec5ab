/*
 * Exercises the prompt dialog in two ways: directly, by building a PromptBox and calling accept or
 * reject on it, and through PromptString and PromptValue, which run it modally. For a modal run
 * the test first queues a callback with WhenModal; the callback finds the open box on the dialog
 * stack, edits it and closes it, and only then does the call return. History entries and help
 * requests live outside the dialog, so the fixture clears them before each test.
 */
#include "frame/dialog/PromptBox.h"

#include "DialogTestSupport.h"
#include "frame/InputHistory.h"
#include "frame/dialog/HComboBox.h"
#include "platform/RecordingPresenter.h"
#include "platform/help/HelpService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t kHistory = 0x4321;

// Looks only at the newest dialog on the stack, and gives null when the stack is empty or when
// that dialog is not a PromptBox.
PromptBox* OpenPrompt()
{
    return ActiveDialogs().empty() ? nullptr : dynamic_cast<PromptBox*>(ActiveDialogs().back());
}

class PromptBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        TheInputHistory().Clear();
        ClearHelpRequests();
    }
    void TearDown() override { TheInputHistory().Clear(); }
    MessageRecorder messages_;
    RecordingPresenter presenter_;
    // Must stay below presenter_, whose address it takes: members are destroyed in reverse order,
    // so the scope ends while the presenter still exists.
    ScopedPresenter scope_{&presenter_};
};

TEST_F(PromptBoxTest, EmptyHistoryShowsTheInitialTextOrNothing)
{
    // The cast gives both elements the type const char*; with a bare nullptr the list's type could
    // not be deduced.
    for (const char* initial : {"start", static_cast<const char*>(nullptr)}) {
        char out[kPromptBufferSize] = "";
        PromptBox box(out, "Title", "Prompt:", kHistory, initial);
        box.show();
        EXPECT_EQ(box.List()->count(), 0);
        EXPECT_EQ(box.Combo()->Combo()->currentText().toStdString(), initial ? initial : "");
        EXPECT_EQ(box.windowTitle().toStdString(), "Title");
        EXPECT_EQ(Control<QGroupBox>(&box, PromptBox::IdPrompt)->title().toStdString(), "Prompt:");
        EXPECT_EQ(box.helpContext, kHistory);
        box.reject();
    }
}

TEST_F(PromptBoxTest, ListLinesFillTheEditFieldAndADoubleClickAccepts)
{
    TheInputHistory().Add(new HistoryItem("first"), kHistory);
    TheInputHistory().Add(new HistoryItem("second"), kHistory);
    char out[kPromptBufferSize] = "";
    WhenModal([] {
        PromptBox* box = OpenPrompt();
        ASSERT_NE(box, nullptr);
        QListWidget* list = box->List();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        // The entry added last is row 0, so the box opens with "second" and "first" is row 1.
        EXPECT_EQ(box->Combo()->Combo()->currentText().toStdString(), "second");
        list->setCurrentRow(1);
        EXPECT_EQ(box->Combo()->Combo()->currentText().toStdString(), "first");
        // This signal is what accepts the box and lets the modal PromptString call below return
        // true.
        emit list->itemDoubleClicked(list->item(1));
    });
    ASSERT_TRUE(PromptString(out, "Title|Titel", "Prompt", kHistory, nullptr));
    EXPECT_STREQ(out, "first");
    // Accepting "first" moves it ahead of "second" instead of adding a third entry, so the count
    // stays at 2.
    EXPECT_STREQ(TheInputHistory().GetText(kHistory, 0), "first");
    EXPECT_EQ(TheInputHistory().Count(kHistory), 2u);
}

TEST_F(PromptBoxTest, EmptyTextIsRefusedAndF1OpensTheHistoryTopic)
{
    // Starts non-empty, so that finding "" after the refusal proves the buffer was cleared and not
    // merely left alone.
    char out[kPromptBufferSize] = "x";
    PromptBox box(out, "T", "P", kHistory, nullptr);
    box.show();
    SendKey(&box, Qt::Key_F1);
    ASSERT_EQ(HelpRequests().size(), 1u);
    EXPECT_EQ(HelpRequests()[0].context, kHistory);
    box.accept();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(messages_.Ids(), std::vector<uint32_t>{5119});
    EXPECT_STREQ(out, "");
    box.Combo()->Combo()->setEditText("ok");
    Control<QPushButton>(&box, 1)->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_STREQ(out, "ok");
}

// A history field takes what was typed: completing "WF" to an older "WF2" would act on a text
// the operator never entered.
TEST_F(PromptBoxTest, TypedTextIsNotCompletedFromTheHistory)
{
    for (const char* t : {"WF2", "P1=0x44"})
        TheInputHistory().Add(new HistoryItem(t), kHistory);
    // Each text could be completed from an entry: "WF" from "WF2", "P" from "P1=0x44", and "p1"
    // from the same entry if case were ignored.
    for (const char* typed : {"WF", "P", "p1"}) {
        char out[kPromptBufferSize] = "";
        WhenModal([typed] {
            PromptBox* box = OpenPrompt();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(WaitActive(box));
            QLineEdit* edit = box->Combo()->Combo()->lineEdit();
            edit->setFocus();
            edit->clear();
            // Real key presses are needed here: Qt's completer reacts to typing and not to text
            // set by code.
            QTest::keyClicks(edit, typed);
            EXPECT_EQ(edit->text().toStdString(), typed);
            Control<QPushButton>(box, 1)->click();
        });
        ASSERT_TRUE(PromptString(out, "Add watch", "Expression:", kHistory, nullptr));
        EXPECT_STREQ(out, typed);
    }
}

TEST_F(PromptBoxTest, AnsweredTextIsLongerThanTheBufferIsCut)
{
    char out[kPromptBufferSize];
    PromptBox box(out, "T", "P", kHistory, nullptr);
    box.show();
    // Raises the field's own limit so that all 400 characters reach accept; the cut to 255 must
    // then come from the copy into out.
    box.Combo()->Combo()->lineEdit()->setMaxLength(1000);
    box.Combo()->Combo()->setEditText(QString(400, 'z'));
    box.accept();
    EXPECT_EQ(std::string(out), std::string(255, 'z'));
}

TEST_F(PromptBoxTest, PromptValueAsksAgainUntilTheTextEvaluates)
{
    uint32_t value = 0;
    const uint8_t space = 0;
    WhenModal([] {
        PromptBox* first = OpenPrompt();
        ASSERT_NE(first, nullptr);
        first->Combo()->Combo()->setEditText("bad");
        // Queued before the first box is accepted, so that it acts on the second box, which
        // PromptValue opens once "bad" has failed to evaluate.
        WhenModal([] {
            PromptBox* again = OpenPrompt();
            ASSERT_NE(again, nullptr);
            // The rejected text is in the history and shown again.
            EXPECT_EQ(again->Combo()->Combo()->currentText().toStdString(), "bad");
            again->Combo()->Combo()->setEditText("0x20");
            again->accept();
        });
        first->accept();
    });
    ASSERT_TRUE(PromptValue("Value", "Address:", &value, &space, 0, kHistory));
    EXPECT_EQ(value, 0x20u);
    EXPECT_EQ(messages_.Ids(), std::vector<uint32_t>{5089});
    EXPECT_STREQ(TheInputHistory().GetText(kHistory, 0), "0x20");
    EXPECT_STREQ(TheInputHistory().GetText(kHistory, 1), "bad");

    char text[kPromptBufferSize] = "";
    WhenModal([] {
        OpenPrompt()->Combo()->Combo()->setEditText("any text");
        OpenPrompt()->accept();
    });
    // With kPromptTextResult the result is the text itself, so "any text" passes without being
    // evaluated, and null is given for the space argument.
    ASSERT_TRUE(PromptValue("Value", "Text:", text, nullptr, kPromptTextResult, kHistory));
    EXPECT_STREQ(text, "any text");

    // Rejecting the box ends the asking at once, and the caller gets false instead of another
    // prompt.
    WhenModal([] { OpenPrompt()->reject(); });
    EXPECT_FALSE(PromptValue("Value", "Address:", &value, &space, 0, kHistory));
}

} // namespace
