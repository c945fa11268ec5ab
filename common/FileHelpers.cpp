// File helpers over the path service; each failure is reported with the program's message.
#include "common/FileHelpers.h"

#include "common/FileFinder.h"
#include "common/FileSave.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "platform/Directories.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool IsBareName(std::string_view name)
{
    // The colon counts too, so "C:A.DEV" is not bare.
    return name.find_first_of("\\/:") == std::string_view::npos;
}

// Where the directory part of a path ends: after its last separator, or after a drive.
size_t NameStart(std::string_view path)
{
    // "C:\DEV\A.DEV" gives 7, "C:A.DEV" gives 2 and "A.DEV" gives 0.
    size_t sep = path.find_last_of("\\/");
    if (sep != std::string_view::npos)
        return sep + 1;
    if (path.size() >= 2 && path[1] == ':')
        return 2;
    return 0;
}

// The copy goes through the program's save: a failed copy keeps the destination as it was.
// The copy keeps the source's last-write time; a new destination takes the source's mode.
bool CopyThroughSave(const std::string& source, const std::string& destination)
{
    int in = OpenRegularFile(source, O_RDONLY);
    if (in < 0)
        return false;
    struct stat st;
    // Mode and times come from the open descriptor, so they belong to the very file that is read
    // below.
    if (fstat(in, &st) != 0) {
        // close() may change errno, and the caller should see the error of fstat.
        int error = errno;
        close(in);
        errno = error;
        return false;
    }
    FileSave save(destination, FileSave::Name::Native, st.st_mode & 07777);
    bool ok = save.IsOpen();
    char buffer[65536];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero bytes is the end of the source and a success; a negative count is a read error
            // and makes the copy fail.
            ok = n == 0;
            break;
        }
        ok = save.Write(buffer, static_cast<size_t>(n));
    }
    close(in);
    if (!ok) {
        save.Abandon();
        return false;
    }
    // SetTimes() only stores the times and Commit() applies them after the last write, so this
    // call has to come first.
    save.SetTimes(st.st_atim, st.st_mtim);
    return save.Commit();
}

void Walk(std::string_view pattern, const std::function<void(const FileFinder&)>& callback,
          std::set<std::pair<dev_t, ino_t>>& visited)
{
    size_t start = NameStart(pattern);
    std::string dir(pattern.substr(0, start));
    std::string_view namePart = pattern.substr(start);
    // This finder leaves directories out, so the callback gets them only from the loop below.
    for (FileFinder f(pattern); f.Found(); f.Next())
        callback(f);
    for (FileFinder d(dir + "*.*", true); d.Found(); d.Next()) {
        struct stat st;
        if (!d.IsDirectory() || stat(d.NativePath().c_str(), &st) != 0)
            continue;
        // A link back up the tree would walk for ever.
        if (!visited.insert({st.st_dev, st.st_ino}).second)
            continue;
        // The directory itself is reported before its contents, and only once even if several
        // links lead to it.
        callback(d);
        Walk(d.FullName() + "/" + std::string(namePart), callback, visited);
    }
}

} // namespace

std::string ProgramDirPath(std::string_view name, std::string_view ext, std::string_view subdir)
{
    // Name or subdir is appended directly, so this relies on ProgramDir() ending in a separator.
    std::string path = ProgramDir();
    if (!subdir.empty()) {
        path += subdir;
        path += '/';
    }
    path += name;
    if (!ext.empty()) {
        if (ext.front() != '.')
            path += '.';
        path += ext;
    }
    return path;
}

bool FileExists(std::string_view pattern)
{
    return FileFinder(pattern, true).Found();
}

