// SelectDevice of ChipZENTA, ChangeDevice, the hardware initialisation and the error report.
#include "programmer/DeviceSelection.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/messages/DoMessage.h"
#include "frame/options/InputHistory.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/UtilityOps.h"
#include "platform/Directories.h"
#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipZENTA.h"
#include "programmer/Device.h"
#include "programmer/KernelData.h"
#include "programmer/PowerOnTests.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/driver/ResourceLibrary.h"
#include "resources/ResourceModule.h"

#include <cstring>

namespace {

constexpr uint16_t kDeviceHistory = 21841;
// Power-on tests and a new selection that ask for the same again are repeated this often, then
// the program ends as for action 1: a driver that always asks would never let it go on.
constexpr int kMaxRetestDepth = 3;

// Set once by EndProgram and cleared only by the reset for tests.
bool g_ending = false;
int g_retestDepth = 0;
// Set while error action 3 selects the device again: the driver's call that asked has ended.
int g_driverReselect = 0;

// Carries InitDriver's arguments through the worker's single void pointer. It owns nothing and
// lives on InitDriver's stack, so the worker must be done with it before that function returns.
struct InitBlock {
    DRIVER* driver;
    Error* error;
    const char* manufacturer;
    const char* device;
    uint8_t number;
};

int InitHardwareProc(void* p)
{
    auto* b = static_cast<InitBlock*>(p);
    ZML::DRIVER__initHardware(b->driver, b->error, &DriverRequest(), b->manufacturer, b->device,
                              static_cast<char>(b->number));
    return 0;
}

// Calls a hook only if one is installed, so the code here also works with no windows attached; a
// result is dropped.
template <class F, class... A>
void Call(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace

DeviceSelectionState& Selection()
{
    static DeviceSelectionState state;
    return state;
}

DeviceSelectionHookSet& DeviceSelectionHooks()
{
    static DeviceSelectionHookSet hooks;
    return hooks;
}

void EndProgram()
{
    // Failures can be nested, each asking for the end; only the first request schedules it.
    if (g_ending)
        return;
    g_ending = true;
    // Asked for while the driver's request is served, the end waits until the operation is over:
    // the worker still waits for its reply, and the exit would wait for the worker for ever.
    // Meanwhile ProgramEnding() already stops every caller.
    AfterDriverOperation([] {
        if (DeviceSelectionHooks().endProgram)
            DeviceSelectionHooks().endProgram();
        else
            TerminateProgram();
    });
}

bool ProgramEnding()
{
    return g_ending;
}

void FatalMessage(uint32_t helpId, const std::string& text)
{
    DoMessage("fsh", "%s", helpId, text);
}

std::string DriverModulePath(const std::string& driver)
{
    // Resolved as the file system names it, so that a message shows the path with its own
    // separators and the case of the file found.
    return ResolvePath(ProgramDir() + "DRIVERS\\" + driver + ".DRV");
}

void CloseDeviceWindows()
{
    Call(DeviceSelectionHooks().closeDeviceWindows);
}

void NotifyBuffersChanged()
{
    Call(DeviceSelectionHooks().notifyBuffersChanged);
}

FunItem* FirstFunItem()
{
    DRIVER* driver = Selection().driver;
    if (!driver)
        return nullptr;
    Functions* functions = KernelDataPtr<Functions>::UGetValue(&driver->functions);
    return functions ? KernelDataPtr<FunItem>::UGetValue(&functions->first) : nullptr;
}

void ReleaseDeviceSelection()
{
    DeviceSelectionState& s = Selection();
    // Each pass takes one load off the module and then asks for its file name again; the loop ends
    // when the name can no longer be obtained, or after 1024 passes.
    if (s.devDescr && s.driverModule) {
        // Until the module is really gone: another load of the same file counts up.
        char file[260];
        for (int i = 0; i < 1024 && ZML::GetDriverModuleFileName(s.driverModule, file, sizeof file); ++i)
            ZML::FreeDriverModule(s.driverModule);
    }
    // The driver, its description and the areas were reached through the module, so every pointer
    // to them is dropped together. Sub-levels stay without an area until RebuildBuffers assigns
    // new ones.
    s.driverModule = 0;
    s.devDescr = nullptr;
    s.driver = nullptr;
    AreaList().clear();
    for (auto& buffer : BufferList())
        for (auto& level : buffer->subLevels)
            level->area = nullptr;
    ForgetAutoList();
}

void ResetDeviceSelectionForTests()
{
    // Must come before the state is replaced, because the module handle needed for unloading is
    // stored in it.
    ReleaseDeviceSelection();
    Selection() = DeviceSelectionState{};
    DeviceSelectionHooks() = DeviceSelectionHookSet{};
    g_ending = false;
    g_retestDepth = 0;
}

bool InitDriver(Chip* chip, const char* manufacturer, const char* device, uint8_t number)
{
    DeviceSelectionState& s = Selection();
    // The driver gets a text buffer inside the static selection state, so the message's storage
    // outlives this function.
    s.message = Message{s.messageText, sizeof s.messageText};
    ZML::DRIVER__initDriver(s.driver, &s.message);
    Error error;
    InitBlock block{s.driver, &error, manufacturer, device, number};
    // A stop request left over from an earlier operation would otherwise still be standing when
    // this one starts.
    ClearChipStop();
    // When the worker run fails, whatever it wrote into error is discarded and a default Error is
    // reported instead.
    if (!RunDriverThread(&TheBufferAccess(), &InitHardwareProc, &block))
        error = Error{};
    // Reporting can itself run the power-on tests and select the device again, so the whole
    // selection may have been repeated inside this call. The result below still tells about this
    // attempt's own status, where exactly 1 means success.
    ReportHardwareError(chip, &error);
    return error.status == 1;
}

bool ReportHardwareError(Chip* chip, Error* error)
{
    DeviceSelectionState& s = Selection();
    // The message and the action are independent: an error may show text, ask for an action, do
    // both or do neither. The low 16 bits of status are the id of the text.
    if (error->messageFlag) {
        const char* text = LoadResDllString(static_cast<uint16_t>(error->status & 0xFFFF));
        DoMessage("fmrh", 5124u, 5125u, error->status, s.driver ? s.manufacturerText : "",
                  s.driver ? s.deviceText : "", text);
    }
    switch (error->action) {
    case ActionEndProgram:
        EndProgram();
        break;
    case ActionStop:
        Call(DeviceSelectionHooks().stopProgramRun);
        break;
    case ActionPowerOnTests: {
        // The depth counts nested rounds: requests at depth 0, 1 and 2 run the tests again, and
        // one at depth 3 ends the program.
        if (g_retestDepth >= kMaxRetestDepth) {
            EndProgram();
            break;
        }
        ++g_retestDepth;
        // Copied first, so the same device is selected again whatever happens to chip->name during
        // the tests.
        std::string name = chip ? chip->name : "";
        // Lets DeviceChangeAllowed accept the selection below although a programming run may still
        // be active. It is a counter because these rounds can nest.
        ++g_driverReselect;
        RunPowerOnTests(chip);
        if (!ProgramEnding() && chip)
            chip->SelectDevice(name.c_str());
        --g_driverReselect;
        --g_retestDepth;
        break;
    }
    default:
        break;
    }
    return true;
}

void RebuildBuffers(Chip*)
{
    auto& list = BufferList();
    auto& areas = AreaList();
    for (size_t i = 0; i < list.size();) {
        Buffer& buffer = *list[i];
        // Sub-level k of every buffer must stand for area k. With two areas, a buffer of three
        // sub-levels loses its last and the others get the new areas; with three areas, a buffer
        // of one keeps it and gains two.
        while (buffer.subLevels.size() > areas.size())
            buffer.subLevels.pop_back();
        for (size_t k = 0; k < buffer.subLevels.size(); ++k)
            buffer.subLevels[k]->SetArea(areas[k]);
        for (size_t k = buffer.subLevels.size(); k < areas.size(); ++k)
            buffer.subLevels.push_back(std::make_unique<SubLevel>(areas[k], &buffer));
        // After an erase the next buffer has moved to index i, so i advances only when the buffer
        // stays.
        if (!buffer.IsValid())
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
        else
            ++i;
    }
    // At least one buffer must exist after a selection; if not even a new one is valid, the
    // program ends.
    if (list.empty()) {
        list.push_back(std::make_unique<Buffer>("Buffer #0"));
        if (!list.back()->IsValid()) {
            list.pop_back();
            EndProgram();
        }
    }
}

FunItem* FindFunItemByType(FunItem* item, FunType type)
{
    // Depth first: the item itself, then its children, then its next sibling, so the first match
    // in tree order wins. A null item gives null.
    while (item) {
        if (KernelData<FunType>::UGetValue(&item->type) == type)
            return item;
        if (FunItem* child = KernelDataPtr<FunItem>::UGetValue(&item->child))
            if (FunItem* found = FindFunItemByType(child, type))
                return found;
        item = KernelDataPtr<FunItem>::UGetValue(&item->next);
    }
    return nullptr;
}

namespace {

bool NameIs(FunItem* item, const std::string& name)
{
    // The item holds only a text id, so the name is compared with the driver's text resource.
    uint16_t id = static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&item->nameId));
    return CompareResText(DriverTexts(), id, name.c_str()) == 0;
}

} // namespace

