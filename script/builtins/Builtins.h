// Registration of built-in functions and variables into [System].
#pragma once

#include "script/CFSymbol.h"

#include <vector>

class SystemCommandFile;

// The shell's rows of the built-in table (script/builtins/BuiltinTable.inc) in table order, with
// their handlers by name.
struct ShellTable {
    struct FunctionRow {
        const char* name;
        uint16_t result;
        const char* handler;
        std::vector<BuiltinParameter> parameters;
    };
    struct VariableRow {
        const char* name;
        uint8_t cls;
        uint8_t type;
        uint16_t count;
        const char* handler;
        uint8_t access;
    };
    std::vector<FunctionRow> functions;
    std::vector<VariableRow> variables;
};
const ShellTable& ShellTableRows();

// The handler that a family of built-ins gives under the table's handler name; null when no
// family has one (the row then answers "not available").
BuiltinHandler FamilyHandler(const char* handlerName);
// The shell's function rows, in table order, ended by a row without a name.
const BuiltinFunction* ShellBuiltinFunctions();

void RegisterFunctions(SystemCommandFile* system, const BuiltinFunction* table);
void RegisterVariables(SystemCommandFile* system, const BuiltinVariable* table);
// The shell's rows, then the sorted index.
void RegisterBuiltins();
