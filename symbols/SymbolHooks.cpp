// The symbol table's entries of the lower layers' hook table.
#include "symbols/SymbolHooks.h"

#include "common/SContainer.h"
#include "common/Str.h"
#include "frame/main/NeighbourHooks.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"

#include <cstring>
#include <string>
#include <vector>

// The frame's header brings its own names of these services into scope: ours are qualified.
namespace {

// Adapts the symbol table's functions to the signatures of the Neighbour hook table.
// InstallSymbolServices stores the adapters there; each one narrows or reorders its arguments and
// forwards to the global function. Values cross this border as 32 bits, while the symbols read and
// write eight-byte buffers.
SymbolTable* Global()
{
    return &::GlobalSymbols();
}

void CollectNames(SContainer& names, const char* prefix)
{
    std::vector<std::string> found;
    ::CollectSymbolNames(prefix, found);
    for (const std::string& name : found) {
        // The probe on the stack is searched first, so an Istr is allocated only for a name the
        // container lacks.
        Istr probe(name.c_str());
        if (!names.Find(&probe))
            names.Add(new Istr(name.c_str()));
    }
}

void Reset(SymbolTable* table, uint8_t dropAll)
{
    if (table)
        ::ResetSymbolTable(*table, dropAll != 0);
}

SSymbol* Lookup(uint32_t scope, const char* name)
{
    // The argument called scope serves as LookupSymbol's flag word.
    return ::LookupSymbol(static_cast<uint16_t>(scope), name);
}

// The callers hold 32 bits; the symbol reads into a full value.
int ReadValue(SSymbol* symbol, int flags, uint32_t* value)
{
    uint8_t bytes[8] = {};
    int result = symbol->ReadValue(static_cast<uint16_t>(flags), bytes);
    // Only the top byte needs the cast: 0x80 << 24 would overflow a signed int.
    if (value)
        *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return result;
}

void WriteValue(SSymbol* symbol, int flags, uint32_t* value)
{
    uint8_t bytes[8] = {};
    // Bytes 4 to 7 stay zero, so 0xFFFFFFFF is not sign-extended; a null value passes eight zero
    // bytes.
    for (int i = 0; i < 4 && value; ++i)
        bytes[i] = static_cast<uint8_t>(*value >> (8 * i));
    symbol->WriteValue(static_cast<uint16_t>(flags), bytes);
}

void FormatByName(char* out, const char* name, uint32_t flags, uint32_t mode, uint32_t size)
{
    ::FormatSymbolValue(size, static_cast<uint16_t>(mode), static_cast<uint16_t>(flags), name, out);
}

} // namespace

void InstallSymbolServices()
{
    Neighbour::SymbolServices& hooks = Neighbour::SymbolHooks();
    hooks.globalSymbols = &Global;
    hooks.collectSymbolNames = &CollectNames;
    hooks.resetSymbolTable = &Reset;
    hooks.lookupSymbol = &Lookup;
    hooks.readSymbolValue = &ReadValue;
    hooks.writeSymbolValue = &WriteValue;
    hooks.formatSymbolValue = &FormatByName;
    hooks.getSymbolFormatFlags = &::GetSymbolFormatFlags;
}
