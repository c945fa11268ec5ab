// The chip's sub-levels as a data-file store, and the driver's data calls on the worker thread.
#include "buffers/ChipFormatStore.h"

#include "buffers/formats/FuseBits.h"

#include "common/ProgramName.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"
#include "programmer/DeviceSelection.h"
#include "programmer/driver/DriverThread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One chip call carries a 16-bit count; whole pages of bytes keep the calls few.
constexpr uint32_t kRunUnits = 0x4000;

// A bulk fuse call moves at most a page of memory bytes at a time.
constexpr uint64_t kChunkFuses = 8ull * GlobalMemBlock::kPageSize;

// The memory of a sub-level whose units are bits, or null.
GlobalMemBlock* BitMemory(SubLevel* s)
{
    return s && s->memory && s->size > 0 && s->unit == UnitBit ? s->memory.get() : nullptr;
}

struct SaveDataBlock {
    DRIVER* driver;
    uint16_t level;
    SaveFrame* frames;
    uint16_t* count;
};

int CallDriverSaveData(void* block)
{
    auto* b = static_cast<SaveDataBlock*>(block);
    ZML::DRIVER__SaveData(b->driver, &DriverRequest(), b->level, b->frames, b->count);
    return 0;
}

int CallDriverLoadData(void* block)
{
    ZML::DRIVER__LoadData(static_cast<DRIVER*>(block), &DriverRequest());
    return 0;
}

} // namespace

ShellSaveFrame::ShellSaveFrame()
{
    data = new uint8_t[kSaveFrameBytes]();
}

ShellSaveFrame::~ShellSaveFrame()
{
    delete[] data;
}

uint16_t RunDriverSaveDataFor(DRIVER* driver, uint16_t subLevelIndex, SaveFrame* frames)
{
    if (!driver || !frames)
        return 0;
    // The driver may leave the count alone: no frames then, never whatever the stack held.
    uint16_t count = 0;
    SaveDataBlock block{driver, static_cast<uint16_t>(subLevelIndex & 3), frames, &count};
    if (!RunDriverThread(&TheBufferAccess(), &CallDriverSaveData, &block))
        return 0;
    return std::min<uint16_t>(count, static_cast<uint16_t>(kSaveFrameCount));
}

uint16_t RunDriverSaveData(uint16_t id, ShellSaveFrameTable& frames)
{
    return RunDriverSaveDataFor(Selection().driver, SubLevelIndexOf(id), frames.data());
}

bool RunDriverLoadData()
{
    DRIVER* driver = Selection().driver;
    return driver && RunDriverThread(&TheBufferAccess(), &CallDriverLoadData, driver);
}

ChipFormatStore::ChipFormatStore(Chip* chip, uint16_t id) : chip_(chip), id_(id) {}

unsigned ChipFormatStore::UnitSize() const
{
    return chip_ ? chip_->GetUnitSize(id_) : 1;
}

uint32_t ChipFormatStore::LastUnit() const
{
    SubLevel* s = FindSubLevel(id_);
    return s ? s->GetLastUnit() : 0;
}

uint64_t ChipFormatStore::UnitCount() const
{
    SubLevel* s = FindSubLevel(id_);
    if (!chip_ || !s || !s->memory || s->size == 0)
        return 0;
    return static_cast<uint64_t>(chip_->GetLastAddress(id_)) + 1;
}

bool ChipFormatStore::ReadUnits(uint8_t* dest, uint32_t unitAddress, uint32_t count)
{
    const uint64_t total = UnitCount();
    const uint64_t inside = unitAddress >= total ? 0 : std::min<uint64_t>(count, total - unitAddress);
    const unsigned size = UnitSize();
    for (uint64_t done = 0; done < inside;) {
        uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(inside - done, kRunUnits));
        chip_->ReadUnits(dest + done * size, static_cast<uint32_t>(unitAddress + done), static_cast<uint16_t>(run),
                         id_);
        done += run;
    }
    std::memset(dest + inside * size, 0, static_cast<size_t>(count - inside) * size);
    return inside == count;
}

bool ChipFormatStore::WriteUnits(const uint8_t* src, uint32_t unitAddress, uint32_t count)
{
    const uint64_t total = UnitCount();
    const uint64_t inside = unitAddress >= total ? 0 : std::min<uint64_t>(count, total - unitAddress);
    const unsigned size = UnitSize();
    bool whole = inside == count;
    for (uint64_t done = 0; done < inside;) {
        uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(inside - done, kRunUnits));
        chip_->WriteUnits(src + done * size, static_cast<uint32_t>(unitAddress + done), static_cast<uint16_t>(run),
                          id_);
        if (chip_->shortWrite)
            whole = false;
        done += run;
    }
    return whole;
}

bool ChipFormatStore::WriteFuseBits(const uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    GlobalMemBlock* memory = chip_ ? BitMemory(FindSubLevel(id_)) : nullptr;
    if (!memory)
        return FormatStore::WriteFuseBits(packed, firstFuse, count);
    const uint64_t total = UnitCount();
    const uint64_t inside = firstFuse >= total ? 0 : std::min<uint64_t>(count, total - firstFuse);
    std::vector<uint8_t> bytes;
    bool whole = true;
    for (uint64_t done = 0; done < inside;) {
        const uint64_t bit = firstFuse + done;
        const uint64_t n = std::min<uint64_t>(inside - done, kChunkFuses - bit % 8);
        const auto at = static_cast<uint32_t>(bit / 8);
        const auto m = static_cast<uint32_t>((bit % 8 + n + 7) / 8);
        bytes.resize(m);
        // The bytes at either end keep their bits outside the run.
        if (bit % 8 != 0)
            memory->Read(bytes.data(), 1, at);
        if ((bit + n) % 8 != 0)
            memory->Read(bytes.data() + m - 1, 1, at + m - 1);
        CopyBits(bytes.data(), bit % 8, packed, done, n);
        // The chip's short-write flag tells of the last write, as after its own unit calls.
        chip_->shortWrite = memory->Write(bytes.data(), m, at) < m ? 1 : 0;
        if (chip_->shortWrite)
            whole = false;
        done += n;
    }
    return whole;
}

