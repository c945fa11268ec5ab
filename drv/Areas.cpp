// Sizes of memory areas and the default auto-programming list.
#include "drv/Internal.h"

#include <algorithm>

namespace ZML {

unsigned long AREA__GetPhysicalSize(AREA* area)
{
    if (!area)
        return 0;
    // The cap comes before the narrowing cast, so an oversized area reports 0xFFFFFFFF instead of
    // wrapping to a small size.
    return static_cast<unsigned long>(
        std::min<uint64_t>(zml::UnitsToBytes(area->unit.GetValue(), area->size.GetValue()), 0xFFFFFFFFu));
}

unsigned long KM_AREA__Units2Bytes(AREA* area, unsigned long units)
{
    if (!area)
        return 0;
    return static_cast<unsigned long>(std::min<uint64_t>(zml::UnitsToBytes(area->unit.GetValue(), units), 0xFFFFFFFFu));
}

void Functions__CopyAuto(Functions* functions, FunType* list)
{
    if (!list)
        return;
    // Copying stops at 15 entries, so the caller's list needs 16 slots to leave room for the
    // FunNone terminator, which is written even when there is no owner.
    size_t n = 0;
    if (functions && functions->owner)
        for (FunType k : functions->owner->autoList)
            if (n < 15)
                list[n++] = k;
    list[n] = FunNone;
}

} // namespace ZML
