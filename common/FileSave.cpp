// FileSave: temporary file and rename where that keeps the file as it was, writing in place otherwise.
#include "common/FileSave.h"

#include "common/Paths.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::mutex g_hooksLock;
SaveFault g_fault;
std::string g_journalDir;
// Recovery copies that could not be put back, by file: the next start puts them back, unless a
// later save of the same file in this process succeeds first.
std::vector<std::pair<std::string, std::string>> g_leftCopies;

constexpr char kRecoveryMagic[] = "ZENTA SAVE RECOVERY 1\n";
// A temporary name adds ".~" and two numbers of at most ten digits each to the file's name.
constexpr size_t kTemporarySuffixMax = 23;

// Keeps errno of the first failure through the clean-up calls that follow it.
struct KeepErrno {
    int value = errno;
    ~KeepErrno() { errno = value; }
};

SaveFault CurrentFault()
{
    std::lock_guard<std::mutex> lock(g_hooksLock);
    return g_fault;
}

bool WriteAt(int fd, const char* data, size_t size, off_t offset, bool positioned)
{
    while (size > 0) {
        ssize_t n = positioned ? ::pwrite(fd, data, size, offset) : ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// Reads up to size bytes; the count read (short only at the end), or -1 with errno.
ssize_t ReadSome(int fd, char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool ReadAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        out.append(buffer, static_cast<size_t>(n));
        if (n < static_cast<ssize_t>(sizeof buffer))
            return true;
    }
}

// Copies the rest of in to out from out's offset on; false with errno when a read or write failed.
bool CopyRest(int in, int out, off_t offset)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ReadSome(in, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (!WriteAt(out, buffer, static_cast<size_t>(n), offset, true))
            return false;
        offset += n;
        if (n < static_cast<ssize_t>(sizeof buffer))
            return true;
    }
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SyncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A name for this save that no other save of any process has: the process and a serial number.
std::string SaveId()
{
    static std::atomic<unsigned> serial{0};
    return std::to_string(::getpid()) + "_" + std::to_string(serial++);
}

// Reads "<pid>_<n><suffix>" (the journal) or "<anything>.~<pid>_<n>" (a temporary name); 0 when
// the name is not of that form.
pid_t ParseId(std::string_view id)
{
    size_t sep = id.find('_');
    if (sep == std::string_view::npos || sep == 0 || sep + 1 == id.size())
        return 0;
    for (char c : id)
        if (c != '_' && (c < '0' || c > '9'))
            return 0;
    long pid = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + sep, pid);
    if (ec != std::errc() || end != id.data() + sep || pid <= 0 || pid > INT_MAX)
        return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessAlive(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// The temporary name beside target for the save id: the file's name, cut so that the whole
// stays within the file system's limit on a name.
std::string TemporaryName(const std::string& target, const std::string& id)
{
    std::string base = BaseName(target);
    if (base.size() > NAME_MAX - kTemporarySuffixMax)
        base.resize(NAME_MAX - kTemporarySuffixMax);
    std::string dir = DirectoryOf(target);
    return (dir == "/" ? dir : dir + "/") + base + ".~" + id;
}

bool IsTemporaryName(const std::string& path)
{
    std::string base = BaseName(path);
    size_t mark = base.rfind(".~");
    return mark != std::string::npos && mark > 0 && ParseId(std::string_view(base).substr(mark + 2)) != 0;
}

// A directory that only this user can reach, made when missing.
bool MakePrivateDir(const std::string& path)
{
    // Made before: one look tells, without making every directory on its path again.
    struct stat made {};
    if (::lstat(path.c_str(), &made) == 0 && S_ISDIR(made.st_mode) && made.st_uid == ::geteuid() &&
        (made.st_mode & 077) == 0 && (made.st_mode & 0300) == 0300)
        return true;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0 && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Follows a chain of links to the file it ends in, including one that does not exist yet;
// empty with errno ELOOP for a loop.
std::string ResolveTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        if (char* real = ::realpath(current.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
        if (errno == ELOOP)
            return {};
        struct stat st {};
        if (::lstat(current.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n < 0)
                return current;
            link.resize(static_cast<size_t>(n));
            current = !link.empty() && link[0] == '/' ? link : DirectoryOf(current) + "/" + link;
            continue;
        }
        // A new file: named by its directory's real path, so that the temporary file sits beside it.
        if (char* dir = ::realpath(DirectoryOf(current).c_str(), nullptr)) {
            std::string parent = dir;
            std::free(dir);
            return (parent == "/" ? parent : parent + "/") + BaseName(current);
        }
        return current;
    }
    errno = ELOOP;
    return {};
}

// Removes the temporary files that saves of this file left beside it in processes that are gone
// (killed where no journal noted them, or by an older version of the program).
void SweepStaleTemporaries(const std::string& target)
{
    const std::string prefix = BaseName(TemporaryName(target, "0_0"));
    const std::string stem = prefix.substr(0, prefix.size() - 3); // up to and with ".~"
    const std::string dirName = DirectoryOf(target);
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem)
            continue;
        pid_t pid = ParseId(name.substr(stem.size()));
        if (pid != 0 && !ProcessAlive(pid))
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((dirName + "/" + name).c_str());
}

} // namespace

void SetSaveFault(SaveFault fault)
{
    std::lock_guard<std::mutex> lock(g_hooksLock);
    g_fault = std::move(fault);
}

void SetSaveWriteFault(SaveWriteFault fault)
{
    if (!fault) {
        SetSaveFault(nullptr);
        return;
    }
    SetSaveFault([fault = std::move(fault)](SaveStep step, const std::string& target, uint64_t offset, size_t size) {
        return step == SaveStep::Write ? fault(target, offset, size) : 0;
    });
}

void SetSaveJournalDir(std::string dir)
{
    std::lock_guard<std::mutex> lock(g_hooksLock);
    g_journalDir = std::move(dir);
}

std::string SaveJournalDir()
{
    {
        std::lock_guard<std::mutex> lock(g_hooksLock);
        if (!g_journalDir.empty())
            return g_journalDir;
    }
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    std::string dir = base + "/zenta/saves";
    return MakePrivateDir(dir) ? dir : std::string();
}

int RecoverInterruptedSaves()
{
    const std::string journal = SaveJournalDir();
    if (journal.empty())
        return 0;
    DIR* dir = ::opendir(journal.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);

    int mended = 0;
    for (const std::string& name : names) {
        size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string kind = name.substr(dot + 1);
        pid_t pid = ParseId(std::string_view(name).substr(0, dot));
        if (pid == 0 || (kind != "tmp" && kind != "part" && kind != "rec") || ProcessAlive(pid))
            continue;
        const std::string entry = journal + "/" + name;
        int fd = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (kind == "part") {
            // The in-place write had not begun: the file is as it was.
            ::close(fd);
            ::unlink(entry.c_str());
            continue;
        }
        if (kind == "tmp") {
            std::string temp;
            bool read = ReadAll(fd, temp);
            ::close(fd);
            if (read && IsTemporaryName(temp) && ::unlink(temp.c_str()) == 0)
                ++mended;
            ::unlink(entry.c_str());
            continue;
        }
        // A recovery copy: the magic line, the file's path, its length, then the old contents.
        std::string head(sizeof kRecoveryMagic - 1 + PATH_MAX + 32, '\0');
        ssize_t got = ReadSome(fd, head.data(), head.size());
        head.resize(got > 0 ? static_cast<size_t>(got) : 0);
        size_t pathEnd = head.find('\n', sizeof kRecoveryMagic - 1);
        size_t sizeEnd = pathEnd == std::string::npos ? pathEnd : head.find('\n', pathEnd + 1);
        struct stat st {};
        unsigned long long size = 0;
        bool whole = head.compare(0, sizeof kRecoveryMagic - 1, kRecoveryMagic) == 0 && sizeEnd != std::string::npos &&
                     std::from_chars(head.data() + pathEnd + 1, head.data() + sizeEnd, size).ec == std::errc() &&
                     ::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) == sizeEnd + 1 + size;
        if (!whole) {
            ::close(fd);
            continue;
        }
        const std::string target = head.substr(sizeof kRecoveryMagic - 1, pathEnd - (sizeof kRecoveryMagic - 1));
        int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        bool done = false;
        if (out < 0) {
            // The file is gone: there is nothing to put back.
            done = errno == ENOENT;
        } else {
            done = ::lseek(fd, static_cast<off_t>(sizeEnd + 1), SEEK_SET) >= 0 && CopyRest(fd, out, 0) &&
                   ::ftruncate(out, static_cast<off_t>(size)) == 0 && ::fsync(out) == 0;
            ::close(out);
            if (done)
                ++mended;
        }
        ::close(fd);
        // A copy that could not be put back stays for the next start.
        if (done)
            ::unlink(entry.c_str());
    }
    return mended;
}

