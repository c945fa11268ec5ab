// SubLevel: binding to an area, sizes, fills, descriptions, the units the driver sees.
#include "programmer/SubLevel.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"

uint8_t FillOnSelect = 1;
uint8_t FillOnLoad = 1;

uint32_t AreaUnit(const AREA* area)
{
    return area ? static_cast<uint32_t>(KernelData<BuffUnit>::UGetValue(&area->unit)) : UnitByte;
}

uint32_t AreaSize(const AREA* area)
{
    return area ? static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&area->size)) : 0;
}

uint32_t AreaBlank(const AREA* area)
{
    return area ? static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&area->blank)) : 0;
}

namespace {

uint32_t PhysicalSize(AREA* area)
{
    return area ? static_cast<uint32_t>(ZML::AREA__GetPhysicalSize(area)) : 0;
}

std::string AreaName(const AREA* area)
{
    return area ? LoadResDllString(static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&area->nameId))) : "";
}

} // namespace

SubLevel::SubLevel(AREA* area, Buffer* buffer) : buffer(buffer), area(area)
{
    // Without force byte the sub-level counts the device's own units, whatever another buffer's
    // force byte left in the shared cells; its size in bytes is the same either way.
    unit = area ? static_cast<uint32_t>(KernelData<BuffUnit>::UGetValue(&area->defaultUnit)) : UnitByte;
    areaUnits = area ? static_cast<uint32_t>(KernelData<unsigned long>::UGetValue(&area->defaultSize)) : 0;
    size = PhysicalSize(area);
    name = AreaName(area);
    memory = std::make_unique<GlobalMemBlock>(size);
    ResetRanges();
    FillBlank();
}

void SubLevel::SetArea(AREA* newArea)
{
    name = AreaName(newArea);
    area = newArea;
    if (area) {
        // The default size counts default units: the cells go back to them first, since another
        // buffer's sub-level of this area may have switched the shared unit cell to bytes already.
        unsigned long def = KernelData<unsigned long>::UGetValue(&area->defaultSize);
        KernelData<unsigned long>::USetValue(&area->size, def);
        KernelData<BuffUnit>::USetValue(&area->unit, KernelData<BuffUnit>::UGetValue(&area->defaultUnit));
        if (forceByte) {
            KernelData<unsigned long>::USetValue(&area->size, AreaUnitsToBytes(area, def));
            KernelData<BuffUnit>::USetValue(&area->unit, UnitByte);
        }
    }
    Resize(PhysicalSize(area), false);
    const uint32_t bound = AreaUnit(area);
    const bool refill = bound != unit || FillOnSelect;
    unit = bound; // before the fill, which goes at the width of the new unit
    if (refill) {
        FillBlank();
        fileName.clear();
    }
    areaUnits = AreaSize(area);
    ResetRanges();
    bufferStart = 0;
    split = 0;
}

void SubLevel::Resize(uint32_t bytes, bool force)
{
    bool growOnly = area && KernelData<unsigned int>::UGetValue(&area->growOnly) != 0;
    if (growOnly) {
        if (!force && bytes <= size)
            return;
    } else if (bytes == size) {
        return;
    }
    memory->Resize(bytes);
    size = bytes;
}

void SubLevel::Fill(uint32_t value)
{
    // The sub-level's own unit: the area's unit cell holds what the last binding of any buffer wrote.
    switch (unit) {
    case UnitBit:
        memory->Fill(1, value ? 0xFF : 0);
        break;
    case UnitWord:
        memory->Fill(2, value);
        break;
    case UnitDword:
        memory->Fill(4, value);
        break;
    default:
        memory->Fill(1, value);
        break;
    }
}

void SubLevel::FillBlank()
{
    Fill(AreaBlank(area));
}

uint32_t SubLevel::GetLastUnit() const
{
    // An empty sub-level has no units; its last one is 0, not the largest number.
    return size >= UnitBytes(unit) ? size / UnitBytes(unit) - 1 : 0;
}

std::string SubLevel::GetDescription() const
{
    uint32_t shown = size;
    const char* suffix = "";
    if (size >= 1048576) {
        shown = size / 1048576;
        suffix = "M";
    } else if (size >= 1024) {
        shown = size / 1024;
        suffix = "K";
    }
    const char* unitName;
    switch (unit) {
    case UnitBit: unitName = PickLangText("bits"); break;
    case UnitWord: unitName = PickLangText("words"); break;
    case UnitDword: unitName = PickLangText("dwords"); break;
    default: unitName = PickLangText("bytes"); break;
    }
    // A size without a scale letter stands alone: "(512)", not "(512 )".
    return Format("%s (%lu%s%s), %s", name, static_cast<unsigned long>(shown), *suffix ? " " : "", suffix, unitName);
}

void SubLevel::SaveUnits()
{
    if (!area)
        return;
    keptUnit = AreaUnit(area);
    keptSize = AreaSize(area);
    KernelData<BuffUnit>::USetValue(&area->unit, KernelData<BuffUnit>::UGetValue(&area->defaultUnit));
    KernelData<unsigned long>::USetValue(&area->size, KernelData<unsigned long>::UGetValue(&area->defaultSize));
}

void SubLevel::RestoreUnits()
{
    if (!area)
        return;
    KernelData<BuffUnit>::USetValue(&area->unit, static_cast<BuffUnit>(keptUnit));
    KernelData<unsigned long>::USetValue(&area->size, keptSize);
}

void SubLevel::ResetRanges()
{
    chipStart = 0;
    bufferStart = 0;
    // This sub-level's own count: another buffer's force byte may have left the area's size
    // cell in bytes for a device whose units are words, or the other way round.
    chipEnd = area && areaUnits ? areaUnits - 1 : 0;
}
