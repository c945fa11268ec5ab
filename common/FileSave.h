// FileSave: the one way the program rewrites a file (data files, INI-based files, histories, copies).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// A save refuses what the user could not write, as a plain create would. Otherwise it writes
// into a temporary file beside the target, given the target's mode and owner, and renames it
// over the target only when every write succeeded. Where the directory refuses the temporary
// file, or the owner cannot be kept, or the file has other names (hard links), it keeps the old
// contents aside, writes in place, and puts the old contents back on any failure. In every
// case a failed save leaves the old file's contents whole. A device or a pipe is written straight.
//
// The saver reports nothing itself: each caller shows its own message. Error() and errno tell why.
class FileSave {
public:
    // Program: a program name ("DIR\\FILE.INI"), resolved through the path service. Native: a
    // path already resolved, taken as it stands.
    enum class Name { Program, Native };

    // A link is followed so that it stays a link. newFileMode is the permission of a file that
    // does not exist yet (the umask applies); an existing file keeps its own.
    explicit FileSave(std::string_view name, Name kind = Name::Program, mode_t newFileMode = 0666);
    // A save that was not committed is abandoned.
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The errno of the first failure; 0 while none.
    int Error() const { return error_; }
    // The file that is being replaced, as the file system names it.
    const std::string& Target() const { return target_; }
    // True when this save writes into the file itself rather than beside it.
    bool InPlace() const { return mode_ != Mode::Temporary; }

    // False once any write failed; later writes do nothing.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Gives the saved file these access and last-write times.
    void SetTimes(const timespec& access, const timespec& lastWrite);

    // Makes the new contents the file's. False (the old contents kept) when anything failed.
    bool Commit();
    // Drops the new contents; the old file stays as it was.
    void Abandon();

private:
    enum class Mode { Temporary, InPlace, Direct };

    bool Fail(int error);
    bool OpenInPlace(int writeFd);
    bool Restore();

    std::string target_;
    std::string temp_;
    Mode mode_ = Mode::Temporary;
    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    uint64_t written_ = 0;
    std::string oldContents_;
    bool haveTimes_ = false;
    timespec times_[2]{};
};

// Saves data as the whole new contents of the file; false with errno set when it failed.
bool SaveFileContents(std::string_view name, std::string_view data, FileSave::Name kind = FileSave::Name::Program,
                      mode_t newFileMode = 0666);

// Tests make writes fail here: the function sees the target, the offset and the size of each
// write of new contents, and answers an errno to fail it with, or 0. Null removes it.
using SaveWriteFault = std::function<int(const std::string& target, uint64_t offset, size_t size)>;
void SetSaveWriteFault(SaveWriteFault fault);