bool ChipFormatStore::ReadFuseBits(uint8_t* packed, uint64_t firstFuse, uint64_t count)
{
    GlobalMemBlock* memory = chip_ ? BitMemory(FindSubLevel(id_)) : nullptr;
    if (!memory)
        return FormatStore::ReadFuseBits(packed, firstFuse, count);
    std::memset(packed, 0, static_cast<size_t>((count + 7) / 8));
    const uint64_t total = UnitCount();
    const uint64_t inside = firstFuse >= total ? 0 : std::min<uint64_t>(count, total - firstFuse);
    std::vector<uint8_t> bytes;
    for (uint64_t done = 0; done < inside;) {
        const uint64_t bit = firstFuse + done;
        const uint64_t n = std::min<uint64_t>(inside - done, kChunkFuses - bit % 8);
        const auto m = static_cast<uint32_t>((bit % 8 + n + 7) / 8);
        bytes.resize(m);
        memory->Read(bytes.data(), m, static_cast<uint32_t>(bit / 8));
        CopyBits(packed, done, bytes.data(), bit % 8, n);
        done += n;
    }
    return inside == count;
}

unsigned ChipFormatStore::FillSaveFrames(StoreFrameTable& table, bool bindAreas)
{
    if (bindAreas) {
        auto& buffers = BufferList();
        if (BufferIndexOf(id_) < buffers.size())
            buffers[BufferIndexOf(id_)]->BindAreas();
    }
    auto frames = std::make_unique<ShellSaveFrameTable>();
    const uint16_t count = RunDriverSaveData(id_, *frames);
    const unsigned size = UnitSize();
    for (uint16_t i = 0; i < count && i < table.size(); ++i) {
        const ShellSaveFrame& from = (*frames)[i];
        StoreFrame& to = table[i];
        // A frame never carries more units than its 1024 bytes hold.
        to.units = static_cast<uint16_t>(std::min<uint32_t>(from.units, kSaveFrameBytes / size));
        to.unitAddress = from.address;
        std::memcpy(to.data.data(), from.data, kSaveFrameBytes);
    }
    return count;
}

uint32_t ChipFormatStore::LastAddress() const
{
    return chip_ ? chip_->GetLastAddress(id_) : 0;
}

uint32_t ChipFormatStore::LastFuse() const
{
    const uint32_t last = LastAddress();
    // A bit area's memory ends on a whole byte; the area's own size says where its fuses end.
    // An area only taken as bits counts the bits of its whole units.
    const SubLevel* s = FindSubLevel(id_);
    if (s && s->unit == UnitBit && !bitUnits_ && s->areaUnits > 0)
        return std::min(last, s->areaUnits - 1);
    return last;
}

uint32_t ChipFormatStore::BlankValue() const
{
    SubLevel* s = FindSubLevel(id_);
    return s ? AreaBlank(s->area) : 0;
}

void ChipFormatStore::Fill(uint32_t value)
{
    if (SubLevel* s = FindSubLevel(id_); s && s->memory)
        s->Fill(value);
}

void ChipFormatStore::SetSecurityFuse(bool on)
{
    if (SubLevel* s = FindSubLevel(id_))
        s->fuse = on ? 1 : 0;
}

bool ChipFormatStore::SecurityFuse() const
{
    const SubLevel* s = FindSubLevel(id_);
    return s && s->fuse != 0;
}

StoreDescription ChipFormatStore::Describe() const
{
    StoreDescription d;
    d.programName = CurrentProgramName();
    d.version = ProgramVersionText();
    if (chip_) {
        // The chip's name is manufacturer "^" device.
        const std::string& name = chip_->name;
        const size_t caret = name.find('^');
        d.manufacturer = caret == std::string::npos ? std::string() : name.substr(0, caret);
        d.device = caret == std::string::npos ? name : name.substr(caret + 1);
    }
    if (SubLevel* s = FindSubLevel(id_)) {
        d.chipStart = s->chipStart;
        d.chipEnd = s->chipEnd;
        if (s->buffer)
            d.buffer = s->buffer->name;
    }
    return d;
}

// The sub-level's own unit is what the chip's unit calls follow; the area's cells, which the
// driver sees, stay as they are.
void ChipFormatStore::UseBitUnits()
{
    SubLevel* s = FindSubLevel(id_);
    if (!s || !s->area || bitUnits_)
        return;
    keptUnit_ = s->unit;
    s->unit = UnitBit;
    bitUnits_ = true;
}

void ChipFormatStore::RestoreUnit()
{
    if (!bitUnits_)
        return;
    bitUnits_ = false;
    // Found again: a reader may have run a message loop meanwhile.
    if (SubLevel* s = FindSubLevel(id_); s && s->area)
        s->unit = keptUnit_;
}
