// The shell's built-in variables: their rows for [System], and the values that belong to the
// scripts alone, which the built-ins that produce them set.
#pragma once

#include "script/CFSymbol.h"

#include <cstdint>

// The shell's variable rows in table order, ended by a row without a name. Each row carries
// exactly the handlers that the access column of the built-in table names.
const BuiltinVariable* ShellBuiltinVariables();

// What the scripts read that nothing outside the scripts keeps.
struct ShellVariableValues {
    // The access record that last ended a memory-access wait.
    uint32_t lastMemAccAddr = 0;
    uint16_t lastMemAccAddrSpace = 0;
    int16_t lastMemAccLen = 0;
    int16_t lastMemAccType = 0;
    // The last message received through the message transport.
    uint16_t lastMessageInt = 0;
    uint32_t lastMessageLong = 0;
    // The item last chosen from a script's menu ("" after a cancel).
    char selectedString[128] = "";
    // The text of the last hit of a script's search.
    char lastFoundString[256] = "";
    // The file mode of the files the scripts create (text mode), apart from the runtime's own.
    int16_t scriptFileMode = 0x4000;
};
ShellVariableValues& ShellValues();

// The main window's handle as scripts see it: no pane is ever given it (their handles count
// up from 0x10000), so window built-ins do not find the main window by it.
constexpr uint32_t kMainWindowHandle = 0x0100;
