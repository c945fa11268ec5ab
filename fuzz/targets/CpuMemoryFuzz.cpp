// Fuzzes the readers of CPU-memory files: a binary image read into a processor address space
// from a first unit address on, and an Intel HEX file read into such a space through the chip's
// unit operations. Byte 0: bits 0-1 the space's unit (bit, byte, word, double word), bits 2-5 its
// size (64 << (n % 12) bytes: up to 128 KB, past a read chunk and a run of units), bit 6 the HEX
// reader instead of the binary one; bytes 1-4 the first unit address (little-endian); the rest is
// the file.
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/cpu/CpuSpaceStore.h"
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "fuzz/FuzzSupport.h"
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr BuffUnit kUnits[] = {UnitBit, UnitByte, UnitWord, UnitDword};
constexpr uint8_t kFill = 0xA5;

ChipZENTA& TheFuzzChip()
{
    static ChipZENTA* chip = [] {
        auto* c = new ChipZENTA();
        SetTheChip(c);
        return c;
    }();
    return *chip;
}

// One buffer whose one sub-level is the space: bytes of memory in units of unit.
struct Space {
    Space(BuffUnit unit, uint32_t bytes)
    {
        area = std::make_unique<AREA>();
        const uint32_t units = unit == UnitBit ? bytes * 8 : bytes / UnitBytes(unit);
        area->nameId.value = 2001;
        area->size.value = units;
        area->defaultSize.value = units;
        area->unit.value = unit;
        area->defaultUnit.value = unit;
        area->blank.value = 0;
        AreaList().clear();
        AreaList().push_back(area.get());
        BufferList().clear();
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
        level = FindSubLevel(0);
        fuzz::Check(level && level->memory && level->size == bytes, "the space has its memory");
        std::vector<uint8_t> fill(bytes, kFill);
        level->memory->Write(fill.data(), bytes, 0);
    }
    ~Space()
    {
        BufferList().clear();
        AreaList().clear();
    }
    std::vector<uint8_t> Memory() const
    {
        std::vector<uint8_t> bytes(level->size);
        level->memory->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        return bytes;
    }
    std::unique_ptr<AREA> area;
    SubLevel* level = nullptr;
};

int InputFd(const uint8_t* data, size_t size)
{
    int fd = ::memfd_create("input", MFD_CLOEXEC);
    fuzz::Check(fd >= 0, "an input file can be made");
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        fuzz::Check(n > 0, "the input can be written");
        done += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

bool Closed(int fd)
{
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// The space as the binary reader must leave it: the file's whole units from first on, as far as
// the space reaches; every other byte as it was.
std::vector<uint8_t> ExpectedImage(std::vector<uint8_t> memory, BuffUnit unit, uint64_t first, const uint8_t* file,
                                   size_t size)
{
    if (unit == UnitBit) {
        const uint64_t bits = uint64_t{memory.size()} * 8;
        for (uint64_t i = 0; i < size && first + i < bits; ++i) {
            const uint64_t bit = first + i;
            memory[bit >> 3] = static_cast<uint8_t>((memory[bit >> 3] & ~(1u << (bit & 7))) |
                                                    (file[i] != 0 ? 1u << (bit & 7) : 0u));
        }
        return memory;
    }
    const uint64_t unitSize = UnitBytes(unit);
    const uint64_t whole = size / unitSize * unitSize;
    for (uint64_t i = 0; i < whole && first * unitSize + i < memory.size(); ++i)
        memory[first * unitSize + i] = file[i];
    return memory;
}

MemoryStore::Area StoreArea(BuffUnit unit)
{
    return unit == UnitWord ? MemoryStore::Area::Word
           : unit == UnitDword ? MemoryStore::Area::DoubleWord
                               : MemoryStore::Area::Byte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    ChipZENTA& chip = TheFuzzChip();
    const uint8_t shape = size > 0 ? data[0] : 0;
    uint32_t first = 0;
    for (size_t i = 1; i < 5 && i < size; ++i)
        first |= uint32_t{data[i]} << (8 * (i - 1));
    const size_t skip = size < 5 ? size : 5;
    data += skip;
    size -= skip;
    const BuffUnit unit = kUnits[shape & 3];
    const uint32_t bytes = uint32_t{64} << (((shape >> 2) & 15) % 12);
    Space space(unit, bytes);
    const std::vector<uint8_t> before = space.Memory();
    const int fd = InputFd(data, size);

    if (!(shape & 0x40)) {
        const int shown = fuzz::Messages();
        fuzz::Check(ReadCpuBinaryFile(first, 0, fd), "a binary image from a whole file is read");
        fuzz::Check(Closed(fd), "the reader closes the file");
        fuzz::Check(fuzz::Messages() == shown, "a whole read shows nothing");
        fuzz::Check(space.Memory() == ExpectedImage(before, unit, first, data, size),
                    "the image fills whole units from the first address, and nothing else");
        return 0;
    }

    // Intel HEX into the space, through the chip; the same file into a plain store of the same
    // shape must give the same memory (a bit space has no plain twin: units and fuses differ).
    CpuSpaceStore store(&chip, 0);
    const int shown = fuzz::Messages();
    FormatReport report("input");
    const FormatOutcome outcome = ReadDataFile(0, fd, store, report, 0, first & 0xFFFF);
    fuzz::Check(outcome != FormatOutcome::NotHandled, "the format has a reader");
    fuzz::Check(space.Memory().size() == before.size(), "the space keeps its size");
    if (outcome != FormatOutcome::Done)
        fuzz::Check(report.MessageId() != 0 && fuzz::Messages() > shown, "a refused file is reported");
    if (unit != UnitBit) {
        MemoryStore twin(bytes, StoreArea(unit), kFill);
        FormatReport twinReport("input");
        const FormatOutcome twinOutcome = ReadDataFile(0, InputFd(data, size), twin, twinReport, 0, first & 0xFFFF);
        fuzz::Check(twinOutcome == outcome && twinReport.MessageId() == report.MessageId(),
                    "a space and a buffer of the same shape take a file alike");
        fuzz::Check(twin.Memory() == space.Memory(), "a space and a buffer of the same shape hold the same");
    }
    return 0;
}
