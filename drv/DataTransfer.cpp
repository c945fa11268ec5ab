// Driver data around file transfers: what the driver takes from a loaded image, and the extra
// frames it adds to a saved one.
#include "drv/Internal.h"

#include <algorithm>
#include <cstring>

namespace {

// Areas with a default size of 0 do not use up a level: with sizes 0, 64, 0, 32, level 0 is the
// second area and level 1 the fourth.
AREA* FirstUsedArea(DRIVER* driver, uint32_t level)
{
    uint32_t k = 0;
    for (AREA* a = driver->areas.GetValue(); a; a = a->next.GetValue())
        if (a->defaultSize.GetValue() != 0 && k++ == level)
            return a;
    return nullptr;
}

} // namespace

namespace ZML {

void DRIVER__LoadData(DRIVER* driver, DrvRequest* request)
{
    if (!driver || !request)
        return;
    // A shown-only "checksum" option follows the image loaded into the first area.
    IntOption* sum = nullptr;
    // The scan does not stop at a match, so the last matching option wins. The type test must
    // precede the cast to IntOption.
    for (ProgOption* o = driver->options.GetValue(); o; o = o->next.GetValue())
        if (o->role == "checksum" && (o->type.GetValue() == OptInt || o->type.GetValue() == OptIntShown))
            sum = static_cast<IntOption*>(o);
    AREA* area = FirstUsedArea(driver, 0);
    if (!sum || !area)
        return;
    zml::Requests q(request);
    uint16_t id = static_cast<uint16_t>(area->bufferId.GetValue());
    uint64_t bytes = zml::UnitsToBytes(area->defaultUnit.GetValue(), area->defaultSize.GetValue());
    uint32_t total = 0;
    for (uint64_t at = 0; at < bytes; at += kDrvPageSize) {
        uint32_t got = 0;
        const uint8_t* page = q.Page(id, uint32_t(at), got);
        // A missing page ends the sum early, and the total so far is still stored.
        if (!page)
            break;
        // Bytes of the last page beyond the area's end stay out of the sum.
        uint32_t n = uint32_t(std::min<uint64_t>(got, bytes - at));
        for (uint32_t i = 0; i < n; ++i)
            total += page[i];
    }
    // Keeps the low 16 bits, so a total of 0x12345 is stored as 0x2345.
    sum->value.SetValue(static_cast<long>(total & 0xFFFF));
}

void DRIVER__SaveData(DRIVER* driver, DrvRequest*, uint16_t level, SaveFrame* frames, uint16_t* count)
{
    uint16_t n = 0;
    AREA* area = driver ? FirstUsedArea(driver, level) : nullptr;
    if (area && frames) {
        uint32_t ub = zml::UnitBytes(area->defaultUnit.GetValue());
        for (const DRIVER::Frame& f : driver->saveFrames) {
            // The bound on n must be tested before frames[n] is read. A slot without a buffer ends
            // the filling, because n never moves past it.
            if (f.level != level || n >= kSaveFrameCount || !frames[n].data)
                continue;
            // Rounds down to whole units: 7 bytes with ub 2 give 6 bytes, reported as 3 units.
            size_t bytes = std::min<size_t>(f.data.size() / ub * ub, kSaveFrameBytes);
            std::memcpy(frames[n].data, f.data.data(), bytes);
            frames[n].units = static_cast<uint16_t>(bytes / ub);
            frames[n].address = f.address;
            ++n;
        }
    }
    // The count is written even when no area matches, as 0.
    if (count)
        *count = n;
}

} // namespace ZML
