// The road from a command-file name to a running script: finding the file, the reuse rule of
// pseudo-code files, the compiler library and its messages, and restarting a script.
#include "script/CompilePath.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/PFile.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "frame/messages/DoMessage.h"
#include "platform/Directories.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"

#include <cctype>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

char ScriptIncludeDirs[1041] = "";
char ScriptDefines[257] = "";

namespace {

using CompileEntry = uint16_t (*)(void (*callback)(const char*), const char* defines, const char* includes,
                                  const char* source);
using LanguageEntry = void (*)(uint8_t language);

struct CompilerLibrary {
    void* module = nullptr;
    CompileEntry compile = nullptr;
    LanguageEntry language = nullptr;
    bool unusable = false; // loaded, but without "COMPILE"
};
CompilerLibrary g_compiler;
std::string (*g_predefined)() = nullptr;

struct PathParts {
    std::string dir;  // drive and directory, with the trailing separator
    std::string base;
    std::string ext;  // with its dot
};

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    size_t slash = path.find_last_of("\\/:");
    parts.dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        parts.ext = name.substr(dot);
        name.resize(dot);
    }
    parts.base = name;
    return parts;
}

struct Stamp {
    bool found = false;
    timespec time{};
};

Stamp FileStamp(const std::string& systemPath)
{
    Stamp stamp;
    struct stat st;
    std::string native = ResolvePath(systemPath);
    if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        stamp.found = true;
        stamp.time = st.st_mtim;
    }
    return stamp;
}

bool Earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool SourceUnchanged(const std::string& path, uint16_t time, uint16_t date)
{
    Stamp stamp = FileStamp(path);
    if (!stamp.found)
        return false;
    uint16_t t, d;
    DosDateTime(stamp.time.tv_sec, d, t);
    return t == time && d == date;
}