FileSave::FileSave(std::string_view name, Name kind, mode_t newFileMode)
{
    const std::string path = name.empty() || kind == Name::Native ? std::string(name) : ResolvePath(name);
    if (path.empty()) {
        Fail(ENOENT);
        return;
    }
    // Write where a link points, so that the link stays a link.
    target_ = ResolveTarget(path);
    if (target_.empty()) {
        target_ = path;
        Fail(errno);
        return;
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            Fail(errno);
            return;
        }
        // A new file: the directory that refuses a temporary file refuses the file too.
        newFile_ = true;
        if (!OpenTemporary(newFileMode))
            Fail(errno);
        return;
    }
    if (S_ISDIR(old.st_mode)) {
        Fail(EISDIR);
        return;
    }
    // What the user may not write is refused, exactly as creating the file would refuse it.
    // Not blocking: a pipe without a reader must not hang the program.
    int writeFd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (writeFd < 0) {
        Fail(errno);
        return;
    }
    // A device or a pipe takes the bytes as they come, blocking; there is nothing to replace. (A
    // regular file never blocks: its descriptor is left as it is.)
    if (!S_ISREG(old.st_mode)) {
        ::fcntl(writeFd, F_SETFL, ::fcntl(writeFd, F_GETFL) & ~O_NONBLOCK);
        fd_ = writeFd;
        mode_ = Mode::Direct;
        return;
    }
    // A file with other names keeps them only when it is written in place.
    if (old.st_nlink == 1 && OpenTemporary(0600)) {
        struct stat mine {};
        bool ownerKept = ::fstat(fd_, &mine) == 0 &&
                         ((mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) ||
                          ::fchown(fd_, old.st_uid, old.st_gid) == 0);
        // The mode after the owner: a change of owner clears the set-id bits.
        if (ownerKept && ::fchmod(fd_, old.st_mode & 07777) == 0) {
            ::close(writeFd);
            return;
        }
        ::close(fd_);
        fd_ = -1;
        DropTemporaryName();
    }
    OpenInPlace(writeFd);
}

