// ChipZENTA: construction, address spaces over buffer sub-levels, running state.
#include "programmer/ChipZENTA.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/main/NeighbourHooks.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/ProgramEngine.h"
#include "platform/Directories.h"

#include <atomic>

namespace {

const uint8_t kCodeSpace = 1;
const uint8_t kDataSpace = 2;
std::atomic<bool> g_stop{false};

std::string& HelpBase()
{
    static std::string base = "ZENTA";
    return base;
}

} // namespace

bool ChipStopRequested()
{
    return g_stop.load();
}

void ClearChipStop()
{
    g_stop.store(false);
}

const std::string& ChipHelpFileBase()
{
    return HelpBase();
}

ChipZENTA::ChipZENTA()
{
    CaptionFlag = 1;
    InstallBufferSaveHook();
    defaultSpace = 0;
    codeSpace = &kCodeSpace;
    dataSpace = &kDataSpace;
    defaultChipName.clear();
    defaultDevice = "Atmel^AT89C51";
    hardware = 1;
    defineName = "__ZENTA";
    {
        // The current directory's VERSION.INI first; started from elsewhere (a script, a
        // desktop entry), the program finds the one it ships with in its own directory.
        bool found = false;
        std::string path = ResolvePath("VERSION.INI", found);
        if (!found)
            path = ResolvePath(ProgramDir() + "VERSION.INI");
        INIStream version(path, 1);
        version.section = "Info";
        std::string text;
        if (version.GetString("Version", nullptr, text))
            ProgramVersionText() = CutText(text, 74);
    }
    std::string why;
    resourcesLoaded_ = LoadDriverTexts(why);
    if (!resourcesLoaded_) {
        FatalMessage(6498, Format(LoadResString(6498), ProgramDir() + "RES.DLL") + ":\n" + why);
        EndProgram();
    }
    canBreakOnRead = 0;
    canBreakOnWrite = 0;
}

ChipZENTA::~ChipZENTA()
{
    // A driver operation still running must not reach buffers that are about to go.
    if (IsRunning())
        Stop();
    ReleaseDeviceSelection();
    Programmer().devStream.reset();
    if (TheChip() == this)
        SetTheChip(nullptr);
}

void ChipZENTA::SelectDevice(const char* deviceName)
{
    SelectDeviceZENTA(this, deviceName);
}

SubLevel* GetSubLevel(Chip*, uint16_t id)
{
    return FindSubLevel(id);
}

uint32_t ChipZENTA::GetLastAddress(uint16_t space)
{
    return Resolve(space).lastAddress;
}

bool ChipZENTA::IsAddressValid(uint32_t, uint16_t space, uint32_t address)
{
    // The first address of every space is 0.
    return address <= GetLastAddress(space);
}

uint16_t ChipZENTA::GetUnitSize(uint16_t space)
{
    // The sub-level's own unit: with force byte in one buffer and not in another, the sub-levels
    // of one index count different units.
    return static_cast<uint16_t>(UnitBytes(Resolve(space).unit));
}

uint16_t ChipZENTA::GetSpaceCount()
{
    auto& list = BufferList();
    return list.empty() ? 0 : static_cast<uint16_t>(list[0]->subLevels.size());
}

void ChipZENTA::BeforeLoad()
{
    SubLevel* s = GetSubLevel(this, LoadAddrSpace);
    if (!s)
        return;
    s->fuse = 0;
    if (FillOnLoad)
        s->FillBlank();
}

void ChipZENTA::Stop()
{
    if (IsRunning())
        g_stop.store(true);
}

bool ChipZENTA::IsRunning()
{
    return DriverWorkerRunning();
}

void ChipZENTA::OnLanguageChanged()
{
    HelpBase() = Language ? "ZENTA_R" : "ZENTA";
}

Chip* CreateChipZENTA()
{
    auto* chip = new ChipZENTA();
    SetTheChip(chip);
    return chip;
}

void TermStopChip()
{
    if (Chip* chip = TheChip(); chip && chip->IsRunning())
        chip->Stop();
    // Between two driver calls of a run no operation runs: the run itself is stopped, so that no
    // further function or repetition starts.
    StopRunForClose();
}
