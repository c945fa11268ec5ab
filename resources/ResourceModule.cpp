// The program's own module: its compiled string table and raw data.
#include "resources/ResourceModule.h"

#include "resources/RcData.h"
#include "resources/StringTable.h"

namespace {

class ProgramModule : public ResourceModule {
public:
    const char* FindString(uint32_t id) const override { return FindProgramString(id); }
    std::optional<std::span<const unsigned char>> FindRcData(uint32_t id) const override
    {
        return FindProgramRcData(id);
    }
};

} // namespace

const ResourceModule& ProgramResources()
{
    // Never destroyed: the exit routines report through it after static destructors ran.
    static const ProgramModule* module = new ProgramModule;
    return *module;
}
