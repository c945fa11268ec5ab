// The programming engine's runs.
#include "programmer/program/ProgramEngine.h"

#include "common/Message.h"
#include "common/TraceLog.h"
#include "frame/main/UtilityOps.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipZENTA.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/driver/DriverThread.h"

#include <algorithm>

namespace {

ProgramEngine* g_engine = nullptr;
bool g_running = false;
bool g_busy = false;
bool g_heldForClose = false;

struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

FunType KindOf(FunItem* item)
{
    return KernelData<FunType>::UGetValue(&item->type);
}

bool IsGroup(FunItem* item)
{
    return KernelDataPtr<FunItem>::UGetValue(&item->child) != nullptr;
}

FunItem* FirstChild(FunItem* item)
{
    return KernelDataPtr<FunItem>::UGetValue(&item->child);
}

FunItem* NextSibling(FunItem* item)
{
    return KernelDataPtr<FunItem>::UGetValue(&item->next);
}

uint32_t SubLevelOf(FunItem* item)
{
    return KernelData<BuffNumb>::UGetValue(&item->buffNumb);
}

// The first function of the list that holds the item: the device's top level or its group's
// children; null when the item is not in the tree.
FunItem* GroupOf(FunItem* first, FunItem* item)
{
    for (FunItem* f = first; f; f = NextSibling(f)) {
        if (f == item)
            return first;
        if (FunItem* child = FirstChild(f))
            if (FunItem* found = GroupOf(child, item))
                return found;
    }
    return nullptr;
}

// The first function of that kind, depth-first, that works on the sub-level: a function on no
// sub-level works on any.
FunItem* FindOnSubLevel(FunItem* first, FunType kind, uint32_t subLevel)
{
    for (FunItem* f = first; f; f = NextSibling(f)) {
        uint32_t own = SubLevelOf(f);
        if (KindOf(f) == kind && (own == subLevel || own == BuffNone || subLevel == BuffNone))
            return f;
        if (FunItem* child = FirstChild(f))
            if (FunItem* found = FindOnSubLevel(child, kind, subLevel))
                return found;
    }
    return nullptr;
}

// The blank check or verify that goes with a program or read: the one of the item's own group
// on the item's sub-level, else the device's first on that sub-level. A check of another area
// would compare the chip with bytes the run never wrote.
FunItem* CompanionOf(FunItem* item, FunType kind)
{
    FunItem* first = FirstFunItem();
    uint32_t subLevel = SubLevelOf(item);
    if (FunItem* group = GroupOf(first, item))
        if (FunItem* found = FindOnSubLevel(group, kind, subLevel))
            return found;
    return FindOnSubLevel(first, kind, subLevel);
}

} // namespace

ProgramEngine::ProgramEngine(ProgramTabView& view) : access(&TheBufferAccess()), view_(view)
{
    g_engine = this;
}

ProgramEngine::~ProgramEngine()
{
    if (g_engine == this)
        g_engine = nullptr;
}

Buffer* ProgramEngine::SelectedBuffer() const
{
    auto& list = BufferList();
    return LastBufferNum < list.size() ? list[LastBufferNum].get() : nullptr;
}

SubLevel* ProgramEngine::SelectedSubLevel() const
{
    Buffer* b = SelectedBuffer();
    return b && subLevelIndex != BuffNone && subLevelIndex < b->subLevels.size() ? b->subLevels[subLevelIndex].get()
                                                                                 : nullptr;
}

bool ProgramEngine::Validate()
{
    std::string text = view_.RepetitionText();
    uint32_t value = Neighbour::EvalInteger(text.c_str(), 0);
    if (Neighbour::ExprErrorFlag)
        return false;
    if (value == 0) {
        DoMessage("m", 5195u);
        return false;
    }
    count = value;
    int line = view_.SelectedBufferLine();
    auto& list = BufferList();
    // Every run needs a buffer: the driver's page requests name it.
    if (line < 0 || static_cast<size_t>(line) >= list.size()) {
        DoMessage("m", 6754u);
        return false;
    }
    LastBufferNum = static_cast<uint32_t>(line);
    return true;
}

void ProgramEngine::CmRun(FunItem* selected, bool autoNode)
{
    if (selected && !autoNode && IsGroup(selected))
        return;
    RunFunction(autoNode ? nullptr : selected);
    if (BeepOnOpComplete)
        view_.Beep();
}

