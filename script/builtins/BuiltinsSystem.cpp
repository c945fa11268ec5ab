// The scripts' built-ins for directories, handles and the system.
//
// Scripts call these with the old runtime's names and results (0 or -1 with errno, drive
// numbers, the find block); each is a thin wrapper over this system's own calls. Names cross
// between the scripts' code page and the file system through the path service. There is one
// drive, C: (number 2), which is the whole file tree: a path keeps this system's separators,
// and a drive prefix that a script writes is dropped by the path service.
#include "script/builtins/HandlerFamilies.h"

#include "common/FileFinder.h"
#include "common/Paths.h"
#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/CLibHandles.h"
#include "script/builtins/PumpedWait.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr uint32_t kDriveC = 2;
constexpr size_t kMaxPath = 260; // bytes of a path result, its terminator included

// The old runtime's file attributes.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// The old runtime's permission bit of creat.
constexpr uint32_t kWritePermission = 0x0080;

uint32_t IntResult(long long value)
{
    return uint32_t(int32_t(value));
}

// A failure with its error number, as the runtime reports one.
uint32_t Fail(int error)
{
    errno = error;
    return IntResult(-1);
}

// The drive argument's number: 0 is the current drive, 1 A:, 2 B:, 3 C: ...; true for C:.
bool IsDriveC(uint32_t drive)
{
    return drive == 0 || drive == kDriveC + 1;
}

// The path argument resolved to a name of the file system.
std::string NativeArg(uint16_t index, StackFrame& frame)
{
    return ResolvePath(StringArg(index, frame));
}

// Writes the text and its terminator into an array that a check has found big enough.
void PutText(CFSymbol& array, std::string_view text)
{
    if (!text.empty())
        std::memmove(array.Data(), text.data(), text.size());
    array.Data()[text.size()] = 0;
}

// The text cut to fit `room` bytes with its terminator.
std::string_view Fit(std::string_view text, size_t room)
{
    return text.substr(0, room ? room - 1 : 0);
}

// The current directory in the scripts' code page; empty when the system cannot give it.
std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? NativeToSystem(buffer) : std::string();
}

// ---- Directories and files ------------------------------------------------------------------

uint32_t Chdir(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(::chdir(NativeArg(0, frame).c_str()));
}

uint32_t Mkdir(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(::mkdir(NativeArg(0, frame).c_str(), 0777));
}

uint32_t Rmdir(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(::rmdir(NativeArg(0, frame).c_str()));
}

uint32_t Unlink(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(::unlink(NativeArg(0, frame).c_str()));
}

// The directory without its leading separator, as the runtime gives it without the drive.
uint32_t Getcurdir(StackFrame& frame)
{
    CFSymbol* dir = CheckArrayArgLength(256, 1, frame);
    if (!dir)
        return 0;
    if (!IsDriveC(ArgWord(0) & 0xFFFF))
        return Fail(EINVAL);
    const std::string cwd = CurrentDirectory();
    if (cwd.empty())
        return Fail(ENOENT);
    const std::string_view path = std::string_view(cwd).substr(cwd.front() == '/' ? 1 : 0);
    if (path.size() >= 256)
        return Fail(ERANGE);
    PutText(*dir, path);
    return 0;
}

uint32_t Getcwd(StackFrame& frame)
{
    const std::string cwd = CurrentDirectory();
    if (cwd.empty() || cwd.size() > 2048)
        return 0;
    if (CFSymbol* buffer = CheckArrayArgLength(uint32_t(cwd.size() + 1), 0, frame))
        PutText(*buffer, cwd);
    return 0;
}

uint32_t Getdisk(StackFrame&)
{
    return kDriveC;
}

uint32_t Setdisk(StackFrame&)
{
    return (ArgWord(0) & 0xFFFF) == kDriveC ? 1 : 0;
}

uint32_t Getdfree(StackFrame&)
{
    struct statvfs fs;
    if (!IsDriveC(ArgWord(0) & 0xFF) || ::statvfs(".", &fs) != 0)
        return 0xFFFFFFFF;
    // A result beyond 32 bits stops just short of the invalid drive's value.
    const unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return bytes >= 0xFFFFFFFFull ? 0xFFFFFFFEu : uint32_t(bytes);
}

