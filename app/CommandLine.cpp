// Command-line options: prefix matching in registration order, the handlers, and the first-error box.
#include "app/CommandLine.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "platform/Directories.h"
#include "platform/Presenter.h"
#include "platform/StartupValues.h"

#include <cctype>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Reason texts (string ids).
enum : uint16_t {
    IDS_INVALID_CMDLINE = 5207,
    IDS_CMDLINE_OPTION = 5208,
    IDS_UNKNOWN_OPTION = 5209,
    IDS_EMPTY_SESSION = 5213,
    IDS_EMPTY_DESKTOP = 5214,
    IDS_EMPTY_OPTIONS = 5215,
    IDS_OPEN_SESSION = 5216,
    IDS_OPEN_DESKTOP = 5217,
    IDS_OPEN_OPTIONS = 5218,
    IDS_CHIP_REQUIRED = 5329,
    IDS_MISSING_FILE = 5330,
    IDS_MISSING_TAG = 5331,
    IDS_INVALID_TAG = 5332,
    IDS_INVALID_ADDRESS = 5334,
    IDS_INVALID_PORT = 6648,
    IDS_RP_FORMAT = 6650,
    IDS_RP_AND_HP = 6651,
};

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

uint16_t OnC(std::string_view value)
{
    // The device text is a fixed text: a longer one is refused rather than cut.
    if (value.empty() || value.size() > MaxPathText)
        return IDS_CHIP_REQUIRED;
    Startup().device = std::string(value);
    return 0;
}

uint16_t OnA(std::string_view)
{
    Startup().autoProgram = true;
    return 0;
}

uint16_t OnI(std::string_view)
{
    Startup().flagI = true;
    return 0;
}

uint8_t FormatOfExtension(std::string_view name)
{
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return LoadFormatUnknown;
    std::string_view ext = name.substr(dot);
    static const char* const kExtensions[] = {".HEX", ".BIN", ".S", ".POF", ".JED", ".PRG"};
    for (uint8_t i = 0; i < 6; ++i)
        if (EqualNoCase(ext, kExtensions[i]))
            return i;
    return LoadFormatUnknown;
}

uint16_t OnL(std::string_view value)
{
    if (value.empty() || value.size() > MaxPathText)
        return IDS_MISSING_FILE;
    // Held absolute where that fits: a script's chdir must not move the file Re-load reads.
    const std::string full = FullPath(value);
    Startup().loadFile = full.size() > MaxPathText ? std::string(value) : full;
    // An F given before L wins over the extension.
    if (Startup().loadFormat == LoadFormatUnknown)
        Startup().loadFormat = FormatOfExtension(value);
    return 0;
}

uint16_t OnF(std::string_view value)
{
    if (value.empty())
        return IDS_MISSING_TAG;
    static const char kTags[] = "HBMPJG";
    const char* tag = nullptr;
    for (const char* t = kTags; *t; ++t)
        if (*t == Upper(value[0]))
            tag = t;
    if (!tag)
        return IDS_INVALID_TAG;
    Startup().loadFormat = static_cast<uint8_t>(tag - kTags);
    std::string_view rest = value.substr(1);
    // Only after B is the rest a load address, in hexadecimal, to be read whole.
    if (*tag == 'B' && !rest.empty()) {
        size_t end = 0;
        bool overflow = false;
        uint32_t address = StrToUL32(rest, &end, 16, &overflow);
        if (end != rest.size() || overflow)
            return IDS_INVALID_ADDRESS;
        Startup().loadAddress = address;
    }
    return 0;
}

uint16_t OnQ(std::string_view)
{
    Startup().flagQ = true;
    return 0;
}

bool HasNoDirectory(std::string_view name)
{
    return name.find_first_of("/\\:") == std::string_view::npos;
}

