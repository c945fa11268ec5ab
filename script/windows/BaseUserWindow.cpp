// BaseUserWindow: the event queue of script windows and its delivery.
#include "script/windows/BaseUserWindow.h"

#include "frame/main/UtilityOps.h"

#include <QPointer>

// Queues the events of script windows and hands them to the scripts that wait on them. AddEvent
// only stores an event; the idle action calls DeliverEvents, which pairs it with a waiting script
// and runs that script. The script may close the window, so the window is looked up anew after a
// run.
bool WindowEventWait(CommandFile*)
{
    return false;
}
bool StreamCharWait(CommandFile*)
{
    return false;
}
bool StreamHexWait(CommandFile*)
{
    return false;
}
bool StreamStringWait(CommandFile*)
{
    return false;
}

BaseUserWindow::BaseUserWindow(const WindowKindDescr* descr, QWidget* parent) : PWindow(descr, parent)
{
}

uint32_t BaseUserWindow::Handle()
{
    return WindowHandleOf(this);
}

void BaseUserWindow::AddEvent(uint8_t type, uint16_t int1, uint16_t int2, uint16_t int3, uint16_t int4)
{
    queue_.Add({type, int1, int2, int3, int4});
}

void BaseUserWindow::DeliverEvents(uint32_t handle)
{
    for (;;) {
        auto* window = dynamic_cast<BaseUserWindow*>(FindWindowByHandle(handle));
        if (!window || window->queue_.Empty())
            return;
        CommandFile* waiting = nullptr;
        const auto& list = LoadedScripts();
        // Item 0 is passed over, and the first match in list order wins.
        for (size_t i = 1; i < list.size() && !waiting; ++i) {
            CommandFile* script = list[i].get();
            if (script->state == ScriptState::Waiting && script->waitValue == handle &&
                window->TakesWait(script->waitPredicate))
                waiting = script;
        }
        if (!waiting) {
            window->queue_.Clear();
            return;
        }
        // The event is in place before the run so that the script can read it, and the cleared
        // wait keeps the script from being chosen again until it waits anew.
        window->current_ = window->queue_.TakeNewest();
        waiting->state = ScriptState::Stopped;
        waiting->waitPredicate = nullptr;
        CommandFile::Run(waiting, kRunQuiet, 0);
    }
}

bool BaseUserWindow::IdleAction(long count)
{
    QPointer<PWindow> self(this);
    DeliverEvents(Handle());
    return self ? PWindow::IdleAction(count) : false;
}
