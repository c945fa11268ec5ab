// Registration of the symbol database's option keys.
#include "symbols/SymbolOptions.h"

#include "common/OptionKeys.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"

// Passes seven option keys, each spelled like its variable, to RegisterOptionKey: the name-case
// rule that CompareNames reads, then six switches that are declared with the value formatting.
void RegisterSymbolOptions()
{
    RegisterOptionKey("SDBCaseSensitive", SDBCaseSensitive);
    RegisterOptionKey("ZeroPadNumbers", ZeroPadNumbers);
    RegisterOptionKey("AsmHexFrame", AsmHexFrame);
    RegisterOptionKey("CharArraysAsStrings", CharArraysAsStrings);
    RegisterOptionKey("KeepDupSourceLines", KeepDupSourceLines);
    RegisterOptionKey("ShortTypesDisplay", ShortTypesDisplay);
    RegisterOptionKey("NoTypesDisplay", NoTypesDisplay);
}
