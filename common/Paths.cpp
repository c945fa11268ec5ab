// Resolving the program's file names on a case-sensitive UTF-8 file system.
#include "common/Paths.h"

#include "common/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns names in the program's form into paths of the file system and opens them. ResolvePath
// normalizes a name and walks it by component, taking over the spelling that the directory has;
// the opening functions resolve first, then either insist on a regular file or, in the AnyKind
// pair, take what is there. A character that the code page lacks travels as kNameEscape followed
// by its UTF-8 bytes, and conversion, comparison and wildcard matching treat that sequence as one
// unit. Failed opens return null or -1 and leave the reason in errno.
unsigned char Fold(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // The capitals А to Я lie 32 below their small letters, as in Latin, but Ё is outside that row
    // and has its own pair. Other letters of the code page are not folded, so they match in the
    // same case only.
    if (c >= 0xC0 && c <= 0xDF)
        return static_cast<unsigned char>(c + 32);
    if (c == 0xA8) // Ё
        return 0xB8;
    return c;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Three bytes are enough for the characters of code page 1251. А (0x410) becomes D0 90, and the
// euro sign (0x20AC) becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow a link, so a link that leads to nothing still counts as existing and
    // ResolvePath returns its own name.
    return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name)
{
    // An empty dir stands for the current directory; a slash here would make the name absolute.
    if (dir.empty())
        return std::string(name);
    if (dir.back() == '/')
        return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// Slashes for backslashes, and no drive: there are no drives here.
std::string Normalize(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // "C:\DEV" becomes "/DEV", while "C:X.DEV" becomes the relative "X.DEV".
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        s.erase(0, 2);
    return s;
}

// The entry of dir that equals name without regard to case; the first in byte order when
// several do, so that the choice does not depend on the order of the directory.
bool FindNoCase(const std::string& dir, std::string_view name, std::string& found)
{
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.empty() ? "." : dir.c_str()), closedir);
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d.get())) {
        std::string_view entry = e->d_name;
        // The entry is tried as its raw bytes and again converted to the code page, so names
        // stored in either encoding are found.
        if (CompareNoCase(entry, name) != 0 && CompareNoCase(NativeToSystem(entry), name) != 0)
            continue;
        if (!any || entry < found) {
            found.assign(entry);
            any = true;
        }
    }
    return any;
}

// Takes pattern and name from the front together and calls itself where a wildcard leaves a
// choice: '*' tries runs from the shortest up, '?' tries one character before none. Each call has
// views of its own, so a failed try needs no undoing.
bool MatchFrom(std::string_view p, std::string_view n)
{
    while (!p.empty()) {
        char c = p.front();
        if (c == '*') {
            while (!p.empty() && p.front() == '*')
                p.remove_prefix(1);
            if (p.empty())
                return true;
            // The run ends between characters, never inside an escaped one.
            for (size_t k = 0;; k += std::max<size_t>(NameEscapeLength(n, k), 1)) {
                // The run may take the whole name, which is tried before giving up. That is how
                // "*.*" matches "README": the star takes all six letters and ".*" is left against
                // an empty name.
                if (MatchFrom(p, n.substr(k)))
                    return true;
                if (k >= n.size())
                    return false;
            }
        }
        if (n.empty())
            return p.find_first_not_of("*?.") == std::string_view::npos;
        // An escaped character counts as one, and matches only its own bytes.
        size_t nameChar = std::max<size_t>(NameEscapeLength(n, 0), 1);
        if (c == '?') {
            if (MatchFrom(p.substr(1), n.substr(nameChar)))
                return true;
            // Here '?' stands for no character: in "A?.TXT" against "A.TXT" taking the dot fails,
            // so the dot is left for the pattern's own dot.
            return n.front() == '.' && MatchFrom(p.substr(1), n);
        }
        size_t patternChar = std::max<size_t>(NameEscapeLength(p, 0), 1);
        // Folding would change the bytes of an escaped character, so they are compared as they
        // are. An escaped character never equals a plain one.
        if (patternChar > 1 || nameChar > 1) {
            if (p.substr(0, patternChar) != n.substr(0, nameChar))
                return false;
        } else if (Fold(static_cast<unsigned char>(c)) != Fold(static_cast<unsigned char>(n.front()))) {
            return false;
        }
        p.remove_prefix(patternChar);
        n.remove_prefix(nameChar);
    }
    return n.empty();
}

} // namespace

