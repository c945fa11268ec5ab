// The load sequence and the save of a unit range.
#include "buffers/BufferFiles.h"

#include "buffers/ChipFormatStore.h"
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/formats/DataFormat.h"
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "common/FileHelpers.h"
#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "frame/messages/BusyScope.h"
#include "frame/main/DisabledCommands.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"
#include "programmer/ChipConfig.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/driver/DriverThread.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

uint32_t SaveStartAddress = 0;
uint32_t SaveEndAddress = 0;

namespace {

constexpr size_t kMaxFileName = 259;
constexpr uint32_t kLogLineColor = 0x008000;
constexpr uint32_t kBusyBackground = 0x00FFFF;
constexpr uint32_t kBusyForeground = 0x800000;

enum : unsigned {
    kMsgInvalidFileFormat = 5151,  // "Invalid file format"
    kMsgInvalidAddressSpace = 5253, // "Invalid address space"
    kMsgAddressOutOfRange = 5254,   // "Address %8lXH is out of range (%lXH...%lXH)"
    kMsgFileLoaded = 21936,         // "\nFile loaded: \"%s\""
};

// Exit, Load, Re-load and Save stay off while a file loads.
constexpr uint32_t kLoadLockedCommands[] = {20552, 20554, 20683, 20553, 0};

BufferFileHostSet g_host;

// The disabled commands come back however the load ends.
class LoadLock {
public:
    LoadLock() { DisabledCommands().Add(kLoadLockedCommands); }
    ~LoadLock() { DisabledCommands().Remove(kLoadLockedCommands); }
    LoadLock(const LoadLock&) = delete;
    LoadLock& operator=(const LoadLock&) = delete;
};

void UpdateProgOptions()
{
    DRIVER* driver = Selection().driver;
    if (!driver)
        return;
    for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
         o = KernelDataPtr<ProgOption>::UGetValue(&o->next)) {
        ZML::ProgOption__UPDATE(o);
        SaveProgOption(o);
    }
}


} // namespace

BufferFileHostSet& BufferFileHost()
{
    return g_host;
}

BufferSaveFunction BufferSaveHook = &SaveMemoryToFile;

void InstallBufferSaveHook()
{
    BufferSaveHook = &SaveBufferToFile;
}

uint16_t DataFormatOfFileName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return kNoDataFormat;
    static const char* const kExtensions[] = {".HEX", ".BIN", ".S", ".POF", ".JED", ".PRG"};
    for (uint16_t format = 0; format < 6; ++format)
        if (CompareNoCase(name.substr(dot), kExtensions[format]) == 0)
            return format;
    return kNoDataFormat;
}

namespace {
char g_lastDataFile[260] = "";
} // namespace

const char* LastDataFileName()
{
    return g_lastDataFile;
}

void RememberLastDataFile(const std::string& fileName)
{
    const size_t n = std::min(fileName.size(), sizeof g_lastDataFile - 1);
    std::memcpy(g_lastDataFile, fileName.data(), n);
    g_lastDataFile[n] = 0;
}

bool LoadFileToBuffer(uint32_t binaryStart, const std::string& fileName, uint16_t id, uint16_t format, int fd)
{
    if (!TheChip() || !FindSubLevel(id)) {
        ::close(fd);
        DoMessage("m", kMsgInvalidAddressSpace);
        return false;
    }
    ChipFormatStore store(TheChip(), id);
    FormatReport report(fileName);
    const FormatOutcome outcome = ReadDataFile(format, fd, store, report, binaryStart, LoadOffset);
    if (outcome == FormatOutcome::NotHandled) {
        ::close(fd);
        DoMessage("m", kMsgInvalidFileFormat);
    }
    // A reader that gave the load up has said why; the driver, the options and the log line
    // do not follow it.
    if (outcome == FormatOutcome::Abandoned)
        return false;
    const bool loaded = outcome == FormatOutcome::Done;

    // The driver and the options follow whatever the sub-level now holds, read whole or not.
    if (SubLevelIndexOf(id) == 0) {
        auto& buffers = BufferList();
        if (BufferIndexOf(id) < buffers.size())
            buffers[BufferIndexOf(id)]->BindAreas();
        RunDriverLoadData();
    }
    UpdateProgOptions();

    if (g_host.programWindowOpen && g_host.programWindowOpen()) {
        if (g_host.programWindowDeviceChanged)
            g_host.programWindowDeviceChanged();
        // A file that did not load is never announced as loaded.
        if (loaded && g_host.printProgramLine) {
            std::string line = Format(LoadResString(kMsgFileLoaded), fileName);
            if (line.size() > 255)
                line.resize(255);
            g_host.printProgramLine(line, kLogLineColor);
        }
    }
    // The sub-level names the file after a failed read as well: it was blanked and holds what
    // the reader stored before it stopped. Found again: the driver's requests ran a message loop.
    if (SubLevel* level = FindSubLevel(id))
        level->fileName = fileName.substr(0, kMaxFileName);
    RememberLastDataFile(fileName);
    return loaded;
}

