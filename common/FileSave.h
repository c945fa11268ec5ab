// FileSave: the one way the program rewrites a file (data files, INI-based files, histories, copies).
#pragma once

#include "common/RecoveryCopy.h"
#include "common/SaveJournal.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

struct FileKind;

// The steps of a save that tests can make fail: each write of new contents, the flush that
// ends the new file, each flush to the disk (of the file, of the recovery copy, of a directory),
// the rename (or link) that puts the new file in place, the creation of an unnamed temporary
// file (EOPNOTSUPP makes the save use a named one, as some file systems do), and each write that
// puts a recovery copy's old contents back (after a failure, or at the next start).
enum class SaveStep { Write, Flush, Sync, Rename, Create, PutBack };

// A save refuses what the user could not write, as a plain create would. Otherwise it writes
// into an unnamed temporary file in the target's directory (a named one where the file system
// has none), given the target's mode and owner, flushes it to the disk and renames it over the
// target only when every write succeeded; the directory is flushed after. Where the directory
// refuses the temporary file, or the owner cannot be kept, or the file has other names (hard
// links), it writes a recovery copy of the old contents into the save journal, flushes it,
// writes in place, and removes the copy after the new contents are on the disk; any failure puts
// the old contents and last-write time back. In every case a failed save leaves the old file's
// contents whole, and a save cut short by a kill or a power loss is mended at the next start
// (RecoverInterruptedSaves); a save also removes the temporary files that gone processes left
// beside the same file. Where no journal directory can be made at all, the old contents are held
// in memory, and the first such save says once that a kill would leave the file torn.
// A device or a pipe is written straight.
//
// The saver reports nothing itself: each caller shows its own message. Error() and errno tell why.
// Only what no caller can tell is said here: that a file is left torn because its old contents
// could not be put back after a failure (and, once, that there is no journal).
class FileSave {
public:
    // Program: a program name ("DIR\\FILE.INI"), resolved through the path service. Native: a
    // path already resolved, taken as it stands.
    enum class Name { Program, Native };

    // A link is followed so that it stays a link; a link to nothing creates what it names, and a
    // loop of links is refused (ELOOP). newFileMode is the permission of a file that
    // does not exist yet (the umask applies); an existing file keeps its own. With an own kind,
    // an existing file (where a link leads) is written over only when it reads as the program's
    // own file of that kind; otherwise the save is refused (EEXIST, Foreign()). With an own kind a
    // link under the name that leads to nothing is refused too (EEXIST, LinkToNothing()): a
    // missing file is then made only under its own name.
    explicit FileSave(std::string_view name, Name kind = Name::Program, mode_t newFileMode = 0666,
                      const FileKind* own = nullptr);
    // A save that was not committed is abandoned.
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The errno of the first failure; 0 while none.
    int Error() const { return error_; }
    // True when the save was refused because the file is not the program's own of its kind.
    bool Foreign() const { return foreign_; }
    // True when the save was refused because the name, with an own kind, is a link to nothing.
    bool LinkToNothing() const { return linkToNothing_; }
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
    bool Check(SaveStep step, uint64_t offset, size_t size);
    bool OpenTemporary(mode_t mode);
    bool NoteTemporaryName(const std::string& name);
    void DropTemporaryName();
    bool CommitTemporary();
    bool OpenInPlace(int writeFd);
    bool KeepRecoveryCopy(const std::string& journal, int readFd);
    bool NoteExtent(uint64_t extent);
    bool NoteFileChanged(int fileFd);
    bool Restore();
    void DropLeftCopies();

    std::string target_;
    std::string temp_;
    // The journal entry that names temp_ while it has a name, so that a kill leaves nothing.
    JournalEntry tempNote_;
    // While the file is written in place: the journal's copy of the old contents, where they
    // start in it, and where its header says how far the new contents reach and how the save
    // left the file.
    JournalEntry recovery_;
    uint64_t recoveryStart_ = 0;
    uint64_t stateAt_ = 0;
    // Without a journal, the old contents of an in-place save are held here instead.
    std::string oldContents_;
    // What an in-place save puts back, and where: the file, its old length and last-write time.
    RecoveryHeader old_;
    // True once an in-place save has changed the file.
    bool touched_ = false;
    Mode mode_ = Mode::Temporary;
    bool newFile_ = false;
    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    bool foreign_ = false;
    bool linkToNothing_ = false;
    uint64_t written_ = 0;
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

// Sees every such step (offset and size only for writes) and answers an errno, or 0.
using SaveFault = std::function<int(SaveStep step, const std::string& target, uint64_t offset, size_t size)>;
void SetSaveFault(SaveFault fault);
// What the fault that tests set answers for a step (offset and size only for writes): an errno,
// or 0.
int SaveFaultFor(SaveStep step, const std::string& target, uint64_t offset, size_t size);

// Mends what saves of processes that are gone left unfinished: an in-place save's old contents
// are put back from their recovery copy, into the same file in the state the save (or a put-back
// cut short) left, and a message names each file put back, or each that could not be (its copy
// stays for the next start); named temporary files are removed. Where the file has changed since
// (or is gone), its old contents are kept in a file of their own in the journal, and a message
// says where. Run at start-up.
// Answers the number of files mended or removed.
int RecoverInterruptedSaves();
