// Runs pieces of a test in processes that all have one process id, as runs of the program in
// containers have (each is process 1 of its own pid namespace) or as a reused id gives.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace samepid {

// A piece running in its own process.
struct Child {
    pid_t pid = -1;   // as this process sees it: the one to kill
    pid_t waitOn = -1; // the one to wait for
};

// How the same id is had: a new pid namespace for each piece where the system allows one; else
// the id of the first piece, waited for among new processes until it comes round again.
class Runner {
public:
    // Starts body in a process with the shared id; body's result (0 to 127) is its exit status.
    // A body that ends without its exit routines, as a kill would, calls _exit itself.
    Child Start(const std::function<int()>& body)
    {
        if (mode_ != Mode::Cycle) {
            Child child = StartInNamespace(body);
            if (child.pid > 0) {
                mode_ = Mode::Namespace;
                return child;
            }
            if (mode_ == Mode::Namespace)
                return {};
            mode_ = Mode::Cycle;
        }
        return StartWithId(body);
    }

    // The child's exit status, or -1 when it was killed or could not run.
    static int Wait(const Child& child)
    {
        int status = 0;
        if (child.waitOn <= 0 || waitpid(child.waitOn, &status, 0) != child.waitOn)
            return -1;
        return WIFEXITED(status) && WEXITSTATUS(status) < 128 ? WEXITSTATUS(status) : -1;
    }

    static void Kill(const Child& child)
    {
        if (child.pid > 0)
            kill(child.pid, SIGKILL);
    }

    // Runs body with the shared id and waits for it.
    int Run(const std::function<int()>& body) { return Wait(Start(body)); }

private:
    enum class Mode { Unknown, Namespace, Cycle };

    // A process that makes a pid namespace and starts body as its process 1; it tells the id of
    // that process as this one sees it, then waits for it and ends as it ended.
    static Child StartInNamespace(const std::function<int()>& body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        pid_t outer = fork();
        if (outer == 0) {
            close(fds[0]);
            if (unshare(CLONE_NEWPID) != 0)
                _exit(126);
            pid_t inner = fork();
            if (inner == 0) {
                close(fds[1]);
                _exit(body() & 0x7F);
            }
            (void)!write(fds[1], &inner, sizeof inner);
            close(fds[1]);
            int status = 0;
            if (inner < 0 || waitpid(inner, &status, 0) != inner)
                _exit(127);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        close(fds[1]);
        pid_t inner = -1;
        bool told = outer > 0 && read(fds[0], &inner, sizeof inner) == static_cast<ssize_t>(sizeof inner);
        close(fds[0]);
        if (!told) {
            if (outer > 0)
                waitpid(outer, nullptr, 0);
            return {};
        }
        return {inner, outer};
    }

    Child StartWithId(const std::function<int()>& body)
    {
        if (wanted_ <= 0) {
            pid_t pid = fork();
            if (pid == 0)
                _exit(body() & 0x7F);
            wanted_ = pid;
            return {pid, pid};
        }
        // New processes until one has the id again: bounded by the ids there are, and only where
        // they are few enough to come round in seconds.
        long limit = 32768;
        std::ifstream("/proc/sys/kernel/pid_max") >> limit;
        if (limit > (1L << 17))
            return {};
        for (long tries = 0; tries < 2 * limit + 1000; ++tries) {
            const pid_t wanted = wanted_;
            pid_t pid = fork();
            if (pid == 0) {
                if (getpid() != wanted)
                    _exit(0);
                _exit(body() & 0x7F);
            }
            if (pid < 0)
                return {};
            if (pid == wanted)
                return {pid, pid};
            waitpid(pid, nullptr, 0);
        }
        return {};
    }

    Mode mode_ = Mode::Unknown;
    pid_t wanted_ = -1;
};

} // namespace samepid