bool LoadBufferFile()
{
    Chip* chip = TheChip();
    // LoadAddrSpace comes from the session file, the options file or a script as well.
    if (!chip || !FindSubLevel(LoadAddrSpace)) {
        DoMessage("m", kMsgInvalidAddressSpace);
        return false;
    }
    if (!BufferEditAllowed())
        return false;
    const std::string name = Neighbour::LastProgram;
    const int fd = OpenFileOrReport(name, O_RDONLY);
    if (fd < 0)
        return false;
    if (TraceFlag())
        DebugLog("  Loading file: \"%s\", format: %u\n", name, LoadFormat);
    chip->BeforeLoad();
    bool loaded = false;
    {
        MSControl busy("Loading...", kBusyBackground, kBusyForeground, true, false, 0);
        {
            LoadLock lock;
            if (g_host.updateMainBar)
                g_host.updateMainBar();
            loaded = LoadFileToBuffer(BinaryLoadAddress, name, LoadAddrSpace, LoadFormat, fd);
        }
        chip->AfterLoad();
        RefreshAllWindows(1);
    }
    return loaded;
}

bool LoadProgramFile(const std::string& fileName, uint16_t format, uint16_t id, uint32_t binaryAddress)
{
    if (fileName.empty() || fileName.size() > kMaxFileName) {
        DoMessage("m", 5229u, fileName);
        return false;
    }
    // Held absolute where that fits: a script's chdir must not move the file Re-load reads.
    std::string held = FullPath(fileName);
    if (held.size() > kMaxFileName)
        held = fileName;
    std::memcpy(Neighbour::LastProgram, held.c_str(), held.size() + 1);
    LoadFormat = format;
    LoadAddrSpace = id;
    BinaryLoadAddress = binaryAddress;
    return LoadBufferFile();
}

bool SaveBufferToFile(uint16_t format, uint16_t id, const std::string& fileName, uint32_t first, uint32_t last)
{
    Chip* chip = TheChip();
    SubLevel* level = FindSubLevel(id);
    // SaveAddrSpace comes from the options file or a script as well.
    if (!chip || !level || level->size == 0) {
        DoMessage("m", kMsgInvalidAddressSpace);
        return false;
    }
    const uint32_t top = chip->GetLastAddress(id);
    if (first > last || last > top) {
        DoMessage("m", kMsgAddressOutOfRange, last > top ? last : first, chip->GetFirstAddress(id), top);
        return false;
    }
    if (format > kFormatPrg) {
        DoMessage("s", "Save file: invalid file format number");
        return false;
    }
    // The driver's frames need the worker, and a running operation may be rewriting the pages.
    if (DriverWorkerRunning()) {
        DoMessage("m", 6748u);
        return false;
    }
    MSControl busy("Saving file...", kBusyBackground, kBusyForeground, true, false, 0);
    ChipFormatStore store(chip, id);
    FormatReport report(fileName);
    const FormatOutcome outcome = WriteDataFile(format, ResolvePath(fileName), store, first, last, report);
    if (outcome == FormatOutcome::NotHandled) {
        DoMessage("m", kMsgInvalidFileFormat);
        return false;
    }
    return outcome == FormatOutcome::Done;
}