bool FileSave::Check(SaveStep step, uint64_t offset, size_t size)
{
    if (SaveFault fault = CurrentFault()) {
        if (int error = fault(step, target_, offset, size)) {
            errno = error;
            return false;
        }
    }
    return true;
}

bool FileSave::OpenTemporary(mode_t mode)
{
    // An unnamed file vanishes with the process that is killed while writing it.
    int fd = -1;
    errno = 0;
    if (Check(SaveStep::Create, 0, 0))
        fd = ::open(DirectoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        fd_ = fd;
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    // The file system has no unnamed files: a named one, noted in the journal so that the next
    // start removes it if this process is killed.
    const std::string id = SaveId();
    NoteTemporaryName(id);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = TemporaryName(target_, attempt == 0 ? id : SaveId());
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd < 0)
            continue;
        if (attempt > 0)
            NoteTemporaryName(id);
    }
    if (fd < 0) {
        KeepErrno keep;
        temp_.clear();
        DropTemporaryName();
        return false;
    }
    fd_ = fd;
    return true;
}

void FileSave::NoteTemporaryName(const std::string& id)
{
    const std::string journal = SaveJournalDir();
    if (journal.empty())
        return;
    KeepErrno keep;
    if (tempNote_.empty())
        tempNote_ = journal + "/" + id + ".tmp";
    // The note names the temporary file that will be (or is) made for this save.
    std::string temp = temp_.empty() ? TemporaryName(target_, id) : temp_;
    int fd = ::open(tempNote_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        tempNote_.clear();
        return;
    }
    WriteAt(fd, temp.data(), temp.size(), 0, false);
    ::close(fd);
}

