// SaveJournal: where saves note what the next start must mend, and how a gone writer is told.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An entry of the save journal that this process holds: a file locked (flock) from before it
// has its name until it is dropped. The lock, not a process id, tells another process whether
// the entry's writer is still there: a process id can be reused, by a later run or by a run in
// another container, and the lock goes with the process that held it, however it ended.
class JournalEntry {
public:
    JournalEntry() = default;
    // An entry still held is dropped.
    ~JournalEntry();
    JournalEntry(JournalEntry&& other) noexcept;
    JournalEntry& operator=(JournalEntry&& other) noexcept;
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

    // Makes an entry in dir named by a new random id and suffix (".rec", ".tmp"), with the
    // contents that fill writes into the descriptor it is given. The entry takes its name only
    // when it is whole, and never the name of another entry. With mayFlush, the entry and then
    // the directory are flushed to the disk, each after mayFlush agreed (it sets errno when not).
    // False with errno when it could not be made; nothing is left then.
    bool Create(const std::string& dir, std::string_view suffix, const std::function<bool(int fd)>& fill,
                const std::function<bool()>& mayFlush);

    bool IsHeld() const { return fd_ >= 0; }
    // Open for reading and writing while held.
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

    // Removes the entry: its save needs nothing of it any more.
    void Drop();

private:
    std::string path_;
    int fd_ = -1;
};

// A new random name part for journal entries and temporary files: 32 hexadecimal digits.
std::string NewSaveId();
// True for such a name part.
bool IsSaveId(std::string_view text);

// The directories that may hold the journal, most lasting first, for this user: the state
// directory ($XDG_STATE_HOME/zenta/saves, else ~/.local/state/zenta/saves), then one beside the
// runtime directory ($XDG_RUNTIME_DIR/zenta-saves), then one in the temporary directory
// (${TMPDIR:-/tmp}/zenta-saves-<uid>). Only the one that tests set, when they set one.
std::vector<std::string> SaveJournalCandidates();

// The journal that saves use now: the first of the candidates that is, or can be made, private
// to the user; empty when there is none (an in-place save then keeps the old contents in memory
// only). Tests set their own; an empty string goes back to the candidates above.
std::string SaveJournalDir();
void SetSaveJournalDir(std::string dir);

// True the first time it is asked since the journal was last set: the time to say that no
// journal can be kept.
bool FirstSaveWithoutJournal();

// Makes the directory when missing; true when it is there, a directory of this user that no
// one else may enter, and writable.
bool MakePrivateDir(const std::string& path);
// The same without making anything.
bool IsPrivateDir(const std::string& path);

// The journal directories that may hold entries of earlier runs: the one tests set, else the
// candidates that are private to the user. Entries anywhere else are never trusted.
std::vector<std::string> JournalDirsToMend();

// Calls visit for each entry in dir (".rec", ".tmp") whose writer is gone, with the entry's path,
// its suffix and a descriptor that holds its lock; the entry is removed when visit answers true.
// Entries that were left while they were being made are removed.
void VisitGoneEntries(const std::string& dir,
                      const std::function<bool(const std::string& path, std::string_view suffix, int fd)>& visit);

// True while the name leads to the file open at fd.
bool NameLeadsTo(const std::string& name, int fd);

// Takes the lock of an entry that another process made: true (with the lock held by fd) when no
// process holds it, that is, when its writer is gone.
bool WriterGone(int fd);
