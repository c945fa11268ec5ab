// The internal-error handler: what happens when the program faults or leaves an exception unhandled.
#pragma once

// The fault is logged, the error-report tool is started with a description of it, and the
// process ends at once with exit code 255 (-1 as an exit status of 8 bits).

#include <cstdint>
#include <string>
#include <vector>

// The error-report tool in the program directory.
inline constexpr const char ErrorReportToolName[] = "zenta-errreport";

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an alternate stack, so that a stack
// overflow is caught too) and unhandled C++ exceptions. Everything the handler needs is prepared
// here, so that it builds the report from a signal with async-signal-safe calls only.
void InstallInternalErrorHandler();
// Captures the tool's path, the command line and the start-up directory; done by the installer.
void PrepareInternalErrorReport();

// The name of the last data file loaded into a buffer, read at fault time; the layer that loads
// files installs it. The text must stay valid while the program runs.
void SetLastDataFileSource(const char* (*source)());

// The thirteen fields the tool receives for a fault at address with code (a signal number):
// fault address, reference address, code ("0x%08X"), program name, program path, the other
// arguments, start-up directory, current directory, an empty text, the last data file, then
// "1" or "0" for the trace flag, the Russian language and the debug flag.
std::vector<std::string> ErrorReportArguments(uintptr_t address, uint32_t code);