bool ProgramEngine::RunFunction(FunItem* item)
{
    // A run inside a run (Enter reaching a nested message loop) would share the one worker.
    if (g_running)
        return false;
    // The program closes once the run it stopped has ended: a script going on to its next chip
    // would keep it open for ever.
    if (g_heldForClose) {
        stop = 1;
        return false;
    }
    view_.FocusFunctionTree();
    if (!Validate())
        return false;
    if (count == DriverTestCount) {
        DriverTest();
        return false;
    }
    if (!view_.ValidateModesPage()) {
        view_.ShowPage(1);
        return false;
    }
    if (!view_.ValidateAddressesPage()) {
        view_.ShowPage(2);
        return false;
    }
    view_.StorePages();
    view_.ClearPaneStop();
    FlagScope running(g_running);
    view_.BeginRun();
    {
        FlagScope busy(g_busy);
        stop = 0;
        std::string kept = view_.RepetitionText().substr(0, 48);
        for (uint32_t n = count; n >= 1; --n) {
            RunSequence(item);
            view_.SetRepetitionText(std::to_string(n - 1));
            if (stop)
                break;
        }
        view_.SetRepetitionText(kept);
    }
    view_.EndRun();
    if (DRIVER* driver = Selection().driver)
        for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
             o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
            SaveProgOption(o);
    view_.AfterRun();
    return true;
}

void ProgramEngine::RunSequence(FunItem* item)
{
    SetLastErrorMessage("");
    if (item) {
        FunType kind = KindOf(item);
        auto runCompanion = [this, item](FunType k) {
            if (FunItem* f = CompanionOf(item, k))
                RunItem(f);
        };
        if (BlankCheck && kind == FunProgram)
            runCompanion(FunBlankCheck);
        if (!stop)
            RunItem(item);
        if (!stop && VerifyAfterProgram && kind == FunProgram)
            runCompanion(FunVerify);
        if (!stop && VerifyAfterRead && kind == FunRead)
            runCompanion(FunVerify);
        return;
    }
    if (Buffer* buffer = SelectedBuffer())
        buffer->ResetRanges();
    // A copy: an error action may select the device again and rebuild the list.
    std::vector<FunItem*> list = AutoList();
    for (FunItem* f : list) {
        if (stop)
            break;
        RunItem(f);
    }
}

// The range that reaches the driver must lie inside the sub-level: the driver would read and
// write past the buffer's memory otherwise.
bool ProgramEngine::CheckRange(SubLevel& level, FunDATA& data)
{
    static const uint32_t factor[7] = {1, 2, 2, 4, 4, 4, 4};
    static const uint32_t offset[7] = {0, 0, 1, 0, 1, 2, 3};
    uint32_t unit = level.area ? KernelData<BuffUnit>::UGetValue(&level.area->defaultUnit) : level.unit;
    uint32_t split = data.split < 7 && (unit == UnitByte || unit == UnitWord) ? data.split : 0;
    uint64_t units = uint64_t(data.bufferStart) + data.length;
    // Bits lie eight to a byte.
    uint64_t lastByte = unit == UnitBit ? (units - 1) / 8
                                        : (units * UnitBytes(unit) - 1) * factor[split] + offset[split];
    if (data.length == 0 || lastByte >= level.size) {
        DoMessage("m", 6755u,
                  static_cast<unsigned long>(data.bufferStart), static_cast<unsigned long>(data.length),
                  static_cast<unsigned long>(level.size));
        return false;
    }
    return true;
}

