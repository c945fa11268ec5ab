// Registration of the symbol database's option keys.
#include "symbols/SymbolOptions.h"

#include "common/OptionKeys.h"
#include "symbols/SymbolTable.h"

void RegisterSymbolOptions()
{
    RegisterOptionKey("SDBCaseSensitive", SDBCaseSensitive);
}
