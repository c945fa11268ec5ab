// RecoveryCopy: the journal's copy of a file written in place: its header, and putting it back.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The header before the old contents. It names the file by path and by device and inode, so
// that the copy goes back only into the file it came from, and says how far the new contents
// reached (updated before each write), so that the copy goes back only into the file in a
// state that the cut save can have left. Its last line is the save's state, rewritten in place:
// the extent, whether a write is under way ("W") or done ("N"), and the file's change time as
// the save last left it, so that a file that anyone changed after the cut is not written over,
// whatever its length. (A copy of the earlier form, without that line, is put back by length.)
//   ZENTA SAVE RECOVERY 3\n
//   <path length> <path>\n
//   <device> <inode> <old length> <last-write seconds> <nanoseconds>\n
//   <extent, 20 digits> <W|N> <change seconds, 20 digits> <nanoseconds, 9 digits>\n
struct RecoveryHeader {
    std::string target;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t oldSize = 0;
    timespec oldWrite{};
    uint64_t extent = 0;
    bool writing = false;
    timespec change{};
    bool hasChange = true;

    std::string Text() const;
    // The state line, and where it stands in Text().
    std::string StateText() const;
    size_t StateOffset() const;
    // Reads a header from the start of text; false unless it is whole and of this form, its state
    // line of the fixed width it is rewritten in (it ends where the old contents start). length
    // is where the old contents start.
    bool Parse(std::string_view text, size_t& length);
    // Whether the file may be in a state that the save left: not yet written, written in part
    // over the old contents, or written and cut to the new length.
    bool SizeFits(uint64_t size) const;
    // Whether a file whose change time is fileChange was changed by nothing but the save: it is
    // the time noted, or, when the save was cut between a write and its note, a time that this
    // write can have given it, no later than a second after the state was written (noted).
    bool ChangeFits(const timespec& fileChange, const timespec& noted) const;
};

// Gives out its old contents back, from offset from of copyFd on: cuts it to the old length, writes
// them over its start, gives it back the old last-write time and flushes it. It is a write of its
// own, noted as the save's writes are: where stateFd is the copy open for writing (its state line
// at stateAt), the line says before each change of out that a write is under way, and after it
// out's change time, so that a put-back cut short is put back again at the next start; stateFd -1
// for a copy of the earlier form, which is put back by length. False with errno.
bool PutBack(int copyFd, uint64_t from, RecoveryHeader& head, int out, int stateFd, uint64_t stateAt);
