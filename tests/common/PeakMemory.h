// Runs a piece of a test in a new process of the test program and measures how far its resident
// memory rose: the sanitizer's quarantine of freed memory is off there, so that what is measured
// is what the program holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace peakmemory {

constexpr const char* kCaseVariable = "ZENTA_PEAK_MEMORY_CASE";

// In the measuring process (the variable names this case): runs work, prints "<rise KiB> <ok>"
// and ends the process. Elsewhere does nothing.
inline void MeasureHere(const char* caseName, const std::function<bool()>& work)
{
    const char* wanted = std::getenv(kCaseVariable);
    if (!wanted || std::string(wanted) != caseName)
        return;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    bool ok = work();
    getrusage(RUSAGE_SELF, &after);
    std::printf("\nPEAK %ld %d\n", after.ru_maxrss - before.ru_maxrss, ok ? 1 : 0);
    std::fflush(stdout);
    _exit(0);
}

struct Result {
    long riseKiB = -1;
    bool ok = false;
};

// Starts this test program again on the one test, with the case named, and reads its result.
inline Result Measure(const char* caseName, const std::string& gtestName)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        setenv(kCaseVariable, caseName, 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0:malloc_context_size=2", 1);
        std::string filter = "--gtest_filter=" + gtestName;
        const char* argv[] = {"tests", filter.c_str(), nullptr};
        execv("/proc/self/exe", const_cast<char**>(argv));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    int ok = 0;
    size_t at = out.rfind("\nPEAK ");
    if (at != std::string::npos && std::sscanf(out.c_str() + at, "\nPEAK %ld %d", &r.riseKiB, &ok) == 2)
        r.ok = ok != 0;
    return r;
}

} // namespace peakmemory
