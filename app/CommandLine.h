// The command-line option list, its handlers and the parser that start-up runs.
#pragma once

#include "common/PArrayAsVector.h"

#include <cstdint>
#include <string>
#include <string_view>

// A handler takes the text after the option name inside the same argument and returns 0
// (accepted) or the string id of the reason it refused.
using CmdLineHandler = uint16_t (*)(std::string_view value);

struct CmdLineOption {
    const char* name; // compared without case
    CmdLineHandler handler;
};

// The process-wide list (capacity 8, grows by 4), in matching order.
FPArrayAsVector<CmdLineOption>& CmdLineOptions();

// The static registration (priority 100): C, A, I, L, F, Q.
void RegisterCmdLineOptions();
// Start-up's own options, appended after those: S, D, O, B, M1, M, G, HP, RP.
void RegisterStartupCmdLineOptions();

// Parses argv[1] to argv[argc - 1] into the start-up values. The first error is shown in the
// system message box and ends parsing; the values set so far stay. Returns that error's text,
// or "" when every argument was accepted.
std::string ParseCommandLine(int argc, const char* const* argv);

// An empty option list and start-up values as before start-up (tests).
void ResetCommandLineForTests();
