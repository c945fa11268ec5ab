// Simulated chips: each area's memory kept in SIM/<manufacturer>_<device>_<tag>.bin.
#include "drv/Internal.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zml {

namespace {

std::string SimDir()
{
    const char* env = std::getenv("ZENTA_SIM_DIR");
    std::string dir = env && *env ? env : LibraryDir() + "SIM";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// Names from the module end up in a file name: keep them to plain characters.
std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (std::isalnum(u) || c == '-' || c == '+') ? c : '_';
    }
    return out;
}

bool MakeDirs(const std::string& dir)
{
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    return true;
}

// 32 hexadecimal digits from the kernel's random source; empty when it has none.
std::string RandomId()
{
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// A temporary file's name part after ".~": 32 small hexadecimal digits.
bool IsTemporaryId(const std::string& text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// True while the name leads to the file open at fd.
bool NameLeadsTo(const std::string& name, int fd)
{
    struct stat byName {}, byFd {};
    return ::lstat(name.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

// The writer of a temporary file holds a lock on it until the rename: a file whose lock no one
// holds was left by a writer that is gone. The directory may be shared by several programs.
void SweepLeftovers(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string dirName = path.substr(0, slash + 1);
    const std::string prefix = path.substr(slash + 1) + ".~";
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            IsTemporaryId(name.substr(prefix.size())))
            names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string temp = dirName + name;
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            NameLeadsTo(temp, fd))
            ::unlink(temp.c_str());
        ::close(fd);
    }
}

// Makes the rename lasting: best effort, the chip's file is in place either way.
void SyncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string SimFilePath(const DRIVER& driver, const AREA& area)
{
    return SimDir() + Plain(driver.manufacturer) + "_" + Plain(driver.device) + "_" + Plain(area.tag) + ".bin";
}

void FillBlank(std::vector<uint8_t>& image, BuffUnit unit, uint32_t blank, size_t from)
{
    uint32_t width = UnitBytes(unit);
    for (size_t i = from; i < image.size(); ++i) {
        if (unit == UnitBit)
            image[i] = blank ? 0xFF : 0x00;
        else
            image[i] = static_cast<uint8_t>(blank >> (8 * (i % width)));
    }
}

std::vector<uint8_t> LoadSimImage(const DRIVER& driver, const AREA& area)
{
    BuffUnit unit = area.defaultUnit.GetValue();
    size_t bytes = UnitsToBytes(unit, area.defaultSize.GetValue());
    std::vector<uint8_t> image(bytes);
    size_t got = 0;
    const std::string path = SimFilePath(driver, area);
    SweepLeftovers(path);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(image.data(), 1, bytes, f);
        std::fclose(f);
    }
    // A missing or short file: the rest of the chip is blank.
    FillBlank(image, unit, area.blank.GetValue(), got);
    return image;
}

bool SaveSimImage(const DRIVER& driver, const AREA& area, const std::vector<uint8_t>& image, std::string& error)
{
    std::string path = SimFilePath(driver, area);
    std::string dir = path.substr(0, path.rfind('/') + 1);
    if (!MakeDirs(dir)) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    // Rename only after every write succeeded: a failed save keeps the old chip. The directory
    // may be shared: the temporary file is a new file under a name no one can foresee, never a
    // file or link that someone else put there.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + ".~" + RandomId();
        if (temp.size() == path.size() + 2)
            break;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
        // Held until the rename: the lock tells a sweep that the writer is there. A sweep that
        // took the new file away before the lock was held leaves a name to make again.
        if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
            const int why = errno;
            ::unlink(temp.c_str());
            ::close(fd);
            fd = -1;
            errno = why;
            break;
        }
        if (fd >= 0 && !NameLeadsTo(temp, fd)) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno ? errno : EEXIST);
        return false;
    }
    size_t done = 0;
    while (done < image.size()) {
        ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            error = temp + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::unlink(temp.c_str());
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // On the disk before the rename: a crash must not leave the name on an empty file.
    if (::fsync(fd) != 0) {
        error = temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        ::close(fd);
        return false;
    }
    // Renamed while the lock is held, so no sweep takes the file meanwhile.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        ::close(fd);
        return false;
    }
    ::close(fd);
    SyncDirectory(dir);
    return true;
}

} // namespace zml