int OpenForRead(std::string_view name, uint16_t mode)
{
    // The 0 returned here means "exists" and is not a descriptor, so a caller must not read from
    // it or close it.
    if (mode == 0)
        return FileExists(name) ? 0 : -1;
    int fd = OpenPathFd(name, O_RDONLY);
    struct stat st;
    // A directory opens for reading here; the program means files only.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close(), which could otherwise overwrite it.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

int OpenProgramFile(std::string_view name, uint16_t mode)
{
    int fd = OpenForRead(name, mode);
    // Only a name without directory or drive falls back; a path that names a place is not looked
    // for elsewhere. With mode 0 the existence test falls back in the same way.
    if (fd == -1 && IsBareName(name))
        fd = OpenForRead(ProgramDirPath(name), mode);
    return fd;
}

int OpenFileOrReport(std::string_view name, int access, int permission)
{
    int fd = OpenPathFd(name, access, permission);
    if (fd < 0)
        DoMessage("m", 5229, name);
    return fd;
}

int CreateFileOrReport(std::string_view name, int permission)
{
    // O_TRUNC empties an existing file at once, so its old contents are gone before the caller
    // writes anything.
    int fd = OpenPathFd(name, O_WRONLY | O_CREAT | O_TRUNC, permission);
    if (fd < 0)
        DoMessage("em", 5230, name);
    return fd;
}

bool CopyFileChecked(std::string_view source, std::string_view destination, bool skipSame)
{
    // An earlier copy passes this test because CopyThroughSave() gave it the source's last-write
    // time, provided both have the same bare name. If either file is missing, SameFile() is false
    // and the copy is tried.
    if (skipSame && FileFinder(source).SameFile(FileFinder(destination)))
        return true;
    if (CopyThroughSave(ResolvePath(source), ResolvePath(destination)))
        return true;
    DoMessage("me", 6676, source, destination);
    return false;
}

void SplitPathDirName(std::string& dir, std::string& name, std::string_view path)
{
    // The copy is taken before dir and name are assigned, so path may be a view into either of
    // them.
    std::string copy(path);
    for (char& c : copy)
        if (c == '"')
            c = ' ';
    struct stat st;
    if (!HasWildcards(copy) && !copy.empty() && stat(ResolvePath(copy).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        dir = copy;
        name.clear();
    } else {
        size_t start = NameStart(copy);
        dir = copy.substr(0, start);
        name = copy.substr(start);
    }
    // "DEV\" becomes "DEV", while the roots "\" and "C:\" keep their separator, without which they
    // would mean something else.
    if (dir.size() > 1 && IsPathSeparator(dir.back()) && dir[dir.size() - 2] != ':')
        dir.pop_back();
}

std::string GetTruePathName(std::string_view path)
{
    std::string full = FullPath(path);
    // A trailing slash is dropped, but a lone "/" stays.
    if (full.size() > 1 && full.back() == '/')
        full.pop_back();
    bool allFound = false;
    std::string resolved = ResolvePath(full, allFound);
    if (!allFound)
        return std::string(path);
    return NativeToSystem(resolved);
}

void WalkFiles(std::string_view pattern, const std::function<void(const FileFinder&)>& callback)
{
    std::set<std::pair<dev_t, ino_t>> visited;
    struct stat st;
    std::string dir = ResolvePath(pattern.substr(0, NameStart(pattern)));
    // The starting directory is noted first, so that a link back to it is not walked again. A
    // pattern without a directory part starts in the current one.
    if (stat(dir.empty() ? "." : dir.c_str(), &st) == 0)
        visited.insert({st.st_dev, st.st_ino});
    Walk(pattern, callback, visited);
}

int ComparePaths(std::string_view a, std::string_view b)
{
    // Both paths are resolved before they are compared, so different spellings that lead to one
    // native path give 0.
    std::string fa = FullPath(ResolvePath(a));
    std::string fb = FullPath(ResolvePath(b));
    if (fa == fb)
        return 0;
    // Names that differ only in case are two files here; they still need an order.
    int c = CompareNoCase(NativeToSystem(fa), NativeToSystem(fb));
    // When only case differs, byte order decides: for two existing files "A" and "a" in one
    // directory the result is -1. Different paths thus never compare as 0.
    return c != 0 ? c : (fa < fb ? -1 : 1);
}

int CompareBareFileNames(std::string_view a, std::string_view b)
{
    // Directories are ignored, so "C:\DEV\A.DEV" and "a.dev" give 0; that result does not mean
    // they are one file.
    return CompareNoCase(a.substr(NameStart(a)), b.substr(NameStart(b)));
}