std::string ResolvePath(std::string_view systemName, bool& allFound)
{
    allFound = false;
    std::string s = Normalize(systemName);
    if (s.empty())
        return s;
    // A name that exists as given needs no search, and a UTF-8 name passes through here
    // unconverted.
    if (Exists(s)) {
        allFound = true;
        return s;
    }
    allFound = true;
    // The walk drops empty components, and with them a slash at the end, so it is remembered and
    // put back.
    bool trailing = s.back() == '/';
    std::string out = s.front() == '/' ? "/" : "";
    bool parentExists = true;
    size_t at = 0;
    while (at < s.size()) {
        size_t slash = s.find('/', at);
        std::string_view comp = std::string_view(s).substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? s.size() : slash + 1;
        if (comp.empty())
            continue;
        // These are kept and not folded away: behind a link to a directory, ".." leads to the
        // parent of the link's target.
        if (comp == "." || comp == "..") {
            out = Join(out, comp);
            continue;
        }
        std::string native = SystemToNative(comp);
        if (parentExists) {
            // The order matters: the exact spelling comes first, then its UTF-8 form, then the
            // search without regard to case, so a file that differs in case cannot hide the one
            // that was named. "DEV\X.DEV" resolves to "dev/x.dev" when that is what the
            // directories hold.
            std::string exact = Join(out, comp);
            if (Exists(exact)) {
                out = exact;
                continue;
            }
            // For a plain ASCII component both forms are the same and the second lookup is saved.
            if (native != comp && Exists(Join(out, native))) {
                out = Join(out, native);
                continue;
            }
            std::string found;
            if (!HasWildcards(comp) && FindNoCase(out, comp, found)) {
                out = Join(out, found);
                continue;
            }
        }
        // From here on nothing can exist; wildcards stay in the program's code page for FileFinder.
        parentExists = false;
        allFound = false;
        // A missing component is converted, so a file created under the result gets a UTF-8 name.
        out = Join(out, HasWildcards(comp) ? std::string(comp) : native);
    }
    if (trailing && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::string ResolvePath(std::string_view systemName)
{
    bool allFound;
    return ResolvePath(systemName, allFound);
}

namespace {

// The open(2) flags of an fopen mode: "r", "w", "a", each with "+", "b", "x" or "e".
int ModeFlags(const char* mode)
{
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = O_RDONLY;
        break;
    case 'w':
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        // OpenPath reports this as EINVAL.
        return -1;
    }
    // '+' replaces just the access bits, so "w+" still creates and truncates while "r+" does
    // neither. 'b' needs no flag here, nor does 'e', since OpenRetried adds O_CLOEXEC itself.
    for (const char* c = mode + 1; *c; ++c)
        if (*c == '+')
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        else if (*c == 'x')
            flags |= O_EXCL;
    return flags;
}

int OpenRetried(const std::string& path, int flags, int permission)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(permission));
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

// O_NONBLOCK keeps the open from waiting on a FIFO. The type is then read from the descriptor and
// not from the path, so the file that is tested is the one that was opened. The truncation and the
// return to blocking mode follow while error is still 0.
int OpenRegularFile(const std::string& nativePath, int flags, int permission)
{
    // A truncation waits until the file is known to be a regular one.
    const int fd = OpenRetried(nativePath, (flags & ~O_TRUNC) | O_NONBLOCK, permission);
    if (fd < 0)
        return -1;
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // O_TRUNC with read-only access is ignored, as ftruncate needs a descriptor open for writing.
    if (!error && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd, 0) != 0)
        error = errno;
    // The flag was added for the open, so it is taken off again unless the caller asked for it.
    if (!error && !(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        // close may change errno, so the first error is put back after it.
        errno = error;
        return -1;
    }
    return fd;
}

FILE* OpenPath(std::string_view systemName, const char* mode)
{
    std::string path = ResolvePath(systemName);
    const int flags = ModeFlags(mode);
    if (path.empty() || flags < 0) {
        errno = path.empty() ? ENOENT : EINVAL;
        return nullptr;
    }
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0)
        return nullptr;
    // fdopen does not truncate, even for "w"; OpenRegularFile has done that by now. On success the
    // stream owns the descriptor, on failure it must still be closed here.
    FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

int OpenPathFd(std::string_view systemName, int flags, int permission)
{
    std::string path = ResolvePath(systemName);
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    return OpenRegularFile(path, flags, permission);
}

FILE* OpenPathAnyKind(std::string_view systemName, const char* mode)
{
    std::string path = ResolvePath(systemName);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // fopen reads the mode itself, so ModeFlags and the test for a regular file do not apply, and
    // opening a FIFO may wait for its other end.
    return std::fopen(path.c_str(), mode);
}

int OpenPathFdAnyKind(std::string_view systemName, int flags, int permission)
{
    std::string path = ResolvePath(systemName);
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // The caller's flags go through without O_NONBLOCK, so this may wait too; O_TRUNC takes effect
    // in the open itself.
    return OpenRetried(path, flags, permission);
}

bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    return MatchFrom(pattern, name);
}

