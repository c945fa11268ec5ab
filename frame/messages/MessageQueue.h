// Queued messages: boxes that wait until the main window is visible, shown in order at idle time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

struct QMessage {
    std::string text;
    uint32_t kind = 102;
    std::string title;
    uint32_t helpId = 0;
};

std::deque<QMessage>& MessageQueue();
bool QueueMessage(const char* text, const char* title, uint32_t kind, uint32_t helpId);
// An ErrorBox for the message, run modally; its result.
int ShowQueuedMessage(const QMessage& message);
// Shows the waiting messages one after the other, oldest first. A nested idle pass while one
// of them is open shows nothing, so the order holds and no box stacks on another.
void ShowQueuedMessages();
