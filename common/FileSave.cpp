// FileSave: temporary file and rename where that keeps the file as it was, writing in place otherwise.
#include "common/FileSave.h"

#include "common/Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

SaveWriteFault g_fault;

// Keeps errno of the first failure through the clean-up calls that follow it.
struct KeepErrno {
    int value = errno;
    ~KeepErrno() { errno = value; }
};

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

bool ReadAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// A name beside target that no other file has; -1 with errno when the directory refuses it.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

void SetSaveWriteFault(SaveWriteFault fault)
{
    g_fault = std::move(fault);
}

FileSave::FileSave(std::string_view name, Name kind, mode_t newFileMode)
{
    const std::string path = name.empty() || kind == Name::Native ? std::string(name) : ResolvePath(name);
    if (path.empty()) {
        Fail(ENOENT);
        return;
    }
    // Write where a link points, so that the link stays a link.
    target_ = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) != 0) {
        // A new file: the directory that refuses a temporary file refuses the file too.
        fd_ = CreateTemporary(target_, newFileMode, temp_);
        if (fd_ < 0) {
            temp_.clear();
            Fail(errno);
        }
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
    // A device or a pipe takes the bytes as they come; there is nothing to replace.
    ::fcntl(writeFd, F_SETFL, ::fcntl(writeFd, F_GETFL) & ~O_NONBLOCK);
    if (!S_ISREG(old.st_mode)) {
        fd_ = writeFd;
        mode_ = Mode::Direct;
        return;
    }
    // A file with other names keeps them only when it is written in place.
    if (old.st_nlink == 1) {
        int fd = CreateTemporary(target_, 0600, temp_);
        if (fd >= 0) {
            struct stat mine {};
            bool ownerKept = ::fstat(fd, &mine) == 0 &&
                             ((mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) ||
                              ::fchown(fd, old.st_uid, old.st_gid) == 0);
            // The mode after the owner: a change of owner clears the set-id bits.
            if (ownerKept && ::fchmod(fd, old.st_mode & 07777) == 0) {
                ::close(writeFd);
                fd_ = fd;
                return;
            }
            ::close(fd);
            ::unlink(temp_.c_str());
        }
        temp_.clear();
    }
    OpenInPlace(writeFd);
}

bool FileSave::OpenInPlace(int writeFd)
{
    // The old contents go aside first: any failure puts them back.
    int readFd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    bool read = readFd >= 0 && ReadAll(readFd, oldContents_);
    if (!read) {
        KeepErrno keep;
        if (readFd >= 0)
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
    if (g_fault) {
        if (int error = g_fault(target_, written_, size))
            return Fail(error);
    }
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
    bool ok = WriteAt(fd_, oldContents_.data(), oldContents_.size(), 0, true) &&
              ::ftruncate(fd_, static_cast<off_t>(oldContents_.size())) == 0;
    ::fsync(fd_);
    return ok;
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
        // Rename only after every write succeeded: a failed save keeps the old file.
        ok = !haveTimes_ || ::futimens(fd_, times_) == 0;
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
        ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
        if (!ok) {
            KeepErrno keep;
            ::unlink(temp_.c_str());
            temp_.clear();
            return Fail(keep.value);
        }
        temp_.clear();
        return true;
    case Mode::InPlace:
        ok = ::ftruncate(fd_, static_cast<off_t>(written_)) == 0 && (!haveTimes_ || ::futimens(fd_, times_) == 0);
        if (!ok) {
            Fail(errno);
            Abandon();
            return Fail(error_);
        }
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
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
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
