// The load and save commands of session, desktop and options files (20791 to 20796), their
// enabler and their file dialogs.
#pragma once

#include <cstdint>

class ApWindow;
enum ConfigKind : int;

// Load and save dialogs of the menu commands 20791 to 20796.
void LoadConfigFileDialog(ApWindow& frame, ConfigKind kind);
void SaveConfigFileDialog(ApWindow& frame, ConfigKind kind);
// Handles commands 20791 to 20796; false for other ids.
bool SessionCommand(ApWindow& frame, uint32_t id);
// The load commands of session, options and desktop files: the session loads the other two.
constexpr uint32_t CM_LOADSESSIONFILE = 20792;
constexpr uint32_t CM_LOADOPTIONSFILE = 20793;
constexpr uint32_t CM_LOADDESKTOPFILE = 20791;
// The enabler of the three load commands; false for every other id.
bool SessionCommandEnabler(uint32_t id, bool& enabled);
