// The built-ins every script can reach, read from the one table the interpreter registers its
// [System] rows from (script/builtins/BuiltinTable.inc), and the header text generated from it.
#pragma once

#include "script/pcode/ProFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ccomp {

struct BuiltinParam {
    uint8_t kind = pro::SC_SCALAR; // SC_SCALAR or SC_ARRAY
    uint16_t type = 0;
    bool written = false;
    uint16_t minimum = 0;
    bool optional = false; // an offset the script may leave out
};

struct BuiltinFunction {
    const char* name;
    uint16_t result;
    std::vector<BuiltinParam> params; // a last parameter of type 13 stands for "..."
};

struct BuiltinVariable {
    const char* name;
    uint16_t cls;
    uint16_t type;
    uint16_t count;
    uint8_t access; // pro::VarAccess bits
};

const std::vector<BuiltinFunction>& BuiltinFunctions();
const std::vector<BuiltinVariable>& BuiltinVariables();

// The constants every script gets, as "NAME=value" defines text.
const char* BuiltinDefines();

// The prototypes and constants every script gets, as C declarations.
std::string BuiltinHeaderText();

// The spelling of a base type in declarations ("unsigned char").
const char* TypeName(uint16_t type);

} // namespace ccomp
