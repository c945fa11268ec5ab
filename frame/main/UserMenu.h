// The User menu's scripts: "*.CMD" files whose first text line begins with "///".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UserMenuEntry {
    std::string file;  // as found in the current directory, or the full path in the program directory
    uint16_t id = 0;   // run-time command id
    bool shown = false;
    std::string text;  // the item text when shown
};

// The title of a User-menu script: its first line that is not blank, after leading blanks,
// must begin with "///"; the title is the rest after "///" and leading blanks (at most 255
// characters). False when the file cannot be read or does not qualify.
bool ReadUserMenuTitle(const std::string& file, std::string& title);
bool UserMenuTitleOf(std::string_view text, std::string& title);

// The scripts of the current directory and, when it is another one, of the program directory,
// each group in ascending byte-wise name order.
struct UserMenuScan {
    std::vector<UserMenuEntry> current;
    std::vector<UserMenuEntry> program;
};
UserMenuScan ScanUserMenuScripts(const std::string& currentDir, const std::string& programDir);