// The current directory first, then the directories of PATH; a name with a directory is
// tried only as it stands.
uint32_t Searchpath(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    CFSymbol* result = CheckArrayArgLength(kMaxPath, 1, frame);
    if (!result)
        return 0;
    const std::string name(StringArg(0, frame));
    if (name.empty())
        return 0;
    std::vector<std::string> candidates{name};
    if (name.find_first_of("\\/") == std::string::npos && !(name.size() >= 2 && name[1] == ':')) {
        const char* path = std::getenv("PATH");
        for (std::string_view rest = path ? path : ""; !rest.empty();) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty())
                candidates.push_back(NativeToSystem(dir) + "/" + name);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const std::string& candidate : candidates) {
        bool allFound = false;
        const std::string native = ResolvePath(candidate, allFound);
        struct stat st;
        if (!allFound || ::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        const std::string full = NativeToSystem(FullPath(native));
        if (full.size() >= kMaxPath)
            continue;
        PutText(*result, full);
        return 1;
    }
    return 0;
}

// ---- The find block -------------------------------------------------------------------------

// The find block: offset 0 the search's id (ours), 4 size, 8 attributes, 12 time, 14 date, 16
// the name, 256 bytes.
constexpr uint32_t kFindBlockBytes = 272;
constexpr size_t kOffSearch = 0, kOffSize = 4, kOffAttrib = 8, kOffTime = 12, kOffDate = 14, kOffName = 16;
constexpr size_t kNameBytes = 256;