bool HasWildcards(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string FullPath(std::string_view systemName)
{
    std::string s = Normalize(systemName);
    if (s.empty() || s.front() != '/') {
        char cwd[PATH_MAX];
        std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
        // A double slash from a base of "/" does no harm, as empty components are skipped below.
        // An empty name gives the current directory with a slash at its end.
        s = base + "/" + s;
    }
    bool trailing = s.back() == '/';
    // The parts are views into s, so s must not change until out is built.
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at < s.size()) {
        size_t slash = s.find('/', at);
        std::string_view comp = std::string_view(s).substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? s.size() : slash + 1;
        if (comp.empty() || comp == ".")
            continue;
        if (comp == "..") {
            // At the root ".." has nothing to remove and is dropped: "/../A" gives "/A". In the
            // directory "/W", "DEV\..\X.DEV" gives "/W/X.DEV" whether or not DEV exists.
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(comp);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    // With no parts left the result is the root and not an empty string.
    if (out.empty() || trailing)
        out += '/';
    return out;
}

std::string SystemToNative(std::string_view cp1251)
{
    if (IsAscii(cp1251))
        return std::string(cp1251);
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (size_t i = 0; i < cp1251.size();) {
        // An escaped character goes back as the bytes it came with.
        if (size_t len = NameEscapeLength(cp1251, i)) {
            // len counts the escape byte as well, so the bytes behind it are len - 1. This undoes
            // what NativeToSystem does, and such a name keeps its bytes on the way there and back.
            out.append(cp1251, i + 1, len - 1);
            i += len;
            continue;
        }
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(cp1251[i++])));
    }
    return out;
}

std::string NativeToSystem(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        size_t len = Utf8SequenceAt(utf8, i, cp);
        if (len == 0) {
            // Not UTF-8: the byte is taken as a code page 1251 character as it stands.
            out += utf8[i++];
            continue;
        }
        // A character above 0xFFFF would be cut to another one by the cast, so it is counted as
        // missing from the code page.
        unsigned char b = cp <= 0xFFFF ? UnicodeToCp1251(static_cast<char16_t>(cp)) : '?';
        // '?' means that there is no counterpart, unless the character is a question mark itself.
        // One that maps to the escape byte is escaped too, or it would later be read as the start
        // of an escape.
        if ((b == '?' && cp != '?') || b == kNameEscape) {
            // The code page has no place for it: keep its own bytes behind the escape.
            out += static_cast<char>(kNameEscape);
            out.append(utf8, i, len);
        } else {
            out += static_cast<char>(b);
        }
        i += len;
    }
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // An escaped character is compared as its bytes: case folding would change them.
        size_t ea = NameEscapeLength(a, i);
        size_t eb = NameEscapeLength(b, j);
        if (ea || eb) {
            // Where one side alone is escaped, its bytes are compared with a single byte of the
            // other, so the result is never equal.
            int c = a.substr(i, ea ? ea : 1).compare(b.substr(j, eb ? eb : 1));
            if (c != 0)
                return c < 0 ? -1 : 1;
            i += ea ? ea : 1;
            j += eb ? eb : 1;
            continue;
        }
        // The bytes are compared unsigned, which puts Cyrillic letters behind Latin ones.
        unsigned char x = Fold(static_cast<unsigned char>(a[i++]));
        unsigned char y = Fold(static_cast<unsigned char>(b[j++]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one name begins the other, the shorter comes first: "DEV" against "DEVICE" gives -1.
    size_t restA = a.size() - i;
    size_t restB = b.size() - j;
    return restA == restB ? 0 : restA < restB ? -1 : 1;
}
