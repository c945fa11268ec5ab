// Directory search by a pattern with wildcards, and file times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Matches of a pattern such as "DEV\\*.DEV" in name order. Names beginning with "." are never
// found; directories only with includeDirs.
class FileFinder {
public:
    explicit FileFinder(std::string_view pattern, bool includeDirs = false);
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    void Next();
    bool Found() const { return found_; }

    // The match's name in the program's code page, and the pattern's directory joined with it.
    const std::string& Name() const { return name_; }
    const std::string& FullName() const { return fullName_; }
    // The match's path as the file system has it.
    const std::string& NativePath() const { return nativePath_; }
    bool IsDirectory() const { return isDir_; }
    // A regular file (through links), not a directory, pipe, device or dangling link.
    bool IsRegular() const { return regular_; }
    bool IsReadOnly() const { return readOnly_; }
    uint64_t Size() const { return size_; }
    // Nanoseconds since the epoch.
    int64_t LastWriteTime() const { return lastWrite_; }
    int64_t LastAccessTime() const { return lastAccess_; }
    int64_t CreationTime() const { return created_; }

    // Both found, names equal without regard to case, same last-write time and size.
    bool SameFile(const FileFinder& other) const;

private:
    bool Take(size_t index);

    std::vector<std::string> entries_; // native names that match, in order
    size_t next_ = 0;
    bool includeDirs_ = false;
    bool found_ = false;
    std::string dirText_;   // the pattern's directory as given, separator included
    std::string nativeDir_; // the same directory resolved
    std::string name_;
    std::string fullName_;
    std::string nativePath_;
    bool isDir_ = false;
    bool regular_ = false;
    bool readOnly_ = false;
    uint64_t size_ = 0;
    int64_t lastWrite_ = 0;
    int64_t lastAccess_ = 0;
    int64_t created_ = 0;
};

// A file's last-write time, and whether the file exists.
class FileTime {
public:
    explicit FileTime(std::string_view path);
    explicit FileTime(const FileFinder& finder);

    bool Found() const { return found_; }
    int64_t Time() const { return time_; }

    bool operator==(const FileTime& o) const { return time_ == o.time_; }
    bool operator!=(const FileTime& o) const { return time_ != o.time_; }
    bool operator<(const FileTime& o) const { return time_ < o.time_; }
    bool operator>(const FileTime& o) const { return time_ > o.time_; }
    bool operator<=(const FileTime& o) const { return time_ <= o.time_; }
    bool operator>=(const FileTime& o) const { return time_ >= o.time_; }

private:
    int64_t time_ = 0;
    bool found_ = false;
};
