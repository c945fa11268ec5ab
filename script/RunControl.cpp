// Run, StepLine, Terminate and the poll of waiting scripts; run-time error reports.
#include "script/RunControl.h"

#include "common/Message.h"
#include "frame/messages/DoMessage.h"
#include "script/CompilePath.h"
#include "script/Interpreter.h"

#include <QCoreApplication>
#include <QTimer>

#include <ctime>
#include <optional>

namespace {

uint32_t g_stepCounter = 0;
constexpr uint32_t kLineStepPass = 10000;

ScriptWindowHooks g_windows;

// Runs and line steps in progress, and whether the running indicator is shown for them.
int g_runsInProgress = 0;
bool g_runningShown = false;

// Held by each run and line step: the running indicator goes when the outermost one ends.
class RunInProgress {
public:
    RunInProgress() { ++g_runsInProgress; }
    ~RunInProgress()
    {
        if (--g_runsInProgress == 0 && g_runningShown) {
            g_runningShown = false;
            if (g_windows.showRunning)
                g_windows.showRunning(false);
        }
    }
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;
};

void Pump()
{
    if (!g_windows.pump)
        return;
    if (!g_runningShown && g_windows.showRunning) {
        g_runningShown = true;
        g_windows.showRunning(true);
    }
    g_windows.pump();
}

// The pace of one run's pumps. Serving the window system's queue asks the system whether anything
// waits, a few microseconds even when nothing does: several times what 400 steps take. A run
// therefore serves it at its first pump mark and then at the first mark after each millisecond, so
// a loop spends its time in its steps while the windows still answer at once. The time comes from
// the coarse monotonic clock, read in a few nanoseconds; it moves in the kernel's ticks (1-10 ms),
// which then set the pace.
class PumpPace {
public:
    bool Due()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
        if (served_ && ns - *served_ < kIntervalNs)
            return false;
        served_ = ns;
        return true;
    }

private:
    static constexpr int64_t kIntervalNs = 1000000;
    std::optional<int64_t> served_;
};

void RefreshSourceWindows()
{
    if (g_windows.refreshSourceWindows)
        g_windows.refreshSourceWindows();
}

void RunEnded()
{
    if (g_windows.runEnded)
        g_windows.runEnded();
    else
        PollWaitingScripts();
}

// Tells the windows that a run ended, on every way out of it (ended, stopped, waiting, gone).
struct RunFinishedNotice {
    ~RunFinishedNotice()
    {
        if (g_windows.runFinished)
            g_windows.runFinished();
    }
};

} // namespace

ScriptWindowHooks& ScriptWindows()
{
    return g_windows;
}

namespace {

// One run of CommandFile::Run: the answer is whether the script still exists afterwards.
bool RunOnce(CommandFile* script, uint16_t flags, uint32_t runTo);

} // namespace

bool CommandFile::Run(CommandFile* script, uint16_t flags, uint32_t runTo)
{
    RunInProgress inProgress;
    for (bool first = true;; first = false) {
        const uint16_t id = script->id;
        if (RunOnce(script, flags, runTo))
            return first;
        // A script that restarted itself has ended; its new run goes on here, after the old one
        // has unwound (its memory given back), as a quiet start.
        script = TakeOwnRestart(id);
        if (!script)
            return false;
        flags = kRunQuiet;
        runTo = 0;
    }
}

