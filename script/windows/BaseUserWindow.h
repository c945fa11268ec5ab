// BaseUserWindow: the base of the windows that scripts open (user and stream windows): their
// event queue and its delivery to the script that waits on the window.
#pragma once

#include "frame/PWindow.h"
#include "script/CommandFile.h"
#include "script/windows/WindowEvents.h"

enum : uint32_t { StreamWindowKind = 19, UserWindowKind = 20 };

// The wait predicates of the window built-ins: none of them ever answers true, since only the
// window's own event delivery resumes the script. Their addresses tell the waits apart.
bool WindowEventWait(CommandFile* script);
bool StreamCharWait(CommandFile* script);
bool StreamHexWait(CommandFile* script);
bool StreamStringWait(CommandFile* script);

class BaseUserWindow : public PWindow {
public:
    explicit BaseUserWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    uint32_t Handle();
    void AddEvent(uint8_t type, uint16_t int1 = 0, uint16_t int2 = 0, uint16_t int3 = 0, uint16_t int4 = 0);
    // The event last handed to a script.
    const WindowEvent& CurrentEvent() const { return current_; }
    size_t QueuedEvents() const { return queue_.Size(); }

    // Hands the newest queued event to the first script waiting on the window with a wait the
    // window answers, runs it at once, and repeats until the queue is empty; with no such script
    // the queue is dropped. A run may close the window, so each round finds it again by its
    // handle, and nothing touches the window after the last run.
    static void DeliverEvents(uint32_t handle);

    // Delivers what waits, then the base idle action.
    bool IdleAction(long count) override;

protected:
    // Whether a script waiting on this window in this way takes its events.
    virtual bool TakesWait(WaitPredicate wait) const = 0;

private:
    WindowEventQueue queue_;
    WindowEvent current_;
};

// The script-window kind of the pane with that handle, cast; null for any other pane.
template <class W>
W* ScriptWindowOf(PWindow* pane)
{
    return dynamic_cast<W*>(pane);
}
