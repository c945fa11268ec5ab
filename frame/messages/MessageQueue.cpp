// The queue of messages whose boxes wait for the idle pass.
#include "frame/messages/MessageQueue.h"

#include "frame/messages/DoMessage.h"
#include "frame/messages/ErrorBox.h"

std::deque<QMessage>& MessageQueue()
{
    static std::deque<QMessage> queue;
    return queue;
}

bool QueueMessage(const char* text, const char* title, uint32_t kind, uint32_t helpId)
{
    MessageQueue().push_back(QMessage{text ? text : "", kind, title ? title : "", helpId});
    return true;
}

int ShowQueuedMessage(const QMessage& message)
{
    // Queued before a closing signal came: shown to nobody, and said where nobody waits.
    if (MessagesWithoutBoxes()) {
        SayWithoutBox(message.text, message.title);
        return 1;
    }
    return RunErrorBox(message.text, message.title, message.kind, message.helpId);
}

void ShowQueuedMessages()
{
    // A modal box runs its own loop, and the idle pass runs inside it.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    while (!MessageQueue().empty()) {
        QMessage message = std::move(MessageQueue().front());
        MessageQueue().pop_front();
        ShowQueuedMessage(message);
    }
    showing = false;
}
