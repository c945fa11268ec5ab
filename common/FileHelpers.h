// Program-directory lookups and the file helpers that report their own failures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class FileFinder;

// The program directory, then subdir and a separator when given, then name, then ext when
// given (a dot is put before an ext that lacks one).
std::string ProgramDirPath(std::string_view name, std::string_view ext = {}, std::string_view subdir = {});

// A match whose name does not begin with "." exists (wildcards allowed; directories count).
bool FileExists(std::string_view pattern);

// mode 0 only tests existence: 0 when the file exists, else -1. Any other mode opens the file
// for reading and gives its descriptor, or -1.
int OpenForRead(std::string_view name, uint16_t mode);
// As OpenForRead, and a bare name that fails is tried again in the program directory.
int OpenProgramFile(std::string_view name, uint16_t mode);

// open(2) flags and permission; a failure is reported with the name ("Unable to open file").
int OpenFileOrReport(std::string_view name, int access, int permission = 0666);
// Creates or empties the file for writing; a failure is reported ("Unable to create file").
int CreateFileOrReport(std::string_view name, int permission = 0666);

// Copies source over destination through the program's save (FileSave), keeping the source's
// last-write time. With skipSame nothing is copied when both are the same file by name, time and size.
bool CopyFileChecked(std::string_view source, std::string_view destination, bool skipSame);

// Splits a path into its directory (no trailing separator unless it is a root) and its name;
// an existing directory without wildcards is all directory. Double quotes become blanks.
void SplitPathDirName(std::string& dir, std::string& name, std::string_view path);

// The full path with each component spelled as the file system stores it; the path as given
// when a component does not exist.
std::string GetTruePathName(std::string_view path);

// Every match of pattern, then every subdirectory of its directory, recursively with the same name part.
void WalkFiles(std::string_view pattern, const std::function<void(const FileFinder&)>& callback);

// 0 when both name the same file; otherwise ordered without regard to case.
int ComparePaths(std::string_view a, std::string_view b);
// Orders paths by their name and extension only, without regard to case.
int CompareBareFileNames(std::string_view a, std::string_view b);
