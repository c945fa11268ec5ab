// SelectProgrammer with its port and demonstration choices; RES.DLL's texts.
#include "programmer/ProgrammerSelection.h"

#include "common/FileFinder.h"
#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/OptionKeys.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/options/InputHistory.h"
#include "platform/Directories.h"
#include "platform/Presenter.h"
#include "platform/StartupValues.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/SubLevel.h"
#include "programmer/driver/ResourceLibrary.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Settles which programmer the program works with, one at a parallel port or a demonstration one,
// and loads what depends on it. SelectProgrammer repeats port probing, the port dialog, the
// demonstration list and the driver's hardware selection until the driver reports status 1 or the
// attempt is given up. It then opens the .DEV file of the programmer the driver names and reads
// the options and devices from it. The choice lives in PortNumber and Programmer(), which the port
// button functions at the end also use. Driver texts come from one shared library object that
// LoadDriverTexts fills.
uint16_t PortNumber = 0;
char DemoProgName[32] = "";

namespace {

ResourceLibrary& Texts()
{
    static ResourceLibrary library;
    return library;
}

// Limits the text to n bytes. The size test matters because resize alone would pad a shorter text
// with zero bytes.
std::string Cut(std::string text, size_t n)
{
    if (text.size() > n)
        text.resize(n);
    return text;
}

bool OpenParport(int index)
{
    // Only whether the open succeeds counts, so the descriptor is closed at once. A port that
    // exists but cannot be opened for both reading and writing is treated as absent.
    int fd = OpenPathFdAnyKind("/dev/parport" + std::to_string(index), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string ReadOption(INIStream& stream, const char* key, const char* def)
{
    std::string value;
    // The stream stays in this section after the call.
    stream.section = "Options";
    stream.GetString(key, def, value);
    return value;
}

// The demonstration programmer from the .DEV files that name one: 1 chosen, 0 cancelled,
// -1 none to choose from.
int ChooseDemoProgrammer()
{
    std::vector<std::string> names, files;
    for (FileFinder f(DevFilePath("*")); f.Found(); f.Next()) {
        std::string base = f.Name();
        if (size_t dot = base.rfind('.'); dot != std::string::npos)
            base.resize(dot);
        INIStream stream(ResolvePath(DevFilePath(base)), 1);
        std::string name = ReadOption(stream, "Name", "");
        if (name.empty())
            continue;
        // Both lists grow together, so the index chosen among the displayed names also finds the
        // file.
        names.push_back(name);
        files.push_back(base);
    }
    if (names.empty()) {
        DoMessage("fm", 6503u);
        return -1;
    }
    ListChoiceRequest request;
    request.caption = LoadResString(6504);
    request.items = names;
    request.selected = 0;
    request.helpId = 6504;
    int chosen = GetPresenter().ChooseFromList(request);
    if (chosen < 0 || chosen >= static_cast<int>(files.size()))
        return 0;
    // The file's base name is kept, not the displayed name, because this is what the driver's
    // hardware selection receives.
    Programmer().demoProgram = Cut(files[chosen], 31);
    return 1;
}

} // namespace

ProgrammerState& Programmer()
{
    static ProgrammerState state;
    return state;
}

ProgrammerHookSet& ProgrammerHooks()
{
    static ProgrammerHookSet hooks;
    return hooks;
}

void ResetProgrammerForTests()
{
    Programmer() = ProgrammerState{};
    PortNumber = 0;
    DeviceList().clear();
    ProgrammerHooks() = ProgrammerHookSet{};
}

uint16_t ProbeLptPorts()
{
    static const uint16_t kBase[2] = {0x378, 0x278};
    uint16_t mask = 0;
    for (int i = 0; i < 2; ++i) {
        bool open = ProgrammerHooks().probePort ? ProgrammerHooks().probePort(i) : OpenParport(i);
        if (open) {
            // A base address is stored only for a port that opened. If just index 1 opens, the
            // mask is 2 and lptPortBase[1] becomes 0x278, while entry 0 keeps its earlier value.
            Programmer().lptPortBase[i] = kBase[i];
            mask |= 1u << i;
        }
    }
    return mask;
}

uint16_t CheckedPortNumber()
{
    // An out-of-range number counts as port 0 without changing PortNumber, which also keeps the
    // shift in SelectProgrammer within the mask.
    return PortNumber < 4 ? PortNumber : 0;
}

bool SelectProgrammer(Chip* chip, bool askPort)
{
    ProgrammerState& p = Programmer();
    bool toDemo = false;
    if (Startup().demo) {
        p.demoMode = 1;
        p.demoProgram = Cut(DemoProgName, 31);
        toDemo = true;
    }
    for (;;) {
        if (!toDemo) {
            uint16_t mask = ProbeLptPorts();
            // The dialog is skipped only when the configured port was found and nobody asked for
            // it: PortNumber 1 with mask 2 skips it, with mask 1 it appears.
            bool skipDialog = mask && (mask & (1u << CheckedPortNumber())) && !askPort;
            if (!skipDialog) {
                int answer = ProgrammerHooks().choosePort ? ProgrammerHooks().choosePort(mask) : IDCANCEL;
                if (answer != IDOK && answer != PortDialogDemo)
                    return false;
                // The port dialog decides anew: a cancelled demonstration list followed by OK
                // means the hardware at the port.
                p.demoMode = answer == PortDialogDemo;
                p.demoProgram.clear();
            }
        }
        toDemo = false;
        // The list is skipped only for a remembered demonstration whose name is still set. The
        // port dialog clears that name, so choosing the demonstration there leads to the list.
        if (p.demoMode && !(Startup().demoRemembered && !p.demoProgram.empty())) {
            int chosen = ChooseDemoProgrammer();
            if (chosen < 0)
                return false;
            if (chosen == 0)
                continue;
        }
        if (PortNumber > 3)
            PortNumber = 0;
        Error error;
        ZML::DRIVER__SelectHardware(&error, p.lptPortBase[PortNumber], PortNumber, p.demoProgram.c_str());
        ReportHardwareError(chip, &error);
        if (ProgramEnding())
            return false;
        if (error.status == 1)
            break;
        // Forces the port dialog on the next pass; otherwise a port that opens but fails in the
        // driver would be tried again without a question.
        askPort = true;
    }
    char name[32] = "";
    ZML::DRIVER__getProgName(name, sizeof name);
    SetCurrentProgramName(name);
    TheInputHistory().Clear();
    LoadInputHistories();
    // Kept in Programmer() beyond this call because the power-on tests read their device keys from
    // it.
    p.devStream = std::make_unique<INIStream>(ResolvePath(DevFilePath(name)), 1);
    p.bitResourceLibrary = Cut(ReadOption(*p.devStream, "DLLName", ""), 47);
    p.programmerName = Cut(ReadOption(*p.devStream, "Name", "Unknown"), 80);
    ReadDevFile(*p.devStream);
    return true;
}

bool LoadDriverTexts(std::string& error)
{
    return Texts().Load(ProgramDir() + "RES.DLL", error);
}

const ResourceLibrary& DriverTexts()
{
    return Texts();
}

const char* LoadResDllString(uint16_t id)
{
    const char* text = Texts().FindString(id);
    if (!text)
        return "";
    // A driver text longer than the system's 256-byte buffer is cut there.
    std::string cut(text, strnlen(text, 255));
    return PickLangText(cut.c_str());
}

// Returns 0 for a match in either language and 1 otherwise, also for a missing text; the result
// gives no sort order. The part after the bar is converted from the DOS to the Windows character
// set before it is compared.
int CompareResText(const ResourceModule& module, uint16_t id, const char* text)
{
    const char* pair = module.FindString(id);
    if (!pair || !text)
        return 1;
    std::string_view whole(pair);
    size_t bar = whole.find('|');
    if (bar == std::string_view::npos)
        return CompareNoCase(whole, text) == 0 ? 0 : 1;
    if (CompareNoCase(whole.substr(0, bar), text) == 0)
        return 0;
    std::string russian(whole.substr(bar + 1));
    ConvertDosToWin(russian.data(), 1);
    return CompareNoCase(russian, text) == 0 ? 0 : 1;
}

void RegisterProgrammerOptionKeys()
{
    RegisterOptionKey("PortNumber", PortNumber);
    RegisterOptionKey("DemoProgName", DemoProgName);
    RegisterOptionKey("FillOnSelect", FillOnSelect);
    RegisterOptionKey("FillOnLoad", FillOnLoad);
}

PortButtons ComputePortButtons(uint16_t availablePorts, uint16_t portNumber)
{
    PortButtons b;
    // A missing or out-of-range port falls back to 0, which may be unavailable too. With mask 2
    // and port 3, current is 0, no button matches in the first loop, and the last loop checks
    // button 1.
    uint16_t current = portNumber < 4 && (availablePorts & (1u << portNumber)) ? portNumber : 0;
    for (int i = 0; i < 4; ++i) {
        b.enabled[i] = (availablePorts >> i) & 1;
        b.captions[i] = b.enabled[i] ? Format("LPT%u (%X)", i + 1, Programmer().lptPortBase[i])
                                     : Format("LPT%u", i + 1);
        if (b.enabled[i] && i == current)
            b.checked = i;
    }
    for (int i = 0; i < 4 && b.checked < 0; ++i)
        if (b.enabled[i])
            b.checked = i;
    return b;
}

void AcceptPortChoice(int checked, bool demo)
{
    // With no button checked, a valid PortNumber stays as it was and one above 3 becomes 0.
    if (checked >= 0 && checked < 4)
        PortNumber = static_cast<uint16_t>(checked);
    else if (PortNumber > 3)
        PortNumber = 0;
    // This only switches the demonstration on; SelectProgrammer switches it off when the dialog's
    // answer is not the demonstration.
    if (demo)
        Programmer().demoMode = 1;
}