FunItem* FindFunItemByPath(const char* path)
{
    if (!path)
        return nullptr;
    std::string_view whole(path);
    // Only the part before "|" decides here, so "Auto Programming|x" also names the auto item.
    // That item is returned directly, without a search of the driver's function tree.
    std::string_view english = whole.substr(0, whole.find('|'));
    if (CompareNoCase(english, "Auto Programming") == 0)
        return AutoProgrammingItem();
    if (whole.empty())
        return nullptr;
    std::vector<std::string> parts;
    // "Group^Sub^Leaf" gives three parts: the last is the function, those before it are the groups
    // to descend through. Without a caret there is just the leaf.
    for (size_t start = 0;;) {
        size_t caret = whole.find('^', start);
        parts.emplace_back(whole.substr(start, caret == std::string_view::npos ? caret : caret - start));
        if (caret == std::string_view::npos)
            break;
        start = caret + 1;
    }
    FunItem* item = FirstFunItem();
    const std::string& leaf = parts.back();
    // A lone name equal to program text 5320 is answered with null before the tree is searched.
    if (parts.size() == 1 && CompareResText(ProgramResources(), 5320, leaf.c_str()) == 0)
        return nullptr;
    // A group part matches only an item that has children, and the search goes on among those
    // children. One group not found ends it with null.
    for (size_t g = 0; g + 1 < parts.size(); ++g) {
        while (item && !(KernelDataPtr<FunItem>::UGetValue(&item->child) && NameIs(item, parts[g])))
            item = KernelDataPtr<FunItem>::UGetValue(&item->next);
        if (!item)
            return nullptr;
        item = KernelDataPtr<FunItem>::UGetValue(&item->child);
    }
    // Only childless items count here, so a group with the same name as the wanted function is
    // passed over.
    for (; item; item = KernelDataPtr<FunItem>::UGetValue(&item->next))
        if (!KernelDataPtr<FunItem>::UGetValue(&item->child) && NameIs(item, leaf))
            return item;
    return nullptr;
}