// A directory opens for reading too, but no session could be read from it or saved to it.
bool CanOpen(const std::string& name)
{
    int fd = OpenForRead(name, 1);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// S, D, O: the file must open, as given or, for a bare name, in the program directory; the
// name kept is the one that opened.
uint16_t OnFileOption(std::string_view value, std::string& target, uint16_t emptyId, uint16_t openId)
{
    if (value.empty())
        return emptyId;
    if (value.size() > MaxPathText)
        return openId;
    std::string name(value);
    if (!CanOpen(name)) {
        if (!HasNoDirectory(value))
            return openId;
        name = ProgramDir() + name;
        if (name.size() > MaxPathText || !CanOpen(name))
            return openId;
    }
    const std::string full = FullPath(name);
    target = full.size() > MaxPathText ? name : full;
    return 0;
}

uint16_t OnS(std::string_view value) { return OnFileOption(value, Startup().sessionFile, IDS_EMPTY_SESSION, IDS_OPEN_SESSION); }
uint16_t OnD(std::string_view value) { return OnFileOption(value, Startup().desktopFile, IDS_EMPTY_DESKTOP, IDS_OPEN_DESKTOP); }
uint16_t OnO(std::string_view value) { return OnFileOption(value, Startup().optionsFile, IDS_EMPTY_OPTIONS, IDS_OPEN_OPTIONS); }

uint16_t OnB(std::string_view)
{
    Startup().skipPortDialog = true;
    return 0;
}

uint16_t OnM1(std::string_view)
{
    Startup().demo = true;
    Startup().demoRemembered = true;
    return 0;
}

uint16_t OnM(std::string_view)
{
    Startup().demo = true;
    return 0;
}

uint16_t OnG(std::string_view)
{
    Startup().traceLog = true;
    return 0;
}

// A port: read whole as the C library's unsigned conversion with base 0 (decimal, "0x" hex,
// leading 0 octal), not 0, and a real TCP port: no sign that wraps "-1" round, at most 65535.
bool ParsePort(std::string_view text, uint32_t& port)
{
    size_t first = text.find_first_not_of(" \t\n\r\v\f");
    if (first == std::string_view::npos || text[first] == '-')
        return false;
    size_t end = 0;
    bool overflow = false;
    uint32_t value = StrToUL32(text, &end, 0, &overflow);
    if (end == 0 || end != text.size() || overflow || value == 0 || value > 65535)
        return false;
    port = value;
    return true;
}

uint16_t OnHP(std::string_view value)
{
    if (Startup().remotePort != 0) {
        Startup().remotePort = 0;
        return IDS_RP_AND_HP;
    }
    uint32_t port = 0;
    if (value.empty() || !ParsePort(value, port))
        return IDS_INVALID_PORT;
    NWHostPort = port;
    return 0;
}

uint16_t OnRP(std::string_view value)
{
    if (NWHostPort != 0) {
        NWHostPort = 0;
        return IDS_RP_AND_HP;
    }
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= value.size()) {
        size_t stop = value.find_first_of(", ", start);
        if (stop == std::string_view::npos)
            stop = value.size();
        if (stop > start)
            pieces.push_back(value.substr(start, stop - start));
        start = stop + 1;
    }
    if (pieces.size() != 2)
        return IDS_RP_FORMAT;
    uint32_t port = 0;
    if (!ParsePort(pieces[0], port))
        return IDS_INVALID_PORT;
    Startup().remotePort = port;
    Startup().remoteHost = std::string(pieces[1].substr(0, MaxRemoteHostText));
    return 0;
}

void Append(const char* name, CmdLineHandler handler)
{
    CmdLineOptions().Add(CmdLineOption{name, handler});
}

// The option whose name equals, without case, as many leading characters of the text.
const CmdLineOption* Match(std::string_view text)
{
    for (const CmdLineOption& option : CmdLineOptions()) {
        std::string_view name = option.name;
        if (text.size() >= name.size() && EqualNoCase(text.substr(0, name.size()), name))
            return &option;
    }
    return nullptr;
}

} // namespace

FPArrayAsVector<CmdLineOption>& CmdLineOptions()
{
    static FPArrayAsVector<CmdLineOption> options(8, 4);
    return options;
}

void RegisterCmdLineOptions()
{
    Append("C", &OnC);
    Append("A", &OnA);
    Append("I", &OnI);
    Append("L", &OnL);
    Append("F", &OnF);
    Append("Q", &OnQ);
}

void RegisterStartupCmdLineOptions()
{
    // M1 stands before M, so /M1 selects M1.
    Append("S", &OnS);
    Append("D", &OnD);
    Append("O", &OnO);
    Append("B", &OnB);
    Append("M1", &OnM1);
    Append("M", &OnM);
    Append("G", &OnG);
    Append("HP", &OnHP);
    Append("RP", &OnRP);
}

std::string ParseCommandLine(int argc, const char* const* argv)
{
    std::string error;
    for (int i = 1; i < argc && error.empty(); ++i) {
        // Arguments come in the file system's encoding; names are held as the program holds them.
        const std::string held = NativeToSystem(argv[i] ? argv[i] : "");
        std::string_view arg = held;
        if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) {
            error = std::string(LoadResString(IDS_INVALID_CMDLINE)) + std::string(arg);
            break;
        }
        std::string_view text = arg.substr(1);
        const CmdLineOption* option = Match(text);
        if (!option) {
            error = Format(LoadResString(IDS_UNKNOWN_OPTION), arg);
            break;
        }
        uint16_t reason = option->handler(text.substr(std::string_view(option->name).size()));
        if (reason != 0)
            error = Format(LoadResString(IDS_CMDLINE_OPTION), arg, LoadResString(reason));
    }
    if (!error.empty()) {
        // The system's own box: the message service does not stand yet.
        std::string caption = std::string(CurrentProgramName()) + PickLangText(" Warning");
        SystemMessageBox(error, caption, MB_OK | MB_ICONSTOP);
    }
    return error;
}

void ResetCommandLineForTests()
{
    CmdLineOptions().Flush();
    ResetStartupValues();
    NWHostPort = 0;
}
