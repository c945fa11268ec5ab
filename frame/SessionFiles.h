// The session, options and desktop files: their names, load order, readers and writers.
#pragma once

#include "frame/Placement.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class ApWindow;
class INIStream;

// The three file names; empty means not named. Longer names are refused where they are set.
struct ConfigFileNames {
    std::string session;
    std::string desktop;
    std::string options;
};
ConfigFileNames& ConfigNames();
constexpr size_t MaxConfigName = 259;
// Stores a name into a buffer; false (buffer unchanged) when it is longer than MaxConfigName.
bool SetConfigName(std::string& buffer, const std::string& name);

// Non-zero: closing the main frame also writes the desktop and options files.
extern uint8_t Autosave;

// The file kinds of the load and save commands.
enum ConfigKind : int { ConfigSession = 0, ConfigDesktop = 1, ConfigOptions = 2 };

// What the chip object and the bars give these files. Each does nothing until installed.
struct SessionFileHooks {
    std::function<void(INIStream&)> readChipConfig;  // [Chip] and "Buffer_%u"
    std::function<void(INIStream&)> writeChipConfig;
    std::function<bool()> chipHasDevice;
    std::function<void()> selectDefaultDevice;       // device selection with an empty name
    std::function<void()> chooseHelpFile;            // of the selected language
    std::function<void(ApWindow&)> rebuildBars;      // editor toolbar and status line laid out again
    std::function<void(ApWindow&, bool, bool)> rebuildControlBars; // (local toolbars, main bar)
};
SessionFileHooks& SessionHooks();

// Start-up and exit.
void LoadSessionFile(ApWindow& frame, bool quiet);
void LoadDesktopFile(ApWindow& frame, bool quiet);
void LoadOptionsFile(ApWindow& frame, bool quiet);
void SaveSessionFile(ApWindow& frame);
void SaveDesktopFile(ApWindow& frame);
void SaveOptionsFile(ApWindow& frame);
// Session, options and desktop, in this order; the current directory is kept.
void SaveConfigFiles(ApWindow& frame);

// Readers and writers of an open file.
void ReadOptions(ApWindow& frame, INIStream& file);
bool WriteOptions(ApWindow& frame, INIStream& file);
void WriteDesktop(ApWindow& frame, INIStream& file);
// The main window's desktop load (its LoadDesktop runs this over the file being loaded).
void LoadDesktopContent(ApWindow& frame, INIStream& file);
// The desktop file being loaded by LoadDesktopFile, or null.
INIStream* DesktopFileBeingLoaded();

// The older form's 16-bit records from the current section; false (record unchanged) when the
// key is missing or too short.
bool ReadPlacement16(INIStream& file, WindowPlacement& placement);
bool ReadLogFont16(INIStream& file, LogFont& font);
WindowPlacement WidenPlacement16(const uint8_t* bytes);
LogFont WidenLogFont16(const uint8_t* bytes);

// A rectangle read from a file, made usable within area: a size below minimum or beyond the
// area is replaced by fallback's size, and the rectangle is moved so that it lies in the area
// as far as its size allows.
WinRect SaneRect(const WinRect& rect, const WinRect& area, const WinRect& fallback, int minimum);

// A font read from a file that a window can use: a face, a height of at most 200 pixels, a
// weight from 0 to 1000.
bool SaneLogFont(const LogFont& font);

// "ExeDateTime": "%02u/%02u/%u, %02u:%02u" of the program file's time.
std::string ExeDateTimeText(std::time_t time);

// Load and save dialogs of the menu commands 20791 to 20796.
void LoadConfigFileDialog(ApWindow& frame, ConfigKind kind);
void SaveConfigFileDialog(ApWindow& frame, ConfigKind kind);
// Handles commands 20791 to 20796; false for other ids.
bool SessionCommand(ApWindow& frame, uint32_t id);
// The load commands of session, options and desktop files: the session loads the other two.
constexpr uint32_t CM_LOADSESSIONFILE = 20792;
constexpr uint32_t CM_LOADOPTIONSFILE = 20793;
constexpr uint32_t CM_LOADDESKTOPFILE = 20791;
// True while a driver operation or a programming run goes on: no session, options or desktop
// file may be loaded then.
bool ConfigLoadRefused();
// The enabler of the three load commands; false for every other id.
bool SessionCommandEnabler(uint32_t id, bool& enabled);

// Installs the frame hooks of start-up and close (session load, saves, Autosave) and the older
// readers of the frame restore.
void InstallSessionFiles();
// Back to the initial state (tests).
void ResetSessionFilesForTests();