bool DeviceChangeAllowed(uint32_t messageId)
{
    // A reselection asked for by the driver may come in the middle of a programming run, so the
    // run does not block it; a busy driver worker still does.
    if (g_driverReselect > 0 && !DriverWorkerRunning())
        return true;
    const auto& running = DeviceSelectionHooks().programRunning;
    if (!DriverWorkerRunning() && !(running && running()))
        return true;
    DoMessage("m", messageId);
    return false;
}

void SelectDeviceZENTA(Chip* chip, const char* name)
{
    if (!DeviceChangeAllowed())
        return;
    DeviceSelectionState& s = Selection();
    std::string requested = name ? name : "";
    // While a startup device is set it overrides the name passed in, whoever calls.
    if (!Startup().device.empty()) {
        chip->name = Startup().device;
        requested = Startup().device;
    }
    if (!s.programmerSelected) {
        if (!SelectProgrammer(chip, !Startup().skipPortDialog)) {
            EndProgram();
            return;
        }
        // Set only on success, so later selections do not ask for the programmer again.
        s.programmerSelected = true;
    }
    if (s.firstSelection) {
        // Cleared before the tests: an error during them can select a device again, and that
        // nested call must not start the tests once more.
        s.firstSelection = false;
        RunPowerOnTests(chip);
        if (ProgramEnding())
            return;
    }
    if (DeviceList().empty()) {
        FatalMessage(0, "No drivers found");
        EndProgram();
        return;
    }
    // An empty request takes the chip's default, which is also in the form "maker^device" that is
    // split below.
    if (requested.empty())
        requested = chip->defaultDevice;
    // A name without "^" names no device: the first of the list is taken, with the note.
    size_t caret = requested.find('^');
    std::string wantedMaker = caret == std::string::npos ? "" : requested.substr(0, caret);
    std::string wantedDevice = caret == std::string::npos ? requested : requested.substr(caret + 1);
    bool substituted = false;
    // The key has any type, so of several entries with the same names the first in the sorted list
    // is taken. Only a name that was found enters the history.
    if (Device* found = FindDevice(Device(wantedMaker, wantedDevice))) {
        s.currentDevice = found;
        TheInputHistory().Add(CreateHistoryItem(kDeviceHistory, requested.c_str()), kDeviceHistory);
    } else {
        s.currentDevice = DeviceList().front().get();
        substituted = true;
    }
    // The old driver goes before the new one is loaded. currentDevice stays usable, since it
    // points into DeviceList, which the release does not touch.
    ReleaseDeviceSelection();
    Device& device = *s.currentDevice;
    const std::string path = DriverModulePath(device.driver);
    char why[256] = "";
    s.driverModule = ZML::LoadDriverModule(path.c_str(), why, sizeof why);
    if (!s.driverModule) {
        FatalMessage(6498, Format(LoadResString(6498), path) + ":\n" + why);
        EndProgram();
        return;
    }
    DevDescr* match = nullptr;
    // Each step overwrites the two texts in the selection state, so after a match they hold that
    // device's names for the title and messages below. This comparison regards case, unlike
    // FindDevice.
    for (DevDescr* d = ZML::CORE(); d; d = KernelDataPtr<DevDescr>::UGetValue(&d->next)) {
        ZML::DevDescr__Get_manufName(d, s.manufacturerText, sizeof s.manufacturerText);
        ZML::DevDescr__Get_devName(d, s.deviceText, sizeof s.deviceText);
        if (device.manufacturer == s.manufacturerText && device.device == s.deviceText) {
            match = d;
            break;
        }
    }
    if (!match) {
        DoMessage("fm", 6527u, device.manufacturer, device.device, Programmer().programmerName);
        // Freed directly, because devDescr is still null at this point and ReleaseDeviceSelection
        // would skip the unloading.
        ZML::FreeDriverModule(s.driverModule);
        s.driverModule = 0;
        EndProgram();
        return;
    }
    s.driver = KernelDataPtr<DRIVER>::UGetValue(&match->driver);
    s.devDescr = match;
    // Copies, because an error reported inside InitDriver can start a nested selection that
    // rewrites the state's text buffers while the passed pointers are in use.
    std::string maker = s.manufacturerText, model = s.deviceText;
    InitDriver(chip, maker.c_str(), model.c_str(), static_cast<uint8_t>(device.number & 0xFF));
    // InitDriver's result is not used: a failed initialisation still leaves the device selected
    // unless the error's action ended the program.
    if (ProgramEnding() || !s.driver)
        return;
    // The stored option values go into the driver's options now, before anything can write
    // them: a file load and every run write all options back, and a load or a run made before
    // the Programming Modes page was opened would otherwise store, and program with, the
    // driver's defaults.
    LoadProgOptions(s.driver);
    // The driver's own auto list is copied as the default before LoadAutoList runs below.
    if (Functions* functions = KernelDataPtr<Functions>::UGetValue(&s.driver->functions))
        ZML::Functions__CopyAuto(functions, s.defaultAutoList);
    // Areas of size 0 get no place, so space numbers count only the others: sizes 4096, 0 and 128
    // give sub-levels 0 and 1. The list must be complete before RebuildBuffers reads it.
    AreaList().clear();
    for (AREA* a = KernelDataPtr<AREA>::UGetValue(&s.driver->areas); a; a = KernelDataPtr<AREA>::UGetValue(&a->next))
        if (AreaSize(a) != 0)
            AreaList().push_back(a);
    LoadAutoList();
    RebuildBuffers(chip);
    if (ProgramEnding())
        return;
    ResetSymbolTable(GlobalSymbols(), 1);
    BuildSfrList(GlobalSymbols());
    std::string title = Format("%s [%s  %s]%s", Programmer().programmerName, s.manufacturerText, s.deviceText,
                               Programmer().demoMode ? LoadResString(5314) : "");
    Call(DeviceSelectionHooks().setTitle, title);
    CloseDeviceWindows();
    for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&s.driver->options); o;
         o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
        ProgOptionValueChanged(o);
    // The name now tells what was really selected, also after a substitution. A repeated selection
    // after a driver error starts from it.
    chip->name = Format("%s^%s", s.manufacturerText, s.deviceText);
    uint32_t noteId = KernelData<unsigned int>::UGetValue(&s.devDescr->noteId);
    std::string note = LoadResDllString(static_cast<uint16_t>(noteId));
    if (!note.empty()) {
        SoundBeep(MB_ICONEXCLAMATION);
        DoMessage("iqsh", "%s", noteId, note);
    }
    Call(DeviceSelectionHooks().openChipInfoWindow);
    // Shown last, when the replacement is fully set up; wantedMaker is empty if the request had no
    // caret.
    if (substituted)
        DoMessage("fmr", 5325u, 5326u, wantedMaker, wantedDevice, Programmer().programmerName,
                  s.currentDevice->manufacturer, s.currentDevice->device);
}

void ChangeDevice(Chip* chip, const char* name)
{
    if (!DeviceChangeAllowed())
        return;
    // Saved now, because the selection rewrites chip->name.
    std::string old = chip->name;
    chip->SelectDevice(name);
    if (ProgramEnding())
        return;
    DeviceSelectionState& s = Selection();
    bool programOpen = DeviceSelectionHooks().programWindowOpen && DeviceSelectionHooks().programWindowOpen();
    // Selecting the same name again prints no line; a null name compares as empty.
    if (old != (name ? name : "") && programOpen)
        Call(DeviceSelectionHooks().printProgramLine, Format(LoadResString(5197), s.manufacturerText, s.deviceText),
             0x8000u);
    // Comes after the selection, when the sub-levels already belong to the new device's areas, and
    // before the refresh, so that the windows show the blank contents.
    if (FillOnSelect)
        for (auto& buffer : BufferList())
            for (auto& level : buffer->subLevels)
                level->FillBlank();
    Call(DeviceSelectionHooks().refreshAllWindows);
}
