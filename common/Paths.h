// The path service: names as the program writes them ("DEV\\X.DEV", "*.*") to Linux paths.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Backslashes become slashes, a drive ("C:") is dropped, and each component that does not exist
// with its exact spelling is looked up without regard to case (code page 1251 names are tried
// in UTF-8 too). Missing components stay as given, so the result also names files to create.
// A relative name stays relative to the current directory. Wildcards are left for FileFinder.
std::string ResolvePath(std::string_view systemName);
// As ResolvePath; allFound tells whether every component exists.
std::string ResolvePath(std::string_view systemName, bool& allFound);

// Every file the program opens goes through these. They never wait in the open (a FIFO without
// a writer, a device) and refuse what is not a regular file before a byte of it is read or
// anything is truncated: EISDIR for a directory, EINVAL for the rest.
FILE* OpenPath(std::string_view systemName, const char* mode);
// open(2) of the resolved path (close-on-exec added); -1 with errno on failure.
int OpenPathFd(std::string_view systemName, int flags, int permission = 0666);
// The same for a path as the file system has it.
int OpenRegularFile(const std::string& nativePath, int flags, int permission = 0666);

// A script's own file functions open whatever the script names, devices and pipes included.
FILE* OpenPathAnyKind(std::string_view systemName, const char* mode);
int OpenPathFdAnyKind(std::string_view systemName, int flags, int permission = 0666);

// Windows wildcard rules without regard to case: '*' any run, '?' one character (or none before
// a dot or the end), and a dot that the name lacks matches its end ("*.*" matches "README").
bool MatchWildcard(std::string_view pattern, std::string_view name);
bool HasWildcards(std::string_view name);

// The absolute form of a path: relative to the current directory, "." and ".." folded away,
// separators as slashes. Lexical only, as the system's full-path function.
std::string FullPath(std::string_view systemName);

// Names cross between the program's code page 1251 and the file system's UTF-8 here.
std::string SystemToNative(std::string_view cp1251);
std::string NativeToSystem(std::string_view utf8);

// Code page 1251 comparison without regard to case (Latin and Cyrillic letters).
int CompareNoCase(std::string_view a, std::string_view b);

inline bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}