void FileSave::DropTemporaryName()
{
    KeepErrno keep;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (!tempNote_.empty()) {
        ::unlink(tempNote_.c_str());
        tempNote_.clear();
    }
}

bool FileSave::OpenInPlace(int writeFd)
{
    int readFd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (readFd < 0) {
        KeepErrno keep;
        ::close(writeFd);
        return Fail(keep.value);
    }
    // The old contents go aside first, onto the disk when there is a journal: any failure, and
    // the next start after a kill, puts them back.
    const std::string journal = SaveJournalDir();
    bool kept = journal.empty() ? ReadAll(readFd, oldContents_) : KeepRecoveryCopy(journal, readFd);
    if (!kept) {
        KeepErrno keep;
        ::close(readFd);
        ::close(writeFd);
        oldContents_.clear();
        return Fail(keep.value);
    }
    ::close(readFd);
    fd_ = writeFd;
    mode_ = Mode::InPlace;
    return true;
}

bool FileSave::KeepRecoveryCopy(const std::string& journal, int readFd)
{
    const std::string id = SaveId();
    const std::string part = journal + "/" + id + ".part";
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    std::string head = kRecoveryMagic + target_ + "\n";
    bool ok = ::fstat(readFd, &st) == 0;
    head += std::to_string(st.st_size) + "\n";
    ok = ok && WriteAt(fd, head.data(), head.size(), 0, true) && CopyRest(readFd, fd, static_cast<off_t>(head.size()));
    // The file may have changed length while it was read: the copy says what it holds.
    struct stat copy {};
    ok = ok && ::fstat(fd, &copy) == 0;
    if (ok && static_cast<uint64_t>(copy.st_size) != head.size() + static_cast<uint64_t>(st.st_size)) {
        errno = EAGAIN;
        ok = false;
    }
    // On the disk before the file is touched, and known to the directory by its finished name.
    ok = ok && Check(SaveStep::Sync, 0, 0) && ::fsync(fd) == 0;
    KeepErrno keep;
    ::close(fd);
    const std::string rec = journal + "/" + id + ".rec";
    ok = ok && ::rename(part.c_str(), rec.c_str()) == 0 && (Check(SaveStep::Sync, 0, 0) && SyncDirectory(journal));
    if (!ok) {
        keep.value = errno;
        ::unlink(part.c_str());
        ::unlink(rec.c_str());
        return false;
    }
    recovery_ = rec;
    return true;
}

void FileSave::DropRecoveryCopy()
{
    if (!recovery_.empty()) {
        KeepErrno keep;
        ::unlink(recovery_.c_str());
        recovery_.clear();
    }
}

FileSave::~FileSave()
{
    KeepErrno keep;
    if (fd_ >= 0)
        Abandon();
}

bool FileSave::Fail(int error)
{
    if (!failed_) {
        failed_ = true;
        error_ = error ? error : EIO;
    }
    errno = error_;
    return false;
}

bool FileSave::Write(const void* data, size_t size)
{
    if (fd_ < 0 || failed_)
        return Fail(error_);
    if (size == 0)
        return true;
    if (!Check(SaveStep::Write, written_, size))
        return Fail(errno);
    if (!WriteAt(fd_, static_cast<const char*>(data), size, static_cast<off_t>(written_), mode_ == Mode::InPlace))
        return Fail(errno);
    written_ += size;
    return true;
}

void FileSave::SetTimes(const timespec& access, const timespec& lastWrite)
{
    times_[0] = access;
    times_[1] = lastWrite;
    haveTimes_ = true;
}

