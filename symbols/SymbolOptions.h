// Option keys of the symbol database.
#pragma once

// Registers "SDBCaseSensitive" and the value-display options; start-up calls it in the order of the options file.
void RegisterSymbolOptions();