// The staleness test: true when the pseudo-code file can be used as it is.
bool ProUpToDate(const std::string& cmdPath, const std::string& proPath, const std::string& defines,
                 const std::string& includes)
{
    Stamp pro = FileStamp(proPath);
    Stamp cmd = FileStamp(cmdPath);
    // A file system stamps files at its clock's tick: a source rewritten within the tick that
    // wrote the pseudo-code carries the same time, so only a strictly newer .PRO is used as it is.
    if (!pro.found || !Earlier(cmd.time, pro.time))
        return false;
    Stamp library = FileStamp(ProgramDir() + "CCOMP32.DLL");
    if (library.found && Earlier(pro.time, library.time))
        return false;
    int fd = OpenPathFd(proPath, O_RDONLY);
    if (fd < 0)
        return false;
    PFile file(fd, proPath);
    file.quiet = true;
    std::string storedDefines, storedIncludes;
    if (!file.ReadStr16(storedDefines) || !file.ReadStr16(storedIncludes))
        return false;
    if (storedDefines != defines || storedIncludes != includes)
        return false;
    uint16_t count;
    if (!file.ReadWord(count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        std::string source;
        uint16_t time, date;
        if (!file.ReadStr16(source) || !file.ReadWord(time) || !file.ReadWord(date))
            return false;
        if (!SourceUnchanged(source, time, date))
            return false;
    }
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void DosDateTime(time_t when, uint16_t& date, uint16_t& time)
{
    std::tm local{};
    localtime_r(&when, &local);
    date = static_cast<uint16_t>(((local.tm_year - 80) & 0x7F) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

void SetPredefinedSymbolsSource(std::string (*source)())
{
    g_predefined = source;
}

std::string ComposeDefines(const std::string& defines)
{
    std::string composed = g_predefined ? g_predefined() : std::string("__ZENTA");
    composed += ";__WIN32__";
    if (!defines.empty())
        composed += ";" + defines;
    return composed;
}

bool LoadScriptCompiler()
{
    if (g_compiler.module) {
        if (g_compiler.unusable)
            ErrorMsg(5291);
        return !g_compiler.unusable;
    }
    std::string path = ProgramDir() + "CCOMP32.DLL";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        ErrorMsg(5179);
        return false;
    }
    g_compiler.module = module;
    g_compiler.compile = reinterpret_cast<CompileEntry>(dlsym(module, "COMPILE"));
    g_compiler.language = reinterpret_cast<LanguageEntry>(dlsym(module, "SL"));
    if (!g_compiler.compile) {
        g_compiler.unusable = true;
        ErrorMsg(5291);
        return false;
    }
    return true;
}

void ReleaseScriptCompiler()
{
    if (g_compiler.module)
        dlclose(g_compiler.module);
    g_compiler = CompilerLibrary{};
}

void CmdfError(const char* text)
{
    std::string message = text ? text : "";
    DoMessage("s", EscapePercent(message));
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : message) {
        if (c == ' ' || c == '(' || c == ')') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    if (pieces.size() < 3 || pieces[2].empty() || pieces[2].size() > 5)
        return;
    for (char c : pieces[2])
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return;
    unsigned long line = std::stoul(pieces[2]);
    if (line <= UINT16_MAX && ScriptWindows().showEditorLine)
        ScriptWindows().showEditorLine(pieces[1].c_str(), static_cast<uint16_t>(line));
}

extern "C" void CmdfErrorCallback(const char* text)
{
    CmdfError(text);
}

namespace {

// The compiler library's call for one command file; false when it did not write the pseudo-code
// file (its messages are shown).
bool CompileCommandFile(const std::string& cmdPath, const std::string& includes, const std::string& composed)
{
    if (!LoadScriptCompiler())
        return false;
    if (g_compiler.language)
        g_compiler.language(Language);
    if (TraceFlag())
        DebugLog("  Compiling script: \"%s\", includes: \"%s\", defines: \"%s\"\n", cmdPath, includes, composed);
    return g_compiler.compile(&CmdfErrorCallback, composed.c_str(), includes.c_str(), cmdPath.c_str()) == 0;
}

CommandFile* LoadProFile(const std::string& proPath, const std::string& includes, const std::string& defines)
{
    auto script = std::make_unique<CommandFile>();
    script->defines = defines;
    script->includes = includes;
    return CommandFile::LoadPro(std::move(script), proPath);
}

// The restart a script asked for itself, waiting for its run to unwind.
struct OwnRestart {
    bool pending = false;
    uint16_t scriptId = 0;
    std::string path, includes, defines;
    uint16_t attach = 0;
};
OwnRestart g_ownRestart;

// Finds, compiles when needed, and loads a command file as RunCommandFile does; the script ready
// to run (active), or null after the message.
CommandFile* LoadCommandFile(const std::string& path, const std::string& includes, const std::string& defines);

} // namespace

void RunCommandFile(const std::string& path, const std::string& includes, const std::string& defines, uint16_t attach)
{
    CommandFile* loaded = LoadCommandFile(path, includes, defines);
    if (!loaded)
        return;
    if (attach == 1 && ScriptWindows().attachToSourceWindow)
        ScriptWindows().attachToSourceWindow(loaded);
    else
        CommandFile::Run(loaded, kRunQuiet, 0);
}

CommandFile* TakeOwnRestart(uint16_t endedId)
{
    if (!g_ownRestart.pending || g_ownRestart.scriptId != endedId)
        return nullptr;
    OwnRestart restart = std::move(g_ownRestart);
    g_ownRestart = OwnRestart{};
    CommandFile* loaded = LoadCommandFile(restart.path, restart.includes, restart.defines);
    if (!loaded)
        return nullptr;
    if (restart.attach == 1 && ScriptWindows().attachToSourceWindow) {
        ScriptWindows().attachToSourceWindow(loaded);
        return nullptr;
    }
    return loaded;
}

namespace {

CommandFile* LoadCommandFile(const std::string& path, const std::string& includes, const std::string& defines)
{
    PathParts parts = SplitPath(path);
    if (parts.ext.empty())
        parts.ext = ".CMD";
    std::string cmdPath = parts.dir + parts.base + parts.ext;
    std::string name = Upper(parts.base);
    if (FindCommandFile(name)) {
        DoMessage("mh", 5292, 5174, name);
        return nullptr;
    }
    if (!FileStamp(cmdPath).found) {
        bool bare = parts.dir.empty() && !(path.size() && path[0] == '\\');
        std::string inProgramDir = ProgramDir() + parts.base + (parts.ext[0] == '.' ? "" : ".") + parts.ext;
        if (!bare || !FileStamp(inProgramDir).found) {
            DoMessage("mh", 5275, 5177, path);
            return nullptr;
        }
        cmdPath = inProgramDir;
        parts = SplitPath(cmdPath);
    }
    std::string composed = ComposeDefines(defines);
    // Names are looked up without regard to case: TEST.PRO also finds a test.pro.
    std::string proPath = parts.dir + parts.base + ".PRO";

    const bool reused = ProUpToDate(cmdPath, proPath, composed, includes);
    if (!reused && !CompileCommandFile(cmdPath, includes, composed))
        return nullptr;

    EnsureScriptTermination();
    CommandFile* loaded = LoadProFile(proPath, includes, defines);
    // A pseudo-code file that is up to date by its times but that the loader finds damaged would
    // be refused at every start: compiled once more from its source, and loaded again. A clash
    // of public symbols or a failing initialisation would come back with a new compile.
    if (!loaded && reused && !CommandFile::LastLoadProblem().empty() && FileStamp(cmdPath).found) {
        if (!CompileCommandFile(cmdPath, includes, composed))
            return nullptr;
        loaded = LoadProFile(proPath, includes, defines);
    }
    return loaded && loaded->active ? loaded : nullptr;
}

} // namespace

void RestartCommandFile(CommandFile* script, bool itself)
{
    const uint16_t id = script->id;
    ScriptState state = script->state;
    std::string path = script->sources.empty() ? std::string() : script->sources.front().path;
    std::string defines = script->defines;
    std::string includes = script->includes;
    bool shown = ScriptWindows().isShownInSourceWindow && ScriptWindows().isShownInSourceWindow(script);
    script->stopRequest = 1;
    if (!CommandFile::Terminate(script)) {
        script->state = state;
        ScheduleWaitPoll();
        return;
    }
    if (itself) {
        // Nothing of the ended script runs after this call: its run unwinds and hands over.
        g_ownRestart = OwnRestart{true, id, path, includes, defines, uint16_t(shown ? 1 : 0)};
        return;
    }
    RunCommandFile(path, includes, defines, shown ? 1 : 0);
}
