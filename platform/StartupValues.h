// The process-wide start-up values: fixed by start-up and the command line, read by every layer.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Lengths of the system's fixed texts; a longer value is refused, never cut into a buffer.
constexpr size_t MaxPathText = 259;      // 260 characters with the terminator
constexpr size_t MaxRemoteHostText = 47; // 48 with the terminator

enum : uint8_t { LoadFormatUnknown = 255 };

struct StartupValues {
    // Directories and the program file (start-up).
    std::string currentDir;
    std::string programDir;
    bool exeTimeSet = false;
    std::time_t exeTime = 0;
    bool debugInfo = false; // see ProgramFileHasDebugInfo

    // The command line.
    std::string sessionFile;
    std::string desktopFile;
    std::string optionsFile;
    std::string loadFile;
    uint8_t loadFormat = LoadFormatUnknown; // 0 HEX, 1 binary, 2 Motorola S, 3 POF, 4 JEDEC, 5 PRG
    uint32_t loadAddress = 0;
    std::string device;            // C: device for the first selection, emptied after its one use
    bool autoProgram = false;      // A
    bool flagI = false;            // I
    bool flagQ = false;            // Q
    bool skipPortDialog = false;   // B
    bool demo = false;             // M and M1
    bool demoRemembered = false;   // M1
    bool traceLog = false;         // G
    // HP writes the option variable NWHostPort (common/FrameOptions.h): one variable for both.
    uint32_t remotePort = 0;       // RP
    std::string remoteHost;        // RP, at most MaxRemoteHostText characters
};

StartupValues& Startup();
// Back to the values before start-up (tests).
void ResetStartupValues();