bool FileSave::Restore()
{
    bool ok = false;
    if (!recovery_.empty()) {
        int fd = ::open(recovery_.c_str(), O_RDONLY | O_CLOEXEC);
        std::string head(sizeof kRecoveryMagic - 1 + target_.size() + 1, '\0');
        ok = fd >= 0 && ReadSome(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
        // The length line: read byte by byte, it is short.
        uint64_t length = 0;
        char c = 0;
        while (ok && (ok = ReadSome(fd, &c, 1) == 1) && c != '\n')
            length = length * 10 + static_cast<uint64_t>(c - '0');
        ok = ok && CopyRest(fd, fd_, 0) && ::ftruncate(fd_, static_cast<off_t>(length)) == 0 && ::fsync(fd_) == 0;
        if (fd >= 0)
            ::close(fd);
        // A copy that could not be put back stays for the next start to put back.
        if (ok) {
            DropRecoveryCopy();
        } else {
            std::lock_guard<std::mutex> lock(g_hooksLock);
            g_leftCopies.emplace_back(target_, recovery_);
            recovery_.clear();
        }
        return ok;
    }
    ok = WriteAt(fd_, oldContents_.data(), oldContents_.size(), 0, true) &&
         ::ftruncate(fd_, static_cast<off_t>(oldContents_.size())) == 0;
    ::fsync(fd_);
    return ok;
}

bool FileSave::CommitTemporary()
{
    // On the disk before it takes the old file's place: a power loss never leaves an empty file.
    bool ok = (!haveTimes_ || ::futimens(fd_, times_) == 0) && Check(SaveStep::Flush, 0, 0) &&
              Check(SaveStep::Sync, 0, 0) && ::fsync(fd_) == 0;
    const bool unnamed = temp_.empty();
    if (ok && unnamed) {
        // Rename only after every write succeeded: a failed save keeps the old file.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        auto link = [&](const std::string& name) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                   (errno == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
        };
        ok = Check(SaveStep::Rename, 0, 0);
        // A new file is linked in under its own name, unless another has made it meanwhile.
        bool linked = false;
        if (ok && newFile_) {
            linked = link(target_);
            ok = linked || errno == EEXIST;
        }
        if (ok && !linked) {
            // Links cannot replace a file: a named link, noted in the journal, is renamed over it.
            const std::string id = SaveId();
            NoteTemporaryName(id);
            temp_ = TemporaryName(target_, id);
            ok = link(temp_);
            if (!ok)
                temp_.clear();
        }
    }
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && !temp_.empty())
        ok = (unnamed || Check(SaveStep::Rename, 0, 0)) && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        KeepErrno keep;
        DropTemporaryName();
        return Fail(keep.value);
    }
    temp_.clear();
    DropTemporaryName();
    DropLeftCopies();
    SweepStaleTemporaries(target_);
    // The new name on the disk too. The file is in place whatever this answers.
    if (Check(SaveStep::Sync, 0, 0))
        SyncDirectory(DirectoryOf(target_));
    return true;
}

void FileSave::DropLeftCopies()
{
    std::lock_guard<std::mutex> lock(g_hooksLock);
    std::erase_if(g_leftCopies, [this](const std::pair<std::string, std::string>& left) {
        if (left.first != target_)
            return false;
        ::unlink(left.second.c_str());
        return true;
    });
}

bool FileSave::Commit()
{
    if (fd_ < 0 || failed_) {
        Abandon();
        return Fail(error_);
    }
    bool ok = true;
    switch (mode_) {
    case Mode::Temporary:
        return CommitTemporary();
    case Mode::InPlace:
        // The new contents on the disk before the recovery copy goes.
        ok = ::ftruncate(fd_, static_cast<off_t>(written_)) == 0 && (!haveTimes_ || ::futimens(fd_, times_) == 0) &&
             Check(SaveStep::Flush, 0, 0) && Check(SaveStep::Sync, 0, 0) && ::fsync(fd_) == 0;
        if (!ok) {
            Fail(errno);
            Abandon();
            return Fail(error_);
        }
        DropRecoveryCopy();
        DropLeftCopies();
        break;
    case Mode::Direct:
        break;
    }
    ok = ::close(fd_) == 0;
    fd_ = -1;
    oldContents_.clear();
    return ok || Fail(errno);
}

void FileSave::Abandon()
{
    if (fd_ < 0)
        return;
    KeepErrno keep;
    if (mode_ == Mode::InPlace)
        Restore();
    ::close(fd_);
    fd_ = -1;
    DropTemporaryName();
    oldContents_.clear();
    if (!failed_)
        Fail(ECANCELED);
}

bool SaveFileContents(std::string_view name, std::string_view data, FileSave::Name kind, mode_t newFileMode)
{
    FileSave save(name, kind, newFileMode);
    if (!save.IsOpen())
        return false;
    save.Write(data);
    return save.Commit();
}
