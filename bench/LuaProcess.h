// Runs a Lua 5.4 program in a process of its own (an argument vector, no shell) and takes what it
// writes: the benchmarks' programs print their own time of the work and their result.
#pragma once

#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct LuaOutput {
    double seconds = 0;
    double result = 0;
};

// The program's "<seconds> <result>", or none when lua5.4 did not run or printed nothing.
inline std::optional<LuaOutput> RunLuaProgram(const std::string& path)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string file = path;
    char program[] = "lua5.4";
    char* argv[] = {program, file.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "lua5.4", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || out.empty())
        return std::nullopt;
    return LuaOutput{std::stod(out), std::stod(out.substr(out.find(' ') + 1))};
}
