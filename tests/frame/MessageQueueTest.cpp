// Queued messages: shown once each, in order, and never from a nested idle pass.
#include "frame/messages/MessageQueue.h"

#include "common/ProgramName.h"
#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

namespace {

// Runs a nested idle pass inside every box, as a modal loop would.
class NestingPresenter : public RecordingPresenter {
public:
    int MessageBox(const MessageBoxRequest& request) override
    {
        int answer = RecordingPresenter::MessageBox(request);
        ShowQueuedMessages();
        return answer;
    }
};

} // namespace

TEST(MessageQueueTest, ThreeMessagesAppearOneAfterTheOtherInOrder)
{
    SetCurrentProgramName("ZENTA");
    NestingPresenter presenter;
    ScopedPresenter scope(&presenter);
    MessageQueue().clear();
    QueueMessage("first", "Error", 102, 1);
    QueueMessage("second", "Information", 103, 2);
    QueueMessage("third", "Error", 104, 3);
    EXPECT_EQ(MessageQueue().size(), 3u);
    ShowQueuedMessages();
    EXPECT_EQ(presenter.Lines(), (std::vector<std::string>{"[ZENTA]  Error: first", "[ZENTA]  Information: second",
                                                          "[ZENTA]  Error: third"}));
    EXPECT_EQ(presenter.Boxes()[1].helpId, 2u);
    EXPECT_EQ(presenter.Boxes()[1].style, MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(MessageQueue().empty());
    ShowQueuedMessages();
    EXPECT_EQ(presenter.Boxes().size(), 3u);
}
