// The termination-task list.
#include "frame/main/TermSubTask.h"

// Keeps the callbacks to run at closing in one list, created on first use, and runs it from the
// end.
PSContainer<TermSubTask>& TermSubTasks()
{
    static PSContainer<TermSubTask> tasks(16, 0);
    return tasks;
}

void RegisterTermSubTask(TermCallback callback)
{
    TermSubTasks().Add(new TermSubTask(callback));
}

void UnregisterTermSubTask(TermCallback callback)
{
    TermSubTask key(callback);
    // The search matches by callback through IsEqual, so a temporary key is enough.
    uint32_t index = TermSubTasks().IndexOf(&key);
    if (index != SContainer::NotFound)
        TermSubTasks().DestroyAt(index);
}

int RunTermSubTasks()
{
    PSContainer<TermSubTask>& tasks = TermSubTasks();
    if (tasks.count == 0)
        return 1;
    // Tasks registered by a callback run too, before the older ones.
    while (tasks.count) {
        TermSubTask* task = tasks.Last();
        if (task->callback)
            task->callback();
        // The callback may have registered or removed tasks: remove this very one.
        uint32_t index = tasks.IndexOfPtr(task);
        if (index != SContainer::NotFound)
            tasks.DestroyAt(index);
    }
    return 0;
}
