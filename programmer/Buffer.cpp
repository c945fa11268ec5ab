// Buffer and the global lists: construction, binding for the driver, lookups by id.
#include "programmer/Buffer.h"

#include "common/Format.h"
#include "common/Message.h"
#include "programmer/KernelData.h"

#include <algorithm>

// Keeps the global list of buffers and resolves the ids by which the driver and other callers
// reach their sub-levels. An id packs a buffer's list position and a sub-level index, so it is
// good only while the list order stands. AreaList must be filled before a Buffer is made, since
// the constructor builds the sub-levels from it. BindAreas then hands the ids to the areas, and
// ChipBufferAccess answers page requests made with them.
std::vector<std::unique_ptr<Buffer>>& BufferList()
{
    static std::vector<std::unique_ptr<Buffer>> list;
    return list;
}

std::vector<AREA*>& AreaList()
{
    static std::vector<AREA*> list;
    return list;
}

Buffer::Buffer(std::string name) : name(std::move(name))
{
    for (AREA* area : AreaList())
        subLevels.push_back(std::make_unique<SubLevel>(area, this));
}

int Buffer::Index() const
{
    auto& list = BufferList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// At list position 2, the area of sub-level 1 gets id 9, which FindSubLevel splits back into 2 and
// 1. An unlisted buffer has no position to encode, so nothing is written.
void Buffer::BindAreas()
{
    int position = Index();
    if (position < 0)
        return;
    for (size_t i = 0; i < subLevels.size(); ++i)
        if (AREA* area = subLevels[i]->area)
            KernelData<unsigned int>::USetValue(&area->bufferId, MakeBufferId(position, static_cast<uint32_t>(i)));
}

void Buffer::ResetRanges()
{
    for (auto& level : subLevels)
        level->ResetRanges();
}

std::string Buffer::GetDescription() const
{
    std::string text = Format("%s: ", name);
    const char* separator = "";
    for (auto& level : subLevels) {
        text += Format("%s %s", separator, level->GetDescription());
        separator = ",";
    }
    return text;
}

bool Buffer::IsValid() const
{
    // A buffer without sub-levels counts as valid, as all_of is true for an empty range.
    return std::all_of(subLevels.begin(), subLevels.end(), [](const auto& level) {
        return level->memory && level->memory->AllocatedPages() == level->memory->Pages();
    });
}

uint32_t ReadSubLevelBytes(uint16_t id, uint32_t address, uint16_t count, void* dst)
{
    SubLevel* level = FindSubLevel(id);
    return level ? level->memory->Read(dst, count, address) : 0;
}

uint32_t WriteSubLevelBytes(uint16_t id, uint32_t address, uint16_t count, const void* src)
{
    SubLevel* level = FindSubLevel(id);
    return level ? level->memory->Write(src, count, address) : 0;
}

void ResetBufferList()
{
    // This destroys the buffers with their sub-levels, so pointers got from FindSubLevel before
    // the reset dangle.
    BufferList().clear();
    BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
}

void SaveAllUnits()
{
    for (auto& buffer : BufferList())
        if (!buffer->subLevels.empty())
            buffer->subLevels[0]->SaveUnits();
}

void RestoreAllUnits()
{
    auto& list = BufferList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->subLevels.empty())
            (*it)->subLevels[0]->RestoreUnits();
}

bool ChipBufferAccess::HasSubLevel(uint16_t id)
{
    return FindSubLevel(id) != nullptr;
}

std::span<uint8_t> ChipBufferAccess::LockPage(uint16_t id, uint32_t byteAddress)
{
    SubLevel* level = FindSubLevel(id);
    if (!level)
        return {};
    if (byteAddress >= level->size) {
        DoMessage("m", 6625u, byteAddress, level->size ? level->size - 1 : 0u);
        return {};
    }
    GlobalMemBlock& memory = *level->memory;
    if (!memory.LockPage(byteAddress) || !memory.LockedPtr())
        return {};
    // The driver may write into the page it was handed.
    memory.NoteWritten();
    // The length is counted from the start of the page, not from byteAddress, and the last page is
    // cut at the size: with pages of 0x1000 and a size of 0x1800, address 0x1234 would give n =
    // 0x800.
    uint32_t start = byteAddress & ~(GlobalMemBlock::kPageSize - 1);
    uint32_t n = std::min(GlobalMemBlock::kPageSize, level->size - start);
    return {memory.LockedPtr(), n};
}

ChipBufferAccess& TheBufferAccess()
{
    static ChipBufferAccess access;
    return access;
}
