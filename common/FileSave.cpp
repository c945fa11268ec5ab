// FileSave: temporary file and rename where that keeps the file as it was, writing in place otherwise.
#include "common/FileSave.h"

#include "common/FileIo.h"
#include "common/Message.h"
#include "common/OwnFile.h"
#include "common/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::mutex g_hooksLock;
SaveFault g_fault;
// Recovery copies that could not be put back, by file: held (locked) until this process ends,
// when the next start puts them back, unless a later save of the same file here succeeds first.
std::vector<std::pair<std::string, JournalEntry>> g_leftCopies;

// A temporary name adds ".~" and a save id to the file's name.
constexpr size_t kTemporarySuffixMax = 34;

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
    return positioned ? WriteAllAt(fd, data, size, static_cast<uint64_t>(offset)) : WriteAll(fd, data, size);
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

// The file's name cut so that it and a suffix of up to reserve characters stay within the file
// system's limit on a name.
std::string CutBaseName(const std::string& path, size_t reserve)
{
    std::string base = BaseName(path);
    if (base.size() > NAME_MAX - reserve)
        base.resize(NAME_MAX - reserve);
    return base;
}

// The temporary name beside target for a save id.
std::string TemporaryName(const std::string& target, const std::string& id)
{
    std::string dir = DirectoryOf(target);
    return (dir == "/" ? dir : dir + "/") + CutBaseName(target, kTemporarySuffixMax) + ".~" + id;
}

