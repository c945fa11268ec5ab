// The session, options and desktop files: their names, load order, readers and writers.
#pragma once

// The files are made of the desktop records, and loaded and saved by the session commands.
#include "frame/options/DesktopRecords.h"
#include "frame/options/SessionCommands.h"

#include <cstdint>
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
// The kind's name in ConfigNames(), its caption word ("Session") and its extension (".SES").
std::string& ConfigName(ConfigKind kind);
const char* ConfigKindText(ConfigKind kind);
const char* ConfigKindExtension(ConfigKind kind);

// Start-up and exit.
void LoadSessionFile(ApWindow& frame, bool quiet);
void LoadDesktopFile(ApWindow& frame, bool quiet);
void LoadOptionsFile(ApWindow& frame, bool quiet);
// False (and a message) when the file could not be written, or was not the program's own file
// of that kind and was left as it is.
bool SaveSessionFile(ApWindow& frame);
bool SaveDesktopFile(ApWindow& frame);
bool SaveOptionsFile(ApWindow& frame);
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

// True while a driver operation or a programming run goes on: no session, options or desktop
// file may be loaded then.
bool ConfigLoadRefused();

// Installs the frame hooks of start-up and close (session load, saves, Autosave) and the older
// readers of the frame restore.
void InstallSessionFiles();
// Back to the initial state (tests).
void ResetSessionFilesForTests();
