// The choice of programmer: printer ports, the demonstration programmer, the device files, and
// the drivers' texts of RES.DLL.
#pragma once

#include "common/INIStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Chip;
class ResourceModule;
class ResourceLibrary;

// Options.
extern uint16_t PortNumber;   // 0 = LPT1 ... 3 = LPT4
extern char DemoProgName[32]; // the demonstration programmer's .DEV name

struct ProgrammerState {
    uint16_t lptPortBase[4] = {};
    std::string demoProgram; // at most 31 characters; empty for real hardware
    uint8_t demoMode = 0;
    std::string programmerName = "Unknown"; // at most 80 characters
    std::string bitResourceLibrary;          // at most 47 characters
    std::unique_ptr<INIStream> devStream;
};
ProgrammerState& Programmer();
// Forgets the programmer, the device list and the drivers' texts (tests).
void ResetProgrammerForTests();

// Answers of the port dialog.
enum : int { PortDialogDemo = 509 };

struct ProgrammerHookSet {
    // Whether printer port index (0 LPT1, 1 LPT2) can be opened; default: /dev/parport<index>.
    std::function<bool(int)> probePort;
    // The port dialog over the available ports: IDOK, PortDialogDemo or IDCANCEL. Not installed:
    // Cancel.
    std::function<int(uint16_t)> choosePort;
};
ProgrammerHookSet& ProgrammerHooks();

// Bit mask of the printer ports that can be opened (bit 0 LPT1, bit 1 LPT2); fills lptPortBase.
uint16_t ProbeLptPorts();
// PortNumber as an index: a stored value past LPT4 counts as LPT1.
uint16_t CheckedPortNumber();
// True when a programmer was found and its device files read.
bool SelectProgrammer(Chip* chip, bool askPort);

// RES.DLL in the program directory: false with the reason when it cannot be loaded.
bool LoadDriverTexts(std::string& error);
const ResourceLibrary& DriverTexts();
// The drivers' string of id in the interface language; "" for a missing id.
const char* LoadResDllString(uint16_t id);
// 0 when text equals, without regard to case, either half of string id of the module.
int CompareResText(const ResourceModule& module, uint16_t id, const char* text);

void RegisterProgrammerOptionKeys();

// What the port dialog shows: each port's button enabled or not, its caption, and the button
// checked (-1 none).
struct PortButtons {
    bool enabled[4] = {};
    std::string captions[4];
    int checked = -1;
};
PortButtons ComputePortButtons(uint16_t availablePorts, uint16_t portNumber);
// The port dialog's OK (demo false) or "&Demo" (demo true) with the button checked (-1 none):
// PortNumber and demoMode follow; PortNumber stays within LPT1..LPT4.
void AcceptPortChoice(int checked, bool demo);