// Takes the lock that tells others a temporary file's writer is there, and checks that no one
// took the file away before: false when it must be made again.
bool HoldTemporary(int fd, const std::string& name)
{
    return ::flock(fd, LOCK_EX) == 0 && (name.empty() || NameLeadsTo(name, fd));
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

// Removes the temporary files of this file whose writers are gone (killed where no journal noted
// them, or before the note could be read at a start).
void SweepStaleTemporaries(const std::string& target)
{
    const std::string prefix = BaseName(TemporaryName(target, ""));
    const std::string dirName = DirectoryOf(target);
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
            IsSaveId(name.substr(prefix.size())))
            names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = dirName + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriterGone(fd) && NameLeadsTo(path, fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Whether the file found at path, as stat saw it, reads as the program's own file of the kind.
// Read without blocking and without following a link put there since, and only when it is still
// the file that stat saw.
bool HoldsOwnFile(const std::string& path, const struct stat& seen, const FileKind& kind)
{
    if (!S_ISREG(seen.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat now {};
    const bool own = ::fstat(fd, &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
                     IsOwnFile(fd, kind);
    ::close(fd);
    return own;
}

// Said once, before the first save that writes in place without a journal.
void SayNoJournal(const std::string& target)
{
    if (!FirstSaveWithoutJournal())
        return;
    std::string tried;
    for (const std::string& dir : SaveJournalCandidates())
        tried += (tried.empty() ? "" : ", ") + dir;
    KeepErrno keep;
    DoMessage("is",
              "No directory for the save journal can be made (%s): a file written in place, such as '%s', is left "
              "torn if the program is cut short while writing it",
              tried, target);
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

FileSave::FileSave(std::string_view name, Name kind, mode_t newFileMode, const FileKind* own)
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
        // A file of a name the program was given or found is made only under that name itself:
        // a link there to nothing must not choose where the program writes.
        struct stat link {};
        if (own && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            linkToNothing_ = true;
            Fail(EEXIST);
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
    if (own && !HoldsOwnFile(target_, old, *own)) {
        foreign_ = true;
        Fail(EEXIST);
        return;
    }
    // What the user may not write is refused, exactly as creating the file would refuse it.
    // Not blocking: a pipe without a reader must not hang the program.
    int writeFd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (writeFd < 0) {
        Fail(errno);
        return;
    }
    // The file judged above is the file written, not one put under its name since.
    struct stat opened {};
    if (own && (::fstat(writeFd, &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)) {
        ::close(writeFd);
        foreign_ = true;
        Fail(EEXIST);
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
    // An unnamed file vanishes with the process that is killed while writing it. Locked from the
    // start: once it has a name, another save's sweep leaves it alone.
    int fd = -1;
    errno = 0;
    if (Check(SaveStep::Create, 0, 0))
        fd = ::open(DirectoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 && !HoldTemporary(fd, {})) {
        KeepErrno keep;
        ::close(fd);
        return false;
    }
    if (fd >= 0) {
        fd_ = fd;
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    // The file system has no unnamed files: a named one, noted in the journal first, so that the
    // next start removes it if this process is killed.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp_ = TemporaryName(target_, NewSaveId());
        if (!NoteTemporaryName(temp_))
            break;
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd >= 0 && !HoldTemporary(fd, temp_)) {
            ::close(fd);
            fd = -1;
        }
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

bool FileSave::NoteTemporaryName(const std::string& name)
{
    const std::string journal = SaveJournalDir();
    if (journal.empty())
        return true;
    if (tempNote_.IsHeld())
        return ::ftruncate(tempNote_.Fd(), 0) == 0 && WriteAllAt(tempNote_.Fd(), name.data(), name.size(), 0);
    // Without a note the temporary file is still removed by the next save of the same file.
    KeepErrno keep;
    tempNote_.Create(journal, ".tmp", [&](int fd) { return WriteAllAt(fd, name.data(), name.size(), 0); }, nullptr);
    return true;
}

void FileSave::DropTemporaryName()
{
    KeepErrno keep;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    tempNote_.Drop();
}

bool FileSave::OpenInPlace(int writeFd)
{
    int readFd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (readFd < 0 || ::fstat(writeFd, &st) != 0) {
        KeepErrno keep;
        if (readFd >= 0)
            ::close(readFd);
        ::close(writeFd);
        return Fail(keep.value);
    }
    old_.target = target_;
    old_.device = st.st_dev;
    old_.inode = st.st_ino;
    old_.oldSize = static_cast<uint64_t>(st.st_size);
    old_.oldWrite = st.st_mtim;
    old_.change = st.st_ctim;
    // The old contents go aside first, onto the disk when there is a journal: any failure, and
    // the next start after a kill, puts them back.
    const std::string journal = SaveJournalDir();
    if (journal.empty())
        SayNoJournal(target_);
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
    const std::string head = old_.Text();
    auto fill = [&](int fd) {
        if (!WriteAllAt(fd, head.data(), head.size(), 0) || !CopyRange(readFd, 0, fd, head.size()))
            return false;
        // The file may have changed length while it was read: the copy says what it holds.
        struct stat copy {};
        if (::fstat(fd, &copy) != 0)
            return false;
        if (static_cast<uint64_t>(copy.st_size) != head.size() + old_.oldSize) {
            errno = EAGAIN;
            return false;
        }
        return true;
    };
    // On the disk, and known to the directory by its name, before the file is touched.
    if (!recovery_.Create(journal, ".rec", fill, [this] { return Check(SaveStep::Sync, 0, 0); }))
        return false;
    recoveryStart_ = head.size();
    stateAt_ = old_.StateOffset();
    return true;
}

bool FileSave::NoteExtent(uint64_t extent)
{
    if (!recovery_.IsHeld())
        return true;
    old_.extent = extent;
    old_.writing = true;
    const std::string state = old_.StateText();
    return WriteAllAt(recovery_.Fd(), state.data(), state.size(), stateAt_);
}

// After each change the save makes, the journal knows the file's change time: a later start puts
// the copy back only into a file that nothing else has changed since.
bool FileSave::NoteFileChanged(int fileFd)
{
    if (!recovery_.IsHeld())
        return true;
    struct stat st {};
    if (::fstat(fileFd, &st) != 0)
        return false;
    old_.writing = false;
    old_.change = st.st_ctim;
    const std::string state = old_.StateText();
    return WriteAllAt(recovery_.Fd(), state.data(), state.size(), stateAt_);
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
    if (mode_ == Mode::InPlace) {
        // The journal knows how far the file may be written before it is.
        if (!NoteExtent(written_ + size))
            return Fail(errno);
        touched_ = true;
    }
    if (!WriteAt(fd_, static_cast<const char*>(data), size, static_cast<off_t>(written_), mode_ == Mode::InPlace))
        return Fail(errno);
    if (mode_ == Mode::InPlace && !NoteFileChanged(fd_))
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

namespace {

constexpr uint32_t kMsgNotPutBack = 6962;

} // namespace

int SaveFaultFor(SaveStep step, const std::string& target, uint64_t offset, size_t size)
{
    const SaveFault fault = CurrentFault();
    return fault ? fault(step, target, offset, size) : 0;
}

bool FileSave::Restore()
{
    if (recovery_.IsHeld()) {
        if (PutBack(recovery_.Fd(), recoveryStart_, old_, fd_, recovery_.Fd(), stateAt_)) {
            recovery_.Drop();
            return true;
        }
        // A copy that could not be put back stays for the next start to put back, into the file
        // as this attempt left it. No caller can tell that the file is torn meanwhile: said here.
        const int error = errno;
        NoteFileChanged(fd_);
        errno = error;
        DoMessage("me", kMsgNotPutBack, target_, recovery_.Path());
        std::lock_guard<std::mutex> lock(g_hooksLock);
        g_leftCopies.emplace_back(target_, std::move(recovery_));
        return false;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, old_.oldWrite};
    bool ok = WriteAt(fd_, oldContents_.data(), oldContents_.size(), 0, true) &&
              ::ftruncate(fd_, static_cast<off_t>(oldContents_.size())) == 0 && ::futimens(fd_, times) == 0;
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
            temp_ = TemporaryName(target_, NewSaveId());
            ok = NoteTemporaryName(temp_) && link(temp_);
            if (!ok) {
                KeepErrno keep;
                temp_.clear();
            }
        }
    }
    // The lock stays until the rename: another save's sweep must not take the named file away.
    const int hold = ::dup(fd_);
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && !temp_.empty())
        ok = (unnamed || Check(SaveStep::Rename, 0, 0)) && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (hold >= 0) {
        KeepErrno keep;
        ::close(hold);
    }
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
    std::erase_if(g_leftCopies, [this](std::pair<std::string, JournalEntry>& left) { return left.first == target_; });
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
        ok = NoteExtent(written_);
        touched_ = true;
        ok = ok && ::ftruncate(fd_, static_cast<off_t>(written_)) == 0 && (!haveTimes_ || ::futimens(fd_, times_) == 0) &&
             NoteFileChanged(fd_) && Check(SaveStep::Flush, 0, 0) && Check(SaveStep::Sync, 0, 0) && ::fsync(fd_) == 0;
        if (!ok) {
            Fail(errno);
            Abandon();
            return Fail(error_);
        }
        recovery_.Drop();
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
    // A file that was not touched needs nothing back: its contents and time are as they were.
    if (mode_ == Mode::InPlace && touched_)
        Restore();
    recovery_.Drop();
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
