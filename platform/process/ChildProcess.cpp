// posix_spawn with a pipe on standard output, polled in slices.
#include "platform/process/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs another program and gathers what it prints without blocking the caller for long. Start
// builds the child's argument and environment vectors, spawns it and keeps its process id and,
// when capture is asked for, the read end of a pipe. The caller then repeats Wait until it stops
// answering Running; with a pipe, Wait moves pending bytes into output_ through Drain, and the
// call that reaps the child sets exitCode_. SplitParameters stands apart and turns one text into
// the argument list that Start takes.
extern char** environ;

std::vector<std::string> SplitParameters(std::string_view params)
{
    std::vector<std::string> args;
    std::string current;
    // Tells an empty quoted argument from no argument: a "" b gives three arguments, the middle
    // one empty, while a run of blanks adds none.
    bool inArg = false;
    bool quoted = false;
    for (size_t i = 0; i < params.size(); ++i) {
        char c = params[i];
        // A backslash is special only right before a quote, so C:\x stays as it is. This test must
        // come before the plain quote's, or \" would toggle quoting.
        if (c == '\\' && i + 1 < params.size() && params[i + 1] == '"') {
            current += '"';
            inArg = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg)
                args.push_back(std::move(current));
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(std::move(current));
    return args;
}

ChildProcess::~ChildProcess()
{
    if (pipe_ >= 0)
        close(pipe_);
}

ChildProcess::Failure ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& workDir,
                                          const std::vector<std::pair<std::string, std::string>>& environment,
                                          bool captureOutput)
{
    int fds[2] = {-1, -1};
    if (captureOutput && pipe2(fds, O_CLOEXEC) != 0)
        return Failure::Pipe;

    // The child's environment: ours, with the given names replaced or added.
    std::vector<std::string> envText;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : environment)
            replaced = replaced || n == name;
        if (!replaced)
            envText.emplace_back(entry);
    }
    for (const auto& [n, v] : environment)
        envText.push_back(n + "=" + v);
    // The pointers lead straight into envText's strings, so they are taken only once that vector
    // has stopped growing: a reallocation would leave them dangling.
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText;
    argText.push_back(program);
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argText)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (!workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    pid_t pid = -1;
    int rc = program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                 : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or the read end would never report end of file.
    if (captureOutput)
        close(fds[1]);
    if (rc != 0) {
        if (captureOutput)
            close(fds[0]);
        // posix_spawn returns its error instead of setting errno, and the close calls above may
        // change errno, so it is set last.
        errno = rc;
        return Failure::Start;
    }
    pid_ = pid;
    if (captureOutput) {
        pipe_ = fds[0];
        // Only the read end becomes non-blocking: Drain can stop at an empty pipe, while the
        // child's own writes still block as usual.
        fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);
    }
    return Failure::None;
}

void ChildProcess::Drain()
{
    if (pipe_ < 0)
        return;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0)
            readError_ = errno;
        // End of file (every writer has closed its end) or a broken pipe: nothing more comes.
        close(pipe_);
        pipe_ = -1;
        return;
    }
}

// May return Running well before ms has passed, as arriving output ends the poll. Once Ended was
// returned the process id is gone, so a further call gives Failed.
ChildProcess::State ChildProcess::Wait(int ms)
{
    if (pid_ < 0)
        return State::Failed;
    if (pipe_ >= 0) {
        pollfd p{pipe_, POLLIN, 0};
        if (poll(&p, 1, ms) > 0)
            Drain();
    } else {
        // Without a pipe, sleep in short steps so that the child's end is seen soon. The child is
        // asked once before any sleep: a wait of 0 ms still sees that it has ended.
        for (int waited = 0;; waited += 10) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r != 0) {
                if (r < 0)
                    return State::Failed;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
                return State::Ended;
            }
            // The wait is rounded up to whole steps of 10: with ms = 25 it sleeps three times and
            // gives up at waited = 30.
            if (waited >= ms)
                return State::Running;
            usleep(10000);
        }
    }
    int status = 0;
    pid_t r;
    do
        r = waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return State::Running;
    if (r < 0)
        return State::Failed;
    // A child killed by signal 9 gives 137. The id is dropped at once because the system may reuse
    // that of a reaped child.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    Drain(); // the last of it; a grandchild holding the pipe open cannot stall this
    return State::Ended;
}
