// Fuzzes the reading of SFR files, the chips' register lists: every section a register or a bit
// of one, with its address, space, size, bits, access, description and users, and the files
// the "Options" section includes. Every register read is described and sorted with the others.
#include "common/INIStream.h"
#include "fuzz/FuzzSupport.h"
#include "symbols/SfrList.h"
#include "symbols/SymbolTable.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "INPUT.SFR");
    SymbolTable& table = GlobalSymbols();
    table.Reset(true);
    // The list is named as the processor names it: by its base name in the program's SFR folder.
    LoadSfrFile(fuzz::ProgramDirName(path.substr(0, path.size() - 4), "SFR/").c_str());
    for (size_t i = 0; i < table.Count(); ++i)
        if (auto* sfr = dynamic_cast<SSINISfr*>(table.At(i))) {
            const std::string described = sfr->GetDescription(0xFFFFFFFF);
            fuzz::Check(!sfr->refused, "a refused section is not listed");
            fuzz::Check(described.size() < 65536, "a description stays bounded");
        }
    table.SortSymbols();
    table.RebuildSfrView();
    table.Reset(true);
    return 0;
}