void PutWord(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutLong(uint8_t* p, uint32_t v)
{
    PutWord(p, uint16_t(v));
    PutWord(p + 2, uint16_t(v >> 16));
}

uint32_t GetLong(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Searches in progress by id: a script may abandon one, so the oldest go when too many are open.
class Searches {
public:
    uint32_t Add(std::unique_ptr<FileFinder> finder)
    {
        if (open_.size() >= kMaxOpen)
            open_.erase(open_.begin());
        if (++lastId_ == 0)
            ++lastId_;
        open_[lastId_] = std::move(finder);
        return lastId_;
    }
    FileFinder* Find(uint32_t id)
    {
        auto it = open_.find(id);
        return it == open_.end() ? nullptr : it->second.get();
    }
    void Remove(uint32_t id) { open_.erase(id); }

private:
    static constexpr size_t kMaxOpen = 64;
    std::map<uint32_t, std::unique_ptr<FileFinder>> open_;
    uint32_t lastId_ = 0;
};

Searches& OpenSearches()
{
    static Searches searches;
    return searches;
}

// The runtime's packed time (seconds / 2, minutes, hours) and date (day, month, years since 1980).
void PutDosTime(uint8_t* block, int64_t nanoseconds)
{
    const time_t seconds = time_t(nanoseconds / 1000000000);
    std::tm t{};
    if (!::localtime_r(&seconds, &t))
        return;
    PutWord(block + kOffTime, uint16_t(t.tm_sec / 2 | t.tm_min << 5 | t.tm_hour << 11));
    PutWord(block + kOffDate, uint16_t(t.tm_mday | (t.tm_mon + 1) << 5 | std::max(t.tm_year - 80, 0) << 9));
}

void FillFindBlock(uint8_t* block, uint32_t id, const FileFinder& found)
{
    std::memset(block, 0, kFindBlockBytes);
    PutLong(block + kOffSearch, id);
    PutLong(block + kOffSize, uint32_t(std::min<uint64_t>(found.Size(), 0xFFFFFFFF)));
    uint8_t attributes = found.IsDirectory() ? kAttrDirectory : kAttrArchive;
    if (found.IsReadOnly())
        attributes |= kAttrReadOnly;
    block[kOffAttrib] = attributes;
    PutDosTime(block, found.LastWriteTime());
    const std::string_view name = Fit(found.Name(), kNameBytes);
    std::memcpy(block + kOffName, name.data(), name.size());
}

// Fills the block with the search's current match, or ends the search (-1, errno ENOENT).
uint32_t TakeMatch(uint8_t* block, uint32_t id, FileFinder& finder)
{
    if (!finder.Found()) {
        OpenSearches().Remove(id);
        PutLong(block + kOffSearch, 0);
        return Fail(ENOENT);
    }
    FillFindBlock(block, id, finder);
    return 0;
}

// Hidden and system files are the dot files, which a search never lists; directories come
// only with their attribute.
uint32_t Findfirst(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    CFSymbol* block = CheckArrayArgLength(kFindBlockBytes, 1, frame);
    if (!block)
        return 0;
    const bool directories = (ArgWord(2) & kAttrDirectory) != 0;
    auto finder = std::make_unique<FileFinder>(StringArg(0, frame), directories);
    if (!finder->Found()) {
        PutLong(block->Data() + kOffSearch, 0);
        return Fail(ENOENT);
    }
    FileFinder& search = *finder;
    const uint32_t id = OpenSearches().Add(std::move(finder));
    return TakeMatch(block->Data(), id, search);
}

uint32_t Findnext(StackFrame& frame)
{
    CFSymbol* block = CheckArrayArgLength(kFindBlockBytes, 0, frame);
    if (!block)
        return 0;
    const uint32_t id = GetLong(block->Data() + kOffSearch);
    FileFinder* finder = OpenSearches().Find(id);
    if (!finder)
        return Fail(ENOENT);
    finder->Next();
    return TakeMatch(block->Data(), id, *finder);
}

// A field of the block: the array must reach to the field's end.
const uint8_t* BlockField(StackFrame& frame, size_t offset, size_t bytes)
{
    CFSymbol* block = CheckArrayArgLength(uint32_t(offset + bytes), 0, frame);
    return block ? block->Data() + offset : nullptr;
}

uint32_t FfAttrib(StackFrame& frame)
{
    const uint8_t* p = BlockField(frame, kOffAttrib, 1);
    return p ? p[0] : 0;
}

uint32_t FfTime(StackFrame& frame)
{
    const uint8_t* p = BlockField(frame, kOffTime, 2);
    return p ? uint32_t(p[0] | p[1] << 8) : 0;
}

uint32_t FfDate(StackFrame& frame)
{
    const uint8_t* p = BlockField(frame, kOffDate, 2);
    return p ? uint32_t(p[0] | p[1] << 8) : 0;
}

uint32_t FfSize(StackFrame& frame)
{
    const uint8_t* p = BlockField(frame, kOffSize, 4);
    return p ? GetLong(p) : 0;
}

uint32_t FfName(StackFrame& frame)
{
    CFSymbol* block = CheckArrayArgLength(kFindBlockBytes, 0, frame);
    CFSymbol* name = block ? CheckArrayArgLength(kNameBytes, 1, frame) : nullptr;
    if (name)
        std::memmove(name->Data(), block->Data() + kOffName, kNameBytes);
    return 0;
}

// ---- Path parts -----------------------------------------------------------------------------

// The runtime's flags of the parts fnsplit found.
constexpr uint32_t kHasWildcards = 0x01, kHasExtension = 0x02, kHasFilename = 0x04, kHasDirectory = 0x08,
                   kHasDrive = 0x10;

// Each part is cut to fit its array, as the runtime cuts it to its limits.
uint32_t Fnsplit(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    CFSymbol* parts[4] = {};
    static constexpr uint32_t kRoom[4] = {3, 256, 256, 256};
    for (unsigned i = 0; i < 4; ++i)
        if (!(parts[i] = CheckArrayArgLength(kRoom[i], i + 1, frame)))
            return 0;
    // A copy: the script may pass the path's own array for a part.
    const std::string path(StringArg(0, frame));
    std::string_view rest = path;
    std::string_view drive, dir, name, ext;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    const size_t sep = rest.find_last_of("\\/");
    if (sep != std::string_view::npos) {
        dir = rest.substr(0, sep + 1);
        rest.remove_prefix(sep + 1);
    }
    const size_t dot = rest == "." || rest == ".." ? std::string_view::npos : rest.rfind('.');
    name = rest.substr(0, dot);
    if (dot != std::string_view::npos)
        ext = rest.substr(dot);
    uint32_t flags = 0;
    if (!drive.empty())
        flags |= kHasDrive;
    if (!dir.empty())
        flags |= kHasDirectory;
    if (!name.empty())
        flags |= kHasFilename;
    if (!ext.empty())
        flags |= kHasExtension;
    if (rest.find_first_of("*?") != std::string_view::npos)
        flags |= kHasWildcards;
    const std::string_view found[4] = {drive, dir, name, ext};
    for (unsigned i = 0; i < 4; ++i)
        PutText(*parts[i], Fit(found[i], kRoom[i]));
    return flags;
}

// The parts joined as the runtime joins them: a separator after a directory that lacks one
// (the kind the directory already uses), a dot before an extension that lacks one. The result
// is cut to its 260 bytes instead of running past them.
uint32_t Fnmerge(StackFrame& frame)
{
    for (uint16_t i = 1; i <= 4; ++i)
        if (!CheckStringArg(i, frame))
            return 0;
    CFSymbol* path = CheckArrayArgLength(kMaxPath, 0, frame);
    if (!path)
        return 0;
    const std::string_view drive = StringArg(1, frame), dir = StringArg(2, frame), name = StringArg(3, frame),
                           ext = StringArg(4, frame);
    std::string merged;
    if (!drive.empty()) {
        merged += drive.front();
        merged += ':';
    }
    merged += dir;
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        merged += dir.find('/') != std::string_view::npos ? '/' : '\\';
    merged += name;
    if (!ext.empty() && ext.front() != '.')
        merged += '.';
    merged += ext;
    PutText(*path, Fit(merged, kMaxPath));
    return 0;
}

// ---- Handles --------------------------------------------------------------------------------

// Text and binary files are alike on this system, so the script's file mode (_fmode) changes
// nothing in what these create.
int CreateFile(std::string_view name, int flags, bool readOnly)
{
    return KeepScriptHandle(OpenPathFdAnyKind(name, O_RDWR | O_CREAT | flags, readOnly ? 0444 : 0666));
}

uint32_t Creat(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(CreateFile(StringArg(0, frame), O_TRUNC, (ArgWord(1) & kWritePermission) == 0));
}

uint32_t Creatnew(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    return IntResult(CreateFile(StringArg(0, frame), O_EXCL, (ArgWord(1) & kAttrReadOnly) != 0));
}

// A new file of a unique name in the directory the array names; its whole name goes back into
// the array. A name that would not fit is not kept.
uint32_t Creattemp(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    CFSymbol* path = CheckArrayArgLength(kMaxPath, 0, frame);
    if (!path)
        return 0;
    std::string dir(StringArg(0, frame));
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        dir += dir.find('\\') != std::string::npos ? '\\' : '/';
    std::string native = ResolvePath(dir.empty() ? "./" : dir);
    if (native.empty() || native.back() != '/')
        native += '/';
    std::string templ = native + "TMPXXXXXX";
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return IntResult(-1);
    const std::string name = dir + NativeToSystem(templ.substr(native.size()));
    if (name.size() >= kMaxPath) {
        ::close(fd);
        ::unlink(templ.c_str());
        return Fail(ENAMETOOLONG);
    }
    if (ArgWord(1) & kAttrReadOnly)
        ::fchmod(fd, 0400);
    PutText(*path, name);
    return IntResult(KeepScriptHandle(fd));
}

uint32_t Chsize(StackFrame&)
{
    return IntResult(::ftruncate(ScriptHandle(0), off_t(int32_t(ArgWord(1)))));
}

uint32_t Close(StackFrame&)
{
    const int handle = OwnScriptHandle(0);
    if (handle < 0)
        return IntResult(-1);
    // The number is free again whatever close answers: it is no longer the script's.
    ForgetScriptHandle(handle);
    return IntResult(::close(handle));
}

uint32_t Dup(StackFrame&)
{
    return IntResult(KeepScriptHandle(::fcntl(ScriptHandle(0), F_DUPFD_CLOEXEC, 0)));
}

// ---- The system -----------------------------------------------------------------------------

// The script waits here with the windows served; terminated meanwhile, it goes no further.
uint32_t Delay(StackFrame& frame)
{
    PumpedWait(frame.running, ArgWord(0) & 0xFFFF, nullptr);
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_chdir", &Chdir},
    {"Bi_getcurdir", &Getcurdir},
    {"Bi_findfirst", &Findfirst},
    {"Bi_findnext", &Findnext},
    {"Bi__ff_attrib", &FfAttrib},
    {"Bi__ff_time", &FfTime},
    {"Bi__ff_date", &FfDate},
    {"Bi__ff_size", &FfSize},
    {"Bi__ff_name", &FfName},
    {"Bi_fnsplit", &Fnsplit},
    {"Bi_fnmerge", &Fnmerge},
    {"Bi_getcwd", &Getcwd},
    {"Bi_getdisk", &Getdisk},
    {"Bi_setdisk", &Setdisk},
    {"Bi_mkdir", &Mkdir},
    {"Bi_rmdir", &Rmdir},
    {"Bi_searchpath", &Searchpath},
    {"Bi_delay", &Delay},
    {"Bi_getdfree", &Getdfree},
    {"Bi_unlink", &Unlink},
    {"Bi_chsize", &Chsize},
    {"Bi_close", &Close},
    {"Bi_creat", &Creat},
    {"Bi_creatnew", &Creatnew},
    {"Bi_creattemp", &Creattemp},
    {"Bi_dup", &Dup},
};

} // namespace

std::span<const NamedHandler> SystemHandlers()
{
    return kHandlers;
}
