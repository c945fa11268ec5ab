// Whether an existing file is the program's own file of a kind, before the program writes over it.
#pragma once

#include <string_view>

// A name the program was given (by a session, options or desktop file, a script) or found under a
// fixed name in the working directory (where it may be a link to anything) must never make it
// destroy another file: such a file is written over only when it reads as the program's own file
// of that kind. A missing file is created only under its own name: a link under the name that
// leads to nothing is refused, so that no one can choose where the program makes a file.
struct FileKind {
    // Names the kind in the message ("desktop"); a bilingual pair.
    const char* text;
    // An INI kind: true for the name of a section that the kind's writer writes.
    bool (*section)(std::string_view name) = nullptr;
    // A log: true for the first bytes (at most LogHeadSize) that the program writes in it.
    bool (*logHead)(std::string_view head) = nullptr;
};

inline constexpr size_t LogHeadSize = 4096;

// Reads the open file from its start (its offset is left alone): true when it is a regular file
// whose contents are own. Nothing but white space is own; a NUL byte is never in a file of ours;
// an INI kind's file opens with one of its sections, after blank lines at most (sections of other
// names may follow); a log needs the head the program writes.
bool IsOwnFile(int fd, const FileKind& kind);
// Says through the message path that the file was left as it is, and why.
void SayNotOwnFile(std::string_view name, const FileKind& kind);
// Says that the name was not written as it is a link to nothing.
void SayLinkToNothing(std::string_view name);

enum class OwnOpen { Opened, Foreign, LinkToNothing, Failed };
// Opens the file of a program name (through the path service; regular files only) with flags
// (no O_CREAT, O_EXCL or O_TRUNC: this decides them) for the program to write it: an existing
// file, where a link leads, only when it is own; a missing one is made new under the name itself,
// never where a link points. fd is set only when Opened; errno tells why when Failed.
OwnOpen OpenOwnFile(std::string_view name, int flags, const FileKind& kind, int& fd);
