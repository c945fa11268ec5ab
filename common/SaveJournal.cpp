// SaveJournal: entries made whole under names of their own, held by a lock, in a private directory.
#include "common/SaveJournal.h"

#include "common/FileIo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_dirLock;
std::string g_journalDir;
// Whether the program has said that no journal can be kept, since the journal was last set.
std::atomic<bool> g_saidNoJournal{false};

// Tries for a name that no entry has; with 128 random bits a second try is already rare.
constexpr int kNameAttempts = 16;

// Gives the unnamed file at fd the name, unless something has it already (EEXIST).
bool LinkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
}

// Renames from to name, unless something has that name already (EEXIST).
bool RenameNoReplace(const std::string& from, const std::string& name)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a second name, which never replaces one.
    if (::link(from.c_str(), name.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

std::string CandidateFromEnvironment(const char* variable, const char* tail)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) + tail : std::string();
}

} // namespace

JournalEntry::~JournalEntry()
{
    Drop();
}

JournalEntry::JournalEntry(JournalEntry&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_)
{
    other.fd_ = -1;
    other.path_.clear();
}

JournalEntry& JournalEntry::operator=(JournalEntry&& other) noexcept
{
    if (this != &other) {
        Drop();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

bool JournalEntry::Create(const std::string& dir, std::string_view suffix, const std::function<bool(int fd)>& fill,
                          const std::function<bool()>& mayFlush)
{
    Drop();
    // Unnamed while it is filled: a kill before it is whole leaves nothing to look at.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Locked before it has any name, so that no look at a name finds it unlocked while its writer
    // lives.
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    std::string part;
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        // The file system has no unnamed files: a ".part" name while it is filled, which the next
        // start removes once its writer is gone. Another start may remove it between its making
        // and its lock: then it is made again.
        for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
            part = dir + "/" + NewSaveId() + ".part";
            fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 && errno != EEXIST)
                return false;
            if (fd >= 0 && (::flock(fd, LOCK_EX) != 0 || !NameLeadsTo(part, fd))) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0) {
            errno = EEXIST;
            return false;
        }
    }
    bool ok = fill(fd) && (!mayFlush || (mayFlush() && ::fsync(fd) == 0));
    std::string name;
    for (int attempt = 0; ok && attempt < kNameAttempts; ++attempt) {
        name = dir + "/" + NewSaveId() + std::string(suffix);
        ok = part.empty() ? LinkUnnamed(fd, name) : RenameNoReplace(part, name);
        if (ok || errno != EEXIST)
            break;
        ok = true;
        name.clear();
    }
    ok = ok && !name.empty() && (!mayFlush || (mayFlush() && SyncDirectory(dir)));
    if (!ok) {
        int error = errno ? errno : EEXIST;
        if (!name.empty())
            ::unlink(name.c_str());
        if (!part.empty())
            ::unlink(part.c_str());
        ::close(fd);
        errno = error;
        return false;
    }
    path_ = name;
    fd_ = fd;
    return true;
}

void JournalEntry::Drop()
{
    if (fd_ < 0)
        return;
    int error = errno;
    // The name goes before the lock: nobody finds the entry unlocked.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    errno = error;
}

std::string NewSaveId()
{
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof bytes) {
        // No random source: the time, the process and a serial number, mixed.
        static std::atomic<uint64_t> serial{0};
        uint64_t a = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 32);
        uint64_t b = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) + serial++;
        for (size_t i = 0; i < sizeof bytes; ++i) {
            uint64_t& x = i < 8 ? a : b;
            x ^= x >> 31;
            x *= 0x9E3779B97F4A7C15ull;
            bytes[i] = static_cast<unsigned char>(x >> 56);
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

bool IsSaveId(std::string_view text)
{
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool IsPrivateDir(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0 && (st.st_mode & 0300) == 0300;
}

bool MakePrivateDir(const std::string& path)
{
    // Made before: one look tells, without making every directory on its path again.
    if (IsPrivateDir(path))
        return true;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    return IsPrivateDir(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

void SetSaveJournalDir(std::string dir)
{
    std::lock_guard<std::mutex> lock(g_dirLock);
    g_journalDir = std::move(dir);
    g_saidNoJournal = false;
}

bool FirstSaveWithoutJournal()
{
    return !g_saidNoJournal.exchange(true);
}

std::vector<std::string> SaveJournalCandidates()
{
    {
        std::lock_guard<std::mutex> lock(g_dirLock);
        if (!g_journalDir.empty())
            return {g_journalDir};
    }
    std::vector<std::string> dirs;
    std::string state = CandidateFromEnvironment("XDG_STATE_HOME", "/zenta/saves");
    if (state.empty())
        state = CandidateFromEnvironment("HOME", "/.local/state/zenta/saves");
    if (!state.empty())
        dirs.push_back(state);
    if (std::string runtime = CandidateFromEnvironment("XDG_RUNTIME_DIR", "/zenta-saves"); !runtime.empty())
        dirs.push_back(runtime);
    std::string temp = CandidateFromEnvironment("TMPDIR", "");
    dirs.push_back((temp.empty() ? std::string("/tmp") : temp) + "/zenta-saves-" + std::to_string(::geteuid()));
    return dirs;
}

std::string SaveJournalDir()
{
    {
        std::lock_guard<std::mutex> lock(g_dirLock);
        if (!g_journalDir.empty())
            return g_journalDir;
    }
    for (const std::string& dir : SaveJournalCandidates())
        if (MakePrivateDir(dir))
            return dir;
    return {};
}

bool NameLeadsTo(const std::string& name, int fd)
{
    struct stat byName {}, byFd {};
    return ::lstat(name.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

std::vector<std::string> JournalDirsToMend()
{
    {
        std::lock_guard<std::mutex> lock(g_dirLock);
        if (!g_journalDir.empty())
            return {g_journalDir};
    }
    std::vector<std::string> dirs;
    for (std::string& dir : SaveJournalCandidates())
        if (IsPrivateDir(dir))
            dirs.push_back(std::move(dir));
    return dirs;
}

void VisitGoneEntries(const std::string& dir,
                      const std::function<bool(const std::string& path, std::string_view suffix, int fd)>& visit)
{
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const std::string& name : names) {
        size_t dot = name.find('.');
        if (dot == std::string::npos || !IsSaveId(std::string_view(name).substr(0, dot)))
            continue;
        const std::string_view suffix = std::string_view(name).substr(dot);
        if (suffix != ".rec" && suffix != ".tmp" && suffix != ".part")
            continue;
        const std::string path = dir + "/" + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Another start may have dealt with it between the listing and the lock.
        struct stat st {};
        if (WriterGone(fd) && NameLeadsTo(path, fd) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (suffix == ".part" || visit(path, suffix, fd)))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

bool WriterGone(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}
