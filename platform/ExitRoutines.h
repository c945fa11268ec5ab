// Exit routines: run once, after start-up returns or when the program ends at once.
#pragma once

// Registers a routine with the system's priority (32, 64, 100). They run in reverse:
// higher priority numbers first, and among equals the one registered last first.
void RegisterExitRoutine(int priority, void (*routine)());
// Runs the registered routines once (later calls do nothing). Also hooked into std::atexit.
void RunExitRoutines();

// Ends the process with the code after the exit routines. Tests replace the final step.
[[noreturn]] void ExitProgram(int code);
using ExitFunction = void (*)(int code);
// Installs a replacement for the final exit (tests); it must not return normally (throw).
void SetExitFunctionForTests(ExitFunction exitFunction);
// Forgets the registered routines and that they ran (tests).
void ResetExitRoutinesForTests();
