// RecoverInterruptedSaves: what the next start mends of saves whose processes are gone.
#include "common/FileSave.h"

#include "common/FileIo.h"
#include "common/Message.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A header is short: the magic line, a path and a few numbers.
constexpr size_t kHeaderMax = PATH_MAX + 256;

constexpr uint32_t kMsgPutBack = 6960;
constexpr uint32_t kMsgNotPutBack = 6961;

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary file that the note names.
bool RemoveNotedTemporary(int noteFd, int& mended)
{
    char name[PATH_MAX + 1];
    ssize_t n = ::pread(noteFd, name, PATH_MAX, 0);
    if (n <= 0)
        return true;
    const std::string temp(name, static_cast<size_t>(n));
    const std::string base = BaseName(temp);
    size_t mark = base.rfind(".~");
    // Only a temporary name of a save is ever removed.
    if (temp[0] != '/' || mark == std::string::npos || mark == 0 || !IsSaveId(std::string_view(base).substr(mark + 2)))
        return true;
    if (::unlink(temp.c_str()) == 0)
        ++mended;
    return true;
}

// Copies the old contents into a file of their own beside the entry; its path, or empty.
std::string KeepAside(const std::string& entry, int copyFd, uint64_t from, const RecoveryHeader& head)
{
    const std::string dir = entry.substr(0, entry.rfind('/'));
    const std::string id = BaseName(entry).substr(0, 32);
    std::string base = BaseName(head.target);
    if (base.size() > NAME_MAX - 38)
        base.resize(NAME_MAX - 38);
    for (const std::string& tag : {id.substr(0, 8), id}) {
        const std::string kept = dir + "/" + base + "." + tag + ".old";
        int out = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0 && errno == EEXIST)
            continue;
        if (out < 0)
            return {};
        bool ok = CopyRange(copyFd, from, out, 0) && ::fsync(out) == 0;
        ok = ::close(out) == 0 && ok;
        if (ok)
            return kept;
        ::unlink(kept.c_str());
        return {};
    }
    return {};
}

// The entry open for writing its state line, when it is still the copy that was read; else -1.
int OpenToNote(const std::string& entry, const struct stat& copy)
{
    const int fd = ::open(entry.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_dev != copy.st_dev || st.st_ino != copy.st_ino)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts a recovery copy back when its file is the same file in a state its save left; else keeps
// the old contents aside and says where. True when the entry is done with.
bool MendFromCopy(const std::string& entry, int copyFd, int& mended)
{
    std::string text(kHeaderMax, '\0');
    ssize_t got = ::pread(copyFd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    RecoveryHeader head;
    size_t length = 0;
    struct stat copy {};
    // Not a copy this program wrote whole: left alone.
    if (!head.Parse(text, length) || ::fstat(copyFd, &copy) != 0 ||
        static_cast<uint64_t>(copy.st_size) != length + head.oldSize)
        return false;
    int out = ::open(head.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat now {};
    // A file changed after the save's last note was written by someone else, whatever its length.
    const bool same = out >= 0 && ::fstat(out, &now) == 0 && S_ISREG(now.st_mode) &&
                      static_cast<uint64_t>(now.st_dev) == head.device && static_cast<uint64_t>(now.st_ino) == head.inode &&
                      head.SizeFits(static_cast<uint64_t>(now.st_size)) &&
                      head.ChangeFits(now.st_ctim, copy.st_mtim);
    if (same) {
        // The state line ends the header of a copy that has one.
        const int stateFd = head.hasChange ? OpenToNote(entry, copy) : -1;
        const uint64_t stateAt = head.hasChange ? length - head.StateText().size() : 0;
        const bool ok = PutBack(copyFd, length, head, out, stateFd, stateAt);
        const int error = errno;
        ::close(out);
        if (stateFd >= 0)
            ::close(stateFd);
        // A copy that could not be put back stays for the next start, which finishes the put-back.
        if (ok) {
            ++mended;
            DoMessage("im", kMsgPutBack, head.target);
        } else {
            errno = error;
            DoMessage("me", kMsgNotPutBack, head.target, entry);
        }
        return ok;
    }
    if (out >= 0)
        ::close(out);
    // The file was made again, changed or removed since: the old contents must not overwrite it.
    const std::string kept = KeepAside(entry, copyFd, length, head);
    DoMessage("s",
              "The file '%s' was changed after a save of it was cut short; its contents from before that save are "
              "kept in '%s'",
              head.target, kept.empty() ? entry : kept);
    return !kept.empty();
}

} // namespace

int RecoverInterruptedSaves()
{
    int mended = 0;
    for (const std::string& dir : JournalDirsToMend())
        VisitGoneEntries(dir, [&](const std::string& path, std::string_view suffix, int fd) {
            return suffix == ".tmp" ? RemoveNotedTemporary(fd, mended) : MendFromCopy(path, fd, mended);
        });
    return mended;
}