namespace {

bool RunOnce(CommandFile* script, uint16_t flags, uint32_t runTo)
{
    if (script->pc == pro::kNoPosition || script->state == ScriptState::Waiting || script->state == ScriptState::Running)
        return true;
    RunFinishedNotice finished;
    ContextGuard context;
    StepGuard guard;
    bool refreshPending = !(flags & kRunQuiet);
    bool runToWasBreakpoint = false;
    if (flags & kRunTo) {
        runToWasBreakpoint = script->IsBreakpoint(runTo);
        script->AddBreakpoint(runTo);
    }
    script->state = ScriptState::Running;
    ++g_stepCounter;
    bool stopped = false;
    PumpPace pace;
    for (;;) {
        switch (RunSteps(script, g_stepCounter)) {
        case RunStop::Pump: break;
        case RunStop::Ended: goto finish;
        case RunStop::Stopped: stopped = true; goto finish;
        case RunStop::Destroyed: return false;
        case RunStop::Waiting: ScheduleWaitPoll(); return true;
        }
        if (refreshPending) {
            RefreshSourceWindows();
            refreshPending = false;
        }
        if (pace.Due()) {
            Pump();
            if (script->destroyed)
                return false;
        }
        ++g_stepCounter;
    }
finish:
    if (CommandFile::Terminate(script))
        return false;
    if ((flags & kRunTo) && !runToWasBreakpoint) {
        script->RemoveBreakpoint(runTo);
        stopped = true;
    }
    script->state = ScriptState::Stopped;
    script->lineStep = 0;
    if (stopped || !(flags & kRunQuiet)) {
        if (script->pc != pro::kNoPosition && script->active && !OwnerLineStart(script)) {
            CommandFile::StepLine(script);
            if (script->destroyed)
                return false;
        }
        // A stop that a quiet run (a window's event) ran into is shown as the operator's own
        // Run shows it; loading the stop's source file may serve the message queue.
        if (stopped && g_windows.showStop) {
            g_windows.showStop(script);
            if (script->destroyed)
                return false;
        }
        RunEnded();
    }
    return !script->destroyed;
}

} // namespace

namespace {

void StepLineOnce(CommandFile* script);

} // namespace

void CommandFile::StepLine(CommandFile* script)
{
    const uint16_t id = script->id;
    StepLineOnce(script);
    // A script that restarted itself during the step has ended: its new run starts now.
    if (CommandFile* restarted = TakeOwnRestart(id))
        Run(restarted, kRunQuiet, 0);
}

namespace {

void StepLineOnce(CommandFile* script)
{
    if (script->pc == pro::kNoPosition || script->state == ScriptState::Waiting || script->state == ScriptState::Running)
        return;
    RunInProgress inProgress;
    ContextGuard context;
    StepGuard guard;
    script->lineStep = 1;
    script->state = ScriptState::Running;
    bool firstPass = true;
    PumpPace pace;
    for (;;) {
        for (uint32_t i = 0; i < kLineStepPass; ++i) {
            CommandFile::Step(script);
            if (script->destroyed)
                return;
            bool complete = OwnerLineStart(script) || script->state == ScriptState::Stopped ||
                            script->state == ScriptState::Cancelled || script->stopRequest || !script->active ||
                            script->pc == pro::kNoPosition;
            if (complete) {
                if (CommandFile::Terminate(script))
                    return;
                script->state = ScriptState::Stopped;
                script->lineStep = 0;
                RefreshSourceWindows();
                return;
            }
            if (script->state == ScriptState::Waiting) {
                RefreshSourceWindows();
                ScheduleWaitPoll();
                return;
            }
        }
        if (firstPass)
            RefreshSourceWindows();
        firstPass = false;
        if (pace.Due()) {
            Pump();
            if (script->destroyed)
                return;
        }
    }
}

} // namespace

bool CommandFile::Terminate(CommandFile* script)
{
    if (!script->stopRequest)
        return false;
    script->state = ScriptState::Cancelled;
    const auto& list = LoadedScripts();
    for (size_t i = 1; i < list.size(); ++i) {
        CommandFile* other = list[i].get();
        if (other == script)
            continue;
        for (auto& frame : other->callStack)
            if (frame->frameScriptId == script->id)
                return false;
    }
    if (g_windows.unlinkSourceWindows)
        g_windows.unlinkSourceWindows(script);
    DestroyCommandFile(script);
    return true;
}

void PollWaitingScripts()
{
    ContextGuard context;
    StepGuard guard;
    const auto& list = LoadedScripts();
    for (size_t i = 1; i < list.size();) {
        CommandFile* script = list[i].get();
        if (script->stopRequest) {
            if (CommandFile::Terminate(script)) {
                i = 1;
                continue;
            }
        } else if (script->state == ScriptState::Waiting && script->waitPredicate && script->waitPredicate(script)) {
            uint16_t id = script->id;
            script->state = ScriptState::Stopped;
            script->waitPredicate = nullptr;
            CommandFile::Run(script, kRunQuiet, 0);
            // The run may have changed the list: go on after this script, wherever it is now.
            size_t at = 1;
            while (at < list.size() && list[at]->id != id)
                ++at;
            i = at < list.size() ? at + 1 : 1;
            continue;
        }
        ++i;
    }
}

