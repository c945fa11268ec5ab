// Program and start-up directories.
#include "platform/Directories.h"

#include <climits>
#include <unistd.h>

namespace {

std::string WithSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string ReadProgramDir()
{
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // Keeps everything up to the last slash: "/opt/app/prog" gives "/opt/app/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string ReadCurrentDir()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? WithSlash(buf) : "./";
}

std::string& ProgramDirSlot()
{
    static std::string dir = ReadProgramDir();
    return dir;
}

std::string& StartupDirSlot()
{
    // Read once, at the first use of the slot and not at process start: a chdir before that first
    // call would show in the result, a later one would not.
    static std::string dir = ReadCurrentDir();
    return dir;
}

} // namespace

const std::string& ProgramDir() { return ProgramDirSlot(); }
const std::string& StartupDir() { return StartupDirSlot(); }
void SetProgramDir(const std::string& dir) { ProgramDirSlot() = WithSlash(dir); }
void SetStartupDir(const std::string& dir) { StartupDirSlot() = WithSlash(dir); }
