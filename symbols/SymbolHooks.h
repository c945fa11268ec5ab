// Hands the symbol table's services to the frame and the programmer through their hook table.
#pragma once

// Start-up installs these beside the register lists, the value text and the watches, which
// fill their own entries.
void InstallSymbolServices();
