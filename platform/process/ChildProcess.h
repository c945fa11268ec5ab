// Starting another program with an argument vector (never a shell) and collecting its output.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Splits a parameter text into arguments as the system's command lines are read: blanks
// separate, double quotes group (and are dropped), \" is a quote character.
std::vector<std::string> SplitParameters(std::string_view params);

class ChildProcess {
public:
    enum class Failure { None, Pipe, Start };
    enum class State { Running, Ended, Failed };

    ChildProcess() = default;
    ~ChildProcess(); // a child still running is left to run; its pipe is closed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (searched on PATH when it has no slash) with args. The variables given
    // are set for the child only, over this process's environment; an empty workDir keeps the
    // current directory. With captureOutput the child's standard output goes to a pipe that
    // Wait drains. errno tells why a start failed.
    Failure Start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                  const std::vector<std::pair<std::string, std::string>>& environment, bool captureOutput);

    // Waits up to ms milliseconds for the child to end, taking what it wrote meanwhile, so
    // that a child writing more than a pipe holds never blocks. Failed when the wait itself fails.
    State Wait(int ms);

    const std::string& Output() const { return output_; }
    // errno of a failed read of the pipe (then closed), 0 when none failed; Take clears it.
    int TakeReadError()
    {
        int e = readError_;
        readError_ = 0;
        return e;
    }
    // The exit status; a child ended by a signal gives 128 + the signal number.
    int ExitCode() const { return exitCode_; }

private:
    void Drain();

    pid_t pid_ = -1;
    int pipe_ = -1;
    int exitCode_ = 0;
    int readError_ = 0;
    std::string output_;
};
