// The events of script windows and their queue: equal events in a row count once, and a
// script is handed the newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct WindowEvent {
    uint8_t type = 0;
    uint16_t int1 = 0, int2 = 0, int3 = 0, int4 = 0;
    bool operator==(const WindowEvent&) const = default;
};

enum : uint8_t {
    EventRepaint = 1,
    EventClick = 2,
    EventButton = 3,
    EventToolbar = 4,
    EventStreamInput = 5,
    EventClosed = 6,
};

class WindowEventQueue {
public:
    void Add(const WindowEvent& event)
    {
        if (queue_.empty() || !(queue_.back() == event))
            queue_.push_back(event);
    }
    bool Empty() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }
    size_t Size() const { return queue_.size(); }
    WindowEvent TakeNewest()
    {
        WindowEvent e = queue_.back();
        queue_.pop_back();
        return e;
    }

private:
    std::vector<WindowEvent> queue_;
};
