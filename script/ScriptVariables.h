// Script variables for the rest of the program: a named variable described, read by byte
// offset, and tested for being a text.
#pragma once

#include <cstdint>
#include <string>

class CFSymbol;

struct ScriptVariableDescriptor {
    CFSymbol* symbol = nullptr;
    uint16_t count = 0;
    uint16_t cls = 0;  // 1 scalar, 2 array, 3 function
    uint16_t type = 0;
};

// Finds the variable: a public symbol of any script when scriptText is empty, else a symbol as
// the current script sees it. False (descriptor unchanged) when there is none.
bool DescribeScriptVariable(ScriptVariableDescriptor& descriptor, const std::string& name, const std::string& scriptText);
// A scalar's value, or the element at byteOffset / element size of an array (0 past its end).
uint32_t ReadScriptVariable(uint32_t byteOffset, CFSymbol& symbol);
// "#script#name": whether that variable is a char or unsigned char array.
bool IsScriptString(const std::string& text);

// The variable a "#script#variable" reference names: the loaded script's own lookup from where it
// stands (a local of its call stack whose scope holds its position, then its file statics, then
// the public variables), or null.
CFSymbol* FindReferencedVariable(const std::string& script, const std::string& variable);
struct ScriptVariableInfo;
// The finder behind "#script#variable" references (FindReferencedVariable). False when there is
// no such script or variable.
bool FindScriptVariableForReference(const std::string& script, const std::string& variable, ScriptVariableInfo& info);
// The Watches window's Modify of a "#script#variable" watch: the value text is evaluated, converted
// to the variable's type and stored as an assignment of the script would store it. 0, or the id
// of the message that says why nothing was stored (no such variable, an array, a read-only one,
// or the evaluator's error).
uint16_t AssignReferencedVariable(const std::string& reference, const char* value);
