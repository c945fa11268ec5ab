// Termination tasks: callbacks run once, most recent first, when the program is asked to close.
#pragma once

#include "common/SContainer.h"

using TermCallback = void (*)();

class TermSubTask : public BaseObject {
public:
    explicit TermSubTask(TermCallback callback) : callback(callback) {}
    bool IsEqual(const BaseObject* other) const override
    {
        auto* task = dynamic_cast<const TermSubTask*>(other);
        return task && task->callback == callback;
    }
    bool IsGreater(const BaseObject*) const override { return false; }

    TermCallback callback;
};

// The process-wide list (growth 16, owns its tasks).
PSContainer<TermSubTask>& TermSubTasks();

void RegisterTermSubTask(TermCallback callback);
// Removes the task registered with this callback; nothing happens when there is none.
void UnregisterTermSubTask(TermCallback callback);
// 1 when the list was empty; otherwise runs every task, the most recently registered first,
// removing and deleting each after its callback returned, until the list is empty; then 0.
int RunTermSubTasks();
