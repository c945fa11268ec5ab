// The exit-routine list, its reverse-priority run and the final exit.
#include "platform/ExitRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Routine {
    int priority;
    int order;
    void (*fn)();
};

std::vector<Routine>& List()
{
    // Never destroyed: the routines run from std::atexit, after static destructors may have run.
    static auto* list = new std::vector<Routine>;
    return *list;
}

bool g_ran = false;
bool g_atexitHooked = false;
ExitFunction g_exitFunction = nullptr;

} // namespace

void RegisterExitRoutine(int priority, void (*routine)())
{
    if (!routine)
        return;
    // One hook serves all routines. The flag survives ResetExitRoutinesForTests, so registering
    // again after a reset adds no second hook.
    if (!g_atexitHooked) {
        g_atexitHooked = true;
        std::atexit(&RunExitRoutines);
    }
    List().push_back({priority, static_cast<int>(List().size()), routine});
}

void RunExitRoutines()
{
    if (g_ran)
        return;
    // Set before the first routine runs, so a routine that calls ExitProgram does not start the
    // whole run again.
    g_ran = true;
    // A copy, because a routine that registers another could reallocate the list during the loop;
    // the newcomer is not run.
    std::vector<Routine> list = List();
    // Routines registered with priorities 32, 64, 64 run as third, second, first.
    std::stable_sort(list.begin(), list.end(), [](const Routine& a, const Routine& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order > b.order;
    });
    for (const Routine& r : list)
        r.fn();
}

void ExitProgram(int code)
{
    RunExitRoutines();
    if (g_exitFunction)
        g_exitFunction(code);
    std::exit(code);
}

void SetExitFunctionForTests(ExitFunction exitFunction)
{
    g_exitFunction = exitFunction;
}

void ResetExitRoutinesForTests()
{
    List().clear();
    g_ran = false;
}
