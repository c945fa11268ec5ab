// Directory search with the program's wildcard rules, in name order so that every run sees the same list.
#include "common/FileFinder.h"

#include "common/Paths.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
int64_t Nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

// Gathers and sorts the matching names, then steps once, so a new finder already stands on its
// first match. "DEV\*.DEV" splits into dirText_ "DEV\" and the name pattern "*.DEV".
FileFinder::FileFinder(std::string_view pattern, bool includeDirs) : includeDirs_(includeDirs)
{
    size_t sep = pattern.find_last_of("\\/");
    // A drive without a separator ends the directory part at its colon: "C:*.DEV" splits into "C:"
    // and "*.DEV".
    if (sep == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':')
        sep = 1;
    std::string_view namePattern = sep == std::string_view::npos ? pattern : pattern.substr(sep + 1);
    dirText_ = sep == std::string_view::npos ? std::string() : std::string(pattern.substr(0, sep + 1));
    nativeDir_ = dirText_.empty() ? std::string() : ResolvePath(dirText_);
    if (!nativeDir_.empty() && nativeDir_.back() != '/')
        nativeDir_ += '/';
    if (namePattern.empty())
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(nativeDir_.empty() ? "." : nativeDir_.c_str()), closedir);
    if (!dir)
        return;
    while (dirent* e = readdir(dir.get())) {
        std::string_view entry = e->d_name;
        if (entry.empty() || entry.front() == '.')
            continue;
        // The pattern is tested against the converted name, but the native one is kept, because
        // Take() needs it to reach the file.
        if (MatchWildcard(namePattern, NativeToSystem(entry)))
            entries_.emplace_back(entry);
    }
    std::sort(entries_.begin(), entries_.end());
    Next();
}

// Passes over entries that Take() refuses, such as a file deleted since the listing. When none is
// left the other fields may still hold values of an earlier entry, so they mean something only
// while Found() is true.
void FileFinder::Next()
{
    found_ = false;
    while (next_ < entries_.size()) {
        if (Take(next_++)) {
            found_ = true;
            return;
        }
    }
}

bool FileFinder::Take(size_t index)
{
    const std::string& entry = entries_[index];
    nativePath_ = nativeDir_ + entry;
    struct stat st;
    // A dangling link is still an entry of the directory, as the system's search lists it.
    if (stat(nativePath_.c_str(), &st) != 0 && lstat(nativePath_.c_str(), &st) != 0)
        return false;
    isDir_ = S_ISDIR(st.st_mode);
    regular_ = S_ISREG(st.st_mode);
    if (isDir_ && !includeDirs_)
        return false;
    // Looks at the owner's write bit alone, not at whether this process may write the file.
    readOnly_ = (st.st_mode & S_IWUSR) == 0;
    size_ = static_cast<uint64_t>(st.st_size);
    lastWrite_ = Nanoseconds(st.st_mtim);
    lastAccess_ = Nanoseconds(st.st_atim);
    // This is the time of the inode's last status change, which a chmod moves as well as a write.
    created_ = Nanoseconds(st.st_ctim);
    name_ = NativeToSystem(entry);
    fullName_ = dirText_ + name_;
    return true;
}

bool FileFinder::SameFile(const FileFinder& other) const
{
    // Only the bare names are compared, so files in two different directories can count as the
    // same.
    return found_ && other.found_ && CompareNoCase(name_, other.name_) == 0 && lastWrite_ == other.lastWrite_ &&
           size_ == other.size_;
}

FileTime::FileTime(std::string_view path) : FileTime(FileFinder(path))
{
}

// A file that is not found gets time 0 and so compares as older than one written after 1970;
// Found() tells the two cases apart.
FileTime::FileTime(const FileFinder& finder) : time_(finder.Found() ? finder.LastWriteTime() : 0), found_(finder.Found())
{
}
