// The frame's own command table: help, language, the maker's addresses, watches, display
// options and the window menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ApWindow;

// The frame's own global commands (help, language, watches, windows, session files, ...).
bool MainWindowCommand(ApWindow& frame, uint32_t id);

// Starts the system's opener with an argument vector; false when it could not be started,
// which is reported. Tests replace it.
using OpenerHook = std::function<bool(const std::vector<std::string>& argv)>;
void SetOpener(OpenerHook opener);
// The maker's addresses in the language the program shows.
std::string WebAddress();
std::string MailAddress();

void ResetFrameCommandsForTests();
