// Registration of built-in functions and variables into [System].
#pragma once

#include "script/CFSymbol.h"

class SystemCommandFile;

// The shell's function rows, in table order, ended by a row without a name.
const BuiltinFunction* ShellBuiltinFunctions();

void RegisterFunctions(SystemCommandFile* system, const BuiltinFunction* table);
void RegisterVariables(SystemCommandFile* system, const BuiltinVariable* table);
// The shell's rows, then the sorted index.
void RegisterBuiltins();
