// The external application runner over ChildProcess, reporting through DoMessage.
#include "common/AppRunner.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "common/MessagePump.h"
#include "common/TraceLog.h"
#include "platform/process/ChildProcess.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Runs other programs as child processes and keeps the window responsive while they work.
// RunApplication hands back the program's output, RunExternalLoader reduces that to an exit code,
// and ShellExecuteWait opens a program or document without reading its output. Both starting paths
// go through WaitToEnd and store the exit code here only when the child reached the Ended state,
// so after a failure the earlier value remains. The hooks in g_display are optional, and each is
// tested before its call.
uint16_t AppExitCode = 0;

namespace {

constexpr unsigned kMsgNoEquals = 6497;
constexpr unsigned kMsgSetEnvFailed = 6566;
constexpr unsigned kMsgPipeFailed = 6567;
constexpr unsigned kMsgStartFailed = 6568;
constexpr unsigned kMsgPipeReadFailed = 6592;
constexpr unsigned kMsgExecFailed = 6445;

// Between two looks at the program the window is pumped, so the wait never freezes it.
constexpr int kWaitSliceMs = 330;

RunnerDisplay g_display;

std::string CurrentDirectory()
{
    std::string dir(4096, '\0');
    if (!getcwd(dir.data(), dir.size()))
        return ".";
    // The buffer is still 4096 characters long here; cutting at the first zero byte leaves just
    // the path.
    dir.resize(dir.find('\0'));
    return dir;
}

bool IsRunnableFile(const std::string& path)
{
    struct stat st;
    // The regular-file test is needed because directories usually pass the X_OK check too.
    // Symbolic links are followed, so a link to a program counts.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsExistingFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Waits for the program to end, however long, pumping between slices.
ChildProcess::State WaitToEnd(ChildProcess& child)
{
    for (;;) {
        ChildProcess::State state = child.Wait(kWaitSliceMs);
        // A read error is reported but does not end the wait; the loop goes on until the child's
        // state changes.
        if (int error = child.TakeReadError()) {
            errno = error;
            DoMessage("me", kMsgPipeReadFailed);
        }
        // This may be a state other than Ended, so callers check it before they use the exit code.
        if (state != ChildProcess::State::Running)
            return state;
        PumpMessages();
    }
}

} // namespace

void SetRunnerDisplay(const RunnerDisplay& display)
{
    g_display = display;
}

bool SetConsoleFullScreen(uint32_t)
{
    // No console setting to change outside the NT family (and no registry here).
    return false;
}

std::optional<std::string> RunApplication(const char* program, const char* params, const char* workDir,
                                          const std::vector<std::string>* environment)
{
    const std::string prog = program ? program : "";
    const std::string args = params ? params : "";
    std::string dir = workDir ? workDir : "";
    if (DebugFlag())
        DebugLog("\n\n%-8s\"%s\"\n%-8s\"%s\"\n%-8s\"%s\"\n\n", "App:", prog, "Params:", args, "WorkDir:", dir);

    // The variables are set for the program only; this process's environment stays as it is.
    std::vector<std::pair<std::string, std::string>> variables;
    if (environment) {
        if (DebugFlag())
            DebugLog("Environment:\n");
        for (const std::string& entry : *environment) {
            if (DebugFlag())
                DebugLog("%s\n", entry);
            // Splits at the first equals sign, so "A=b=c" gives name "A" and value "b=c". One bad
            // entry abandons the run before anything is started.
            size_t eq = entry.find('=');
            if (eq == std::string::npos) {
                DoMessage("m", kMsgNoEquals);
                return std::nullopt;
            }
            std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
            if (name.empty()) {
                // No system call has failed at this point, so errno is set by hand before the
                // message.
                errno = EINVAL;
                DoMessage("me", kMsgSetEnvFailed, name, value);
                return std::nullopt;
            }
            variables.emplace_back(std::move(name), std::move(value));
        }
    }

    // Used only in the start failure message; the child receives the program and the split
    // arguments separately.
    const std::string commandLine = "\"" + prog + "\" " + args;
    if (dir.empty()) {
        dir = CurrentDirectory();
        if (DebugFlag())
            DebugLog("%-8s\"%s\"\n", "WorkDir:", dir);
    }
    const bool consoleChanged = SetConsoleFullScreen(0);

    ChildProcess child;
    ChildProcess::Failure failure = child.Start(prog, SplitParameters(args), dir, variables, true);
    if (failure == ChildProcess::Failure::Pipe) {
        DoMessage("me", kMsgPipeFailed);
        return std::nullopt;
    }
    if (failure == ChildProcess::Failure::Start) {
        DoMessage("me", kMsgStartFailed, commandLine);
        if (consoleChanged)
            SetConsoleFullScreen(1);
        return std::nullopt;
    }
    if (g_display.showRunning)
        g_display.showRunning();

    ChildProcess::State state = WaitToEnd(child);
    if (consoleChanged)
        SetConsoleFullScreen(1);
    if (state != ChildProcess::State::Ended)
        return std::nullopt;
    AppExitCode = static_cast<uint16_t>(child.ExitCode());
    if (DebugFlag())
        DebugLog("\n-- Output:\n%s\n\n", child.Output());
    return child.Output();
}

uint16_t RunExternalLoader(const char* program, const char* params)
{
    // Tests whether there is a result, not whether it has text: a program that prints nothing
    // still returns its own code. A program that itself exits with 100 looks the same as a failed
    // run.
    return RunApplication(program, params, "", nullptr) ? AppExitCode : 100;
}

bool ShellExecuteWait(const char* file, const char* params, const char* dir)
{
    const std::string name = file ? file : "";
    const std::string workDir = dir ? dir : "";
    std::string path = name;
    // Only a bare name is looked up in workDir: "a.txt" with "/tmp" becomes "/tmp/a.txt" if that
    // file exists. Otherwise the name is passed on as given.
    if (name.find('/') == std::string::npos && !workDir.empty() && IsExistingFile(workDir + "/" + name))
        path = workDir + "/" + name;

    // A program runs itself; any other existing file goes to the desktop's opener.
    std::string program = path;
    std::vector<std::string> args = SplitParameters(params ? params : "");
    // Existence is tested as well because IsRunnableFile is also false for a missing file; a bare
    // command name must stay a program and not go to the opener. For a document, params are
    // dropped and the path is the sole argument.
    if (IsExistingFile(path) && !IsRunnableFile(path)) {
        program = "xdg-open";
        args = {path};
    }

    if (g_display.beginBusy)
        g_display.beginBusy(PickLangText("Waiting..."));
    ChildProcess child;
    // An empty name skips Start and is reported like a failed start.
    bool started = !name.empty() && child.Start(program, args, workDir, {}, false) == ChildProcess::Failure::None;
    if (started) {
        if (g_display.refreshControlBar)
            g_display.refreshControlBar();
        if (WaitToEnd(child) == ChildProcess::State::Ended)
            AppExitCode = static_cast<uint16_t>(child.ExitCode());
    }
    // Runs on success and on failure, so it pairs with beginBusy and comes before any error
    // message.
    if (g_display.endBusy)
        g_display.endBusy();
    if (!started) {
        DoMessage("em", kMsgExecFailed);
        return false;
    }
    return true;
}