void ProgramEngine::RunItem(FunItem* item)
{
    if (!item || IsGroup(item))
        return;
    FunDATA data{};
    uint32_t index = KernelData<BuffNumb>::UGetValue(&item->buffNumb);
    Buffer* buffer = SelectedBuffer();
    SubLevel* level = nullptr;
    if (buffer && index != BuffNone) {
        if (index >= buffer->subLevels.size()) {
            // The buffers keep one sub-level per area; a function beyond them has nothing to use.
            DoMessage("m", 6756u, index);
            stop = 1;
            view_.RepaintTab();
            return;
        }
        level = buffer->subLevels[index].get();
    }
    if (buffer) {
        buffer->BindAreas();
        for (size_t i = 0; i < 4 && i < buffer->subLevels.size(); ++i)
            data.fuse[i] = buffer->subLevels[i]->fuse;
    }
    if (level) {
        if (level->chipEnd < level->chipStart) {
            DoMessage("m", 5078u);
            stop = 1;
            view_.RefreshPages();
            return;
        }
        data.bufferStart = level->bufferStart;
        data.length = level->chipEnd - level->chipStart + 1;
        data.chipStart = level->chipStart;
        uint32_t defaultUnit = level->area ? KernelData<BuffUnit>::UGetValue(&level->area->defaultUnit) : UnitByte;
        if (level->forceByte && (defaultUnit == UnitWord || defaultUnit == UnitDword)) {
            // The byte range must hold whole units: whole double words, not only whole words.
            uint32_t n = UnitBytes(defaultUnit);
            struct Check {
                uint32_t value;
                uint32_t wordMessage;
                uint32_t dwordMessage;
            } checks[] = {
                {data.bufferStart, 6626, 6757},
                {data.chipStart, 6627, 6758},
                {level->chipEnd + 1, 6628, 6759},
            };
            for (const Check& c : checks) {
                if (c.value % n == 0)
                    continue;
                if (n == 2)
                    DoMessage("m", c.wordMessage);
                else
                    DoMessage("m", c.dwordMessage);
                stop = 1;
                view_.RefreshPages();
                return;
            }
            data.bufferStart /= n;
            data.length /= n;
            data.chipStart /= n;
        }
        data.split = level->split;
        if (!CheckRange(*level, data)) {
            stop = 1;
            view_.RefreshPages();
            return;
        }
    } else {
        data.length = 4096;
    }
    data.insertTest = InsertTest ? 1 : 0;
    data.reverseBytes = ReverseBytes ? 1 : 0;
    Error error;
    SaveAllUnits();
    RunFunItem(access, item, &error, &data);
    RestoreAllUnits();
    // The chip's own Stop (a script's Stop(), the termination task) ended the call: the run ends
    // with it, whether or not the driver met a progress step after it.
    if (ChipStopRequested())
        stop = 1;
    const ZML::ModuleHandle module = Selection().driverModule;
    ReportHardwareError(TheChip(), &error);
    // Error action 3 selected the device again: the function items of this run, and the
    // buffers' areas, belong to the module it freed. The run ends here.
    if (Selection().driverModule != module)
        stop = 1;
    if (error.status != 1 || stop) {
        stop = 1;
        view_.RepaintTab();
    }
}

void ProgramEngine::RequestStop()
{
    stop = 1;
    view_.RequestPaneStop();
}

void ProgramEngine::DriverTest()
{
    Chip* chip = TheChip();
    if (!chip)
        return;
    auto& devices = DeviceList();
    view_.BeginDriverTest(static_cast<uint32_t>(devices.size()));
    std::string remembered = chip->name;
    DriverTestErrors() = 0;
    // Names only: selecting a device may rebuild the list.
    std::vector<std::pair<std::string, std::string>> names;
    for (auto& d : devices)
        names.emplace_back(d->manufacturer, d->device);
    for (size_t i = 0; i < names.size(); ++i) {
        if (DebugLogOpen())
            DebugLog("Loading \"%s %s\"...", names[i].first, names[i].second);
        chip->SelectDevice((names[i].first + "^" + names[i].second).c_str());
        if (DebugLogOpen())
            DebugLog("Ok\n");
        if (ProgramEnding() || !view_.DriverTestStep(static_cast<uint32_t>(i)))
            break;
    }
    if (!ProgramEnding())
        chip->SelectDevice(remembered.c_str());
    if (DriverTestErrors() != 0)
        DoMessage("sfl", "Total errors: %u", DriverTestErrors());
    view_.EndDriverTest();
}

ProgramEngine* CurrentProgramEngine()
{
    return g_engine;
}

bool ProgramRunning()
{
    return g_running;
}

bool ProgramBusy()
{
    return g_busy;
}

bool ProgrammingActive()
{
    return g_running || DriverWorkerRunning();
}

void StopProgramRun()
{
    if (g_engine)
        g_engine->SetStop();
}

void StopRunForClose()
{
    if (g_running && g_engine)
        g_engine->RequestStop();
}

void HoldRunsForClose(bool held)
{
    g_heldForClose = held;
    if (held)
        StopRunForClose();
}

bool RunsHeldForClose()
{
    return g_heldForClose;
}

uint32_t& DriverTestErrors()
{
    static uint32_t errors = 0;
    return errors;
}