void TerminateAllCommandFiles()
{
    if (g_windows.unlinkSourceWindows)
        g_windows.unlinkSourceWindows(nullptr);
    const auto& list = LoadedScripts();
    while (list.size() > 1)
        DestroyCommandFile(list.back().get());
}

// ---- The poll timer ----------------------------------------------------------------------

void ScheduleWaitPoll()
{
    static QTimer* timer = nullptr;
    if (!QCoreApplication::instance())
        return;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kWaitPollMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            bool pending = false;
            const auto& list = LoadedScripts();
            for (size_t i = 1; i < list.size(); ++i)
                if (list[i]->state == ScriptState::Waiting || list[i]->stopRequest)
                    pending = true;
            if (!pending) {
                timer->stop();
                return;
            }
            if (Interp().stepDepth == 0)
                PollWaitingScripts();
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { timer = nullptr; });
    }
    if (!timer->isActive())
        timer->start();
}

// ---- Errors -------------------------------------------------------------------------------

void ReportScriptErrorText(uint16_t id, std::string text)
{
    if (text.size() > 511)
        text.resize(511);
    InterpreterContext& ctx = Interp();
    CommandFile* failing = FindCommandFileById(ctx.currentId);
    CommandFile* owner = failing ? FindCommandFileById(failing->markOwnerId) : nullptr;
    if (!failing || !owner || failing->id == 0) {
        text += "\n\nLocation in script file unknown";
        DoMessage("s", EscapePercent(text));
        const auto& list = LoadedScripts();
        for (size_t i = 1; i < list.size(); ++i)
            list[i]->stopRequest = 1;
        ScheduleWaitPoll();
        return;
    }
    failing->active = 0;
    std::string caller = owner != failing ? Format(" (caller: %s)", failing->name) : std::string();
    const LineNumber* line = owner->LineAt(failing->markPosition);
    std::string file = "<Unknown>";
    unsigned lineNumber = 0;
    if (line && line->fileIndex < owner->sources.size()) {
        file = owner->sources[line->fileIndex].path;
        lineNumber = line->line;
    }
    text += Format(LoadResString(5293), owner->name, caller, file, lineNumber, unsigned(failing->markPosition));
    DoMessage("srh", EscapePercent(text), 5294, unsigned(id));
    if (line && g_windows.showEditorLine)
        g_windows.showEditorLine(file.c_str(), lineNumber);
}

void RaiseBuiltinErrorText(uint16_t id, const std::string& text)
{
    CFSymbol* builtin = Interp().currentBuiltin;
    ReportScriptErrorText(id, builtin ? builtin->name + "():  " + text : text);
}

std::string FormatScriptState(CommandFile* script)
{
    static const char* const states[] = {"Stopped", "Running", "Waiting", "Cancelled"};
    CommandFile* owner = FindCommandFileById(script->codeOwnerId);
    return Format("Id: %u, %s, PC=%04X%04X (\"%s\")", unsigned(script->id),
                  PickLangText(states[static_cast<int>(script->state) & 3]), unsigned(script->codeOwnerId),
                  unsigned(script->pc), owner ? owner->name.c_str() : "");
}

const LineNumber* FindLineAtPosition(uint32_t position)
{
    CommandFile* script = FindCommandFileById(static_cast<uint16_t>(position >> 16));
    return script ? script->LineAt(static_cast<uint16_t>(position)) : nullptr;
}

bool FindPositionOfLine(CommandFile* script, uint16_t fileIndex, uint16_t line, uint32_t& position)
{
    for (const LineNumber& entry : script->lines) {
        if (entry.fileIndex == fileIndex && entry.line == line) {
            position = uint32_t(script->id) << 16 | entry.position;
            return true;
        }
    }
    return false;
}
