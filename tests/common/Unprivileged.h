// Runs a piece of a test as an unprivileged user, so that permission checks apply under root too.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

// The user the body runs as: nobody when the tests run as root, else the tester.
inline uid_t User()
{
    return geteuid() == 0 ? 65534 : geteuid();
}
inline gid_t Group()
{
    return geteuid() == 0 ? 65534 : getegid();
}

// Hands a file or directory to that user.
inline bool GiveTo(const std::string& path, mode_t mode)
{
    return ::chown(path.c_str(), User(), Group()) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// Runs body in a child process that has dropped to the user; answers body's result, or -1
// when the child did not end normally or could not drop its rights. Check results in the parent:
// a failed expectation inside the child is not seen by the test.
inline int Run(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Group()) != 0 || setuid(User()) != 0))
            _exit(255);
        _exit(body() & 0x7F);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

} // namespace unprivileged
