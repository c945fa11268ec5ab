// The program directory (where the executable and its shipped files lie) and the start-up directory.
#pragma once

#include <string>

// The directory of the running executable, from /proc/self/exe, with a trailing '/'.
const std::string& ProgramDir();
// The current directory when the program started, with a trailing '/'.
const std::string& StartupDir();

// Tests point the program at a directory of their own.
void SetProgramDir(const std::string& dir);
void SetStartupDir(const std::string& dir);
