// The session, options and desktop files: names, load order, readers and writers.
#include "frame/options/SessionFiles.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/OptionKeys.h"
#include "common/OwnFile.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/window/BaseWindow32.h"
#include "frame/messages/BusyScope.h"
#include "frame/options/ColorSchemes.h"
#include "frame/main/ControlBars.h"
#include "frame/options/DesktopRecords.h"
#include "frame/main/HookCall.h"
#include "frame/main/MainTimers.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"
#include "platform/Presenter.h"
#include "platform/StartupValues.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <unistd.h>

uint8_t Autosave = 1;

namespace {

constexpr uint32_t kMsgNoSessionFile = 5295;
constexpr uint32_t kMsgNoConfigFile = 5296;
constexpr uint32_t kHelpSessionFile = 120;
constexpr uint32_t kHelpConfigFile = 122;

ConfigFileNames g_names;
SessionFileHooks g_hooks;
INIStream* g_loading = nullptr;

struct KindInfo {
    const char* nameText;
    const char* extension;
};
const KindInfo kKinds[] = {{"Session", ".SES"}, {"Desktop", ".DSK"}, {"Options", ".OPT"}};

// The main frame's style words: recorded in the file, never applied.
constexpr uint32_t kFrameStyle = 0x06CF0000; // overlapped window, clipping children and siblings
constexpr uint32_t kFrameVisible = 0x10000000;
constexpr uint32_t kFrameMaximized = 0x01000000;
constexpr uint32_t kFrameExStyle = 0x00000100;

// The smallest frames a desktop file may give.
constexpr int kMinFrameSize = 100;
constexpr int kMinChildSize = 40;

bool IsSessionSection(std::string_view name)
{
    return name == "Session";
}

// The current form and the older one (read only, but kept in the file when it is rewritten).
bool IsDesktopSection(std::string_view name)
{
    for (std::string_view exact : {"Main window32", "Main window", "Desktop options", "Colors", "Custom Colors"})
        if (name == exact)
            return true;
    for (std::string_view prefix : {"WinDescr32_", "Window32_", "WinDescr_", "Window_", "Color_"})
        if (name.starts_with(prefix))
            return true;
    return false;
}

bool IsOptionsSection(std::string_view name)
{
    return name == "Options" || name == "Chip" || name.starts_with("Buffer_");
}

// What marks an existing file as the program's own of each kind, before it is written over.
const FileKind kFileKinds[] = {{"session", &IsSessionSection}, {"desktop", &IsDesktopSection},
                               {"options", &IsOptionsSection}};

std::string DefaultName(const char* extension)
{
    return std::string(CurrentProgramName()) + extension;
}

// Names are held absolute from when they are taken, where the absolute name fits the limit: a
// script's chdir must not move the files the program writes at its end.
std::string Absolute(const std::string& name, size_t limit)
{
    if (name.empty())
        return name;
    std::string full = FullPath(name);
    return full.size() > limit ? name : full;
}

// The directory the program started in, once start-up has loaded the session; until then the
// current one.
std::string g_defaultDir;

// A default file name under the programmer's name as it is when the name is needed.
std::string DefaultPath(const char* extension)
{
    return FullPath(g_defaultDir + DefaultName(extension));
}

std::string& Buffer(ConfigKind kind)
{
    return kind == ConfigSession ? g_names.session : kind == ConfigDesktop ? g_names.desktop : g_names.options;
}

WinRect ToWinRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

WinRect ScreenArea(const QWidget& widget)
{
    QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1024, 768};
    return ToWinRect(screen->virtualGeometry());
}

WindowPlacement FramePlacement(const ApWindow& frame)
{
    WindowPlacement p;
    p.showCmd = frame.isMinimized() ? ShowMinimized : ShowNormal;
    // A maximised frame is kept as a normal one over the same screen area.
    p.rcNormalPosition = ToWinRect(frame.isMaximized() ? frame.geometry() : frame.normalGeometry());
    if (p.rcNormalPosition.right <= p.rcNormalPosition.left)
        p.rcNormalPosition = ToWinRect(frame.geometry());
    return p;
}

void ApplyFramePlacement(ApWindow& frame, WindowPlacement p)
{
    const WinRect fallback = ToWinRect(frame.geometry());
    const WinRect r = SaneRect(p.rcNormalPosition, ScreenArea(frame), fallback, kMinFrameSize);
    frame.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Before the frame is shown the position alone is applied.
    if (!frame.isVisible())
        return;
    if (p.showCmd == ShowMaximized)
        frame.showMaximized();
    else if (p.showCmd == ShowMinimized)
        frame.showMinimized();
    else if (frame.isMaximized() || frame.isMinimized())
        frame.showNormal();
}

// A child frame read from the file stays reachable inside the client.
void KeepFrameInClient(BaseWindow32& child, const QMdiArea* client)
{
    if (!client || (child.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    // A client not shown yet (a desktop read at start-up) has not taken the main window's size:
    // its place inside the laid-out main window is the area the frames will have.
    QRect area = client->viewport() ? client->viewport()->rect() : client->rect();
    if (!client->isVisible()) {
        // Hidden widgets get no resize events: each layout from the main window down is set.
        std::vector<QWidget*> chain;
        for (QWidget* w = client->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            chain.insert(chain.begin(), w);
        for (QWidget* w : chain)
            if (QLayout* layout = w->layout())
                layout->setGeometry(w->rect());
        area = QRect(QPoint(0, 0), client->contentsRect().size());
    }
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const WinRect present = ToWinRect(child.geometry());
    const WinRect fallback{0, 0, std::min(400, area.width()), std::min(300, area.height())};
    const WinRect r = SaneRect(present, ToWinRect(area), fallback, kMinChildSize);
    if (r != present)
        child.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

LogFont ZeroLogFont()
{
    LogFont f;
    f.lfWeight = 0;
    f.lfCharSet = 0;
    return f;
}

void ReadWindowKinds(INIStream& file, bool olderForm)
{
    const char* prefix = olderForm ? "WinDescr_" : "WinDescr32_";
    std::vector<std::string> names;
    for (SectionIterator it(file, prefix); it.Current(); it.Next())
        names.emplace_back(it.Current());
    for (const std::string& name : names) {
        file.section = name;
        uint32_t id = 0;
        file >> INIGet("Id", id, 0);
        WindowKindDescr* kind = GetWindowKindDescr(id);
        if (!kind)
            continue;
        LogFont font = kind->font ? LogFontFromSpec(*kind->font) : ZeroLogFont();
        if (olderForm) {
            ReadLogFont16(file, font);
        } else {
            const auto present = EncodeLogFont(font);
            auto bytes = present;
            file >> INIGet("LOGFONT", bytes.data(), present.data(), static_cast<uint16_t>(bytes.size()));
            font = DecodeLogFont(bytes.data());
        }
        // A kind registered without a local toolbar (location 0) keeps none: a place read for it
        // would give its windows an empty bar over their contents.
        const uint8_t registered = kind->toolbarLocation;
        file >> INIGet("Toolbar", kind->toolbarLocation, 1) >> INIGet("Title", kind->titleBar, 1);
        if (registered == 0)
            kind->toolbarLocation = 0;
        // A font no window could use keeps the kind's present one.
        if (!SaneLogFont(font))
            font = kind->font ? LogFontFromSpec(*kind->font) : ZeroLogFont();
        // A location outside 1 to 5 would leave the windows of the kind without a valid place.
        if (registered != 0 && (kind->toolbarLocation < 1 || kind->toolbarLocation > 5))
            kind->toolbarLocation = 1;
        kind->titleBar = kind->titleBar ? 1 : 0;
        kind->font = std::make_shared<FontSpec>(SpecFromLogFont(font));
    }
}

void ReadFrames(INIStream& file, bool olderForm, QMdiArea* client)
{
    const char* prefix = olderForm ? "Window_" : "Window32_";
    for (const std::string& name : FrameSections(file, prefix)) {
        file.section = name;
        uint8_t base = olderForm ? 1 : 0;
        uint32_t id = 0;
        if (!olderForm)
            file >> INIGet("Base", base, 0);
        file >> INIGet("Id", id, 0);
        WindowKindDescr* kind = GetWindowKindDescr(id);
        if (!base || !kind || !kind->create)
            continue;
        const uint32_t before = FrameList().count;
        kind->create();
        if (FrameList().count <= before)
            continue;
        BaseWindow32* frame = FrameList().Last();
        file.section = name;
        frame->LoadState(file, olderForm);
        KeepFrameInClient(*frame, client);
    }
}

// The frame list from the lowest frame to the topmost one, by the client's stacking.
void OrderFramesByStacking(QMdiArea* client)
{
    if (!client)
        return;
    const QList<QMdiSubWindow*> stack = client->subWindowList(QMdiArea::StackingOrder); // bottom first
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* frame = dynamic_cast<BaseWindow32*>(*it);
        if (frame && FrameList().HasMember(frame)) {
            FrameList().Detach(frame);
            FrameList().AddAt(frame, 0);
        }
    }
}

struct KeptSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> items;
};

KeptSection TakeSection(INIStream& file, const std::string& name)
{
    KeptSection kept{name, {}};
    if (const SectionItem section = file.FindSection(name))
        for (const INIItem item : section->Items())
            if (!item->IsRaw())
                kept.items.emplace_back(item->Key(), item->GetValue() ? item->GetValue() : "");
    file.RemoveSection(name.c_str());
    return kept;
}

// Frames of kinds this program does not register keep their sections, renumbered from 0; the
// sections of registered kinds go. Gives the number of kept frames.
uint32_t KeepUnknownFrameSections(INIStream& file)
{
    std::vector<std::vector<KeptSection>> kept;
    for (const std::string& name : FrameSections(file, "Window32_")) {
        file.section = name;
        uint32_t id = 0;
        file >> INIGet("Id", id, 0);
        std::vector<std::string> group{name};
        for (SectionIterator it(file, (name + "_Pane_").c_str()); it.Current(); it.Next())
            group.emplace_back(it.Current());
        if (GetWindowKindDescr(id)) {
            for (const std::string& s : group)
                file.RemoveSection(s.c_str());
            continue;
        }
        std::vector<KeptSection> sections;
        for (const std::string& s : group)
            sections.push_back(TakeSection(file, s));
        kept.push_back(std::move(sections));
    }
    for (uint32_t n = 0; n < kept.size(); ++n) {
        const std::string frameName = Format("Window32_%u", n);
        for (const KeptSection& s : kept[n]) {
            file.section = frameName + s.name.substr(kept[n].front().name.size());
            for (const auto& [key, value] : s.items)
                file.SetString(key.c_str(), value.c_str());
        }
    }
    return static_cast<uint32_t>(kept.size());
}

// Loads a desktop or options file; missing files are read as empty.
void LoadConfigFile(ApWindow& frame, ConfigKind kind, const char* kindText, void (*reader)(ApWindow&, INIStream&),
                    bool quiet)
{
    std::string& buffer = Buffer(kind);
    const bool report = !quiet && !buffer.empty();
    const std::string path = buffer.empty() ? ProgramDir() + DefaultName(kKinds[kind].extension) : buffer;
    INIStream file(ResolvePath(path), 1);
    if (!file.opened && report) {
        DoMessage("mh", kMsgNoConfigFile, kHelpConfigFile, PickLangText(kindText), buffer);
        return;
    }
    const bool kept = DesktopLoading;
    DesktopLoading = true;
    reader(frame, file);
    DesktopLoading = kept;
}

void DesktopReader(ApWindow& frame, INIStream& file)
{
    INIStream* previous = g_loading;
    g_loading = &file;
    frame.LoadDesktop();
    g_loading = previous;
}

bool WriteConfigFile(ApWindow& frame, ConfigKind kind, void (*writer)(ApWindow&, INIStream&))
{
    std::string& buffer = Buffer(kind);
    if (buffer.empty())
        buffer = DefaultPath(kKinds[kind].extension);
    // The file takes the program's name and finds its path itself: a name resolved here already
    // would be converted to the file system's UTF-8 a second time when the file is new.
    INIStream file(buffer);
    file.kind = &kFileKinds[kind];
    writer(frame, file);
    const bool written = file.Flush();
    file.macro = 1; // written once: the destructor must not write (and report) again
    return written;
}

} // namespace

ConfigFileNames& ConfigNames() { return g_names; }
std::string& ConfigName(ConfigKind kind) { return Buffer(kind); }
const char* ConfigKindText(ConfigKind kind) { return kKinds[kind].nameText; }
const char* ConfigKindExtension(ConfigKind kind) { return kKinds[kind].extension; }
SessionFileHooks& SessionHooks() { return g_hooks; }
INIStream* DesktopFileBeingLoaded() { return g_loading; }

bool SetConfigName(std::string& buffer, const std::string& name)
{
    const std::string full = Absolute(name, MaxConfigName);
    if (full.size() > MaxConfigName) {
        DoMessage("m", 6740u, full.substr(0, 64) + "...");
        return false;
    }
    buffer = full;
    return true;
}

bool ConfigLoadRefused()
{
    // The options file selects the device and rebuilds the buffers, which a running driver
    // operation still uses; a session loads an options file.
    const auto& running = FrameHooks().chipIsRunning;
    return running && running();
}

namespace {

bool RefuseConfigLoad()
{
    if (!ConfigLoadRefused())
        return false;
    DoMessage("m", 6701u);
    return true;
}

} // namespace

void LoadSessionFile(ApWindow& frame, bool quiet)
{
    if (RefuseConfigLoad())
        return;
    const bool kept = DesktopLoading;
    DesktopLoading = true;
    const bool report = !quiet && !g_names.session.empty();
    if (g_names.session.empty())
        g_names.session = DefaultPath(".SES");
    {
        INIStream file(ResolvePath(g_names.session), 1);
        if (!file.opened && report) {
            DoMessage("mh", kMsgNoSessionFile, kHelpSessionFile, g_names.session);
            g_names.session.clear();
        }
        file.section = "Session";
        std::string desktop = g_names.desktop, options = g_names.options, last = Neighbour::LastProgram;
        file >> INIGet("DesktopFile", desktop) >> INIGet("OptionsFile", options) >> INIGet("LastProgram", last)
             >> INIGet("LastProgramFormat", LoadFormat) >> INIGet("LastProgramAddrSpace", LoadAddrSpace)
             >> INIGet("Autosave", Autosave);
        // Names longer than the buffers hold are refused, not cut.
        desktop = Absolute(desktop, MaxConfigName);
        options = Absolute(options, MaxConfigName);
        last = Absolute(last, Neighbour::LastProgramSize - 1);
        if (desktop.size() <= MaxConfigName)
            g_names.desktop = desktop;
        if (options.size() <= MaxConfigName)
            g_names.options = options;
        if (last.size() < Neighbour::LastProgramSize)
            std::memcpy(Neighbour::LastProgram, last.c_str(), last.size() + 1);
    }
    LoadOptionsFile(frame, quiet);
    LoadDesktopFile(frame, quiet);
    DesktopLoading = kept;
}

void LoadDesktopFile(ApWindow& frame, bool quiet)
{
    // A desktop closes and opens windows, the Program window among them, under the running
    // operation.
    if (ConfigLoadRefused()) {
        DoMessage("m", 6950u);
        return;
    }
    LoadConfigFile(frame, ConfigDesktop, "desktop", &DesktopReader, quiet);
}

void LoadOptionsFile(ApWindow& frame, bool quiet)
{
    if (RefuseConfigLoad())
        return;
    LoadConfigFile(frame, ConfigOptions, "options", &ReadOptions, quiet);
    if (g_hooks.chipHasDevice && !g_hooks.chipHasDevice() && !Frame().terminating)
        CallHook(g_hooks.selectDefaultDevice);
}

void ReadOptions(ApWindow& /*frame*/, INIStream& file)
{
    ReadINIEntries(OptionKeys(), file);
    {
        INIStream langdef(ResolvePath(ProgramDir() + "LANGDEF.INI"), 1);
        langdef.section = "Russian";
        uint8_t allow = 0;
        langdef >> INIGet("Allow", allow, 0);
        if (!allow)
            Language = 0;
        else if (CheckLangDef)
            langdef >> INIGet("Force", Language, 0);
    }
    CheckLangDef = 0;
    CallHook(g_hooks.readChipConfig, file);
    // Options read afresh end whatever the auxiliary timer was doing for the old ones.
    KillAuxTimer();
    if (!Frame().terminating)
        CallHook(g_hooks.chooseHelpFile);
}

bool WriteOptions(ApWindow& /*frame*/, INIStream& file)
{
    const uint8_t kept = OptionsFlag;
    OptionsFlag = 1;
    WriteINIEntries(OptionKeys(), file);
    OptionsFlag = kept;
    file.section = "Options";
    file << INIPut("ExeDateTime", ExeDateTimeText(Startup().exeTime));
    CallHook(g_hooks.writeChipConfig, file);
    return true;
}

void WriteDesktop(ApWindow& frame, INIStream& file)
{
    WriteColors(file, CurrentSchemeName());

    file.section = "Main window32";
    const auto placement = EncodePlacement(FramePlacement(frame));
    uint32_t style = kFrameStyle | (frame.isVisible() ? kFrameVisible : 0) | (frame.isMaximized() ? kFrameMaximized : 0);
    file << INIPut("Style", style) << INIPut("ExStyle", kFrameExStyle)
         << INIPut("WINDOWPLACEMENT", placement.data(), static_cast<uint16_t>(placement.size()));

    for (const WindowKindDescr& kind : WindowKinds()) {
        const std::string name = Format("WinDescr32_%u", kind.kind);
        file.RemoveSection(name.c_str());
        file.section = name;
        file << INIPut("Id", kind.kind);
        if (kind.titleBar == 0)
            file << INIPut("Title", kind.titleBar);
        if (kind.toolbarLocation != 1)
            file << INIPut("Toolbar", kind.toolbarLocation);
        const auto font = EncodeLogFont(kind.font ? LogFontFromSpec(*kind.font) : ZeroLogFont());
        file << INIPut("LOGFONT", font.data(), static_cast<uint16_t>(font.size()));
    }

    OrderFramesByStacking(frame.Client());
    uint32_t number = KeepUnknownFrameSections(file);
    const std::vector<BaseWindow32*> frames(FrameList().begin(), FrameList().end());
    for (BaseWindow32* child : frames) {
        const uint32_t n = number++;
        if (!child->AllPanesCanSave())
            continue;
        file.section = Format("Window32_%u", n);
        child->SaveState(file);
    }

    file.section = "Desktop options";
    file << INIPut("EditToolbar", EditToolbar) << INIPut("StatusLine", StatusLine)
         << INIPut("FlatMainToolbar", FlatMainToolbar) << INIPut("FlatLocalToolbars", FlatLocalToolbars);
}

void LoadDesktopContent(ApWindow& frame, INIStream& file)
{
    if (Frame().terminating)
        return;
    // Held to the end, so the control bar names the work while the windows come back.
    MSControl busy("Loading desktop...", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
    ReadColors(file, CurrentSchemeName());
    const bool kept = DesktopLoading;
    DesktopLoading = true;
    const bool updates = frame.updatesEnabled();
    frame.setUpdatesEnabled(false);

    WindowPlacement placement = FramePlacement(frame);
    const bool olderForm = file.opened && !file.FindSection("Main window32");
    if (olderForm) {
        file.section = "Main window";
        ReadPlacement16(file, placement);
    } else {
        file.section = "Main window32";
        const auto present = EncodePlacement(placement);
        auto bytes = present;
        if (ReadHexBytes(file, "WINDOWPLACEMENT", bytes.data(), static_cast<uint16_t>(bytes.size())))
            placement = DecodePlacement(bytes.data());
    }
    ApplyFramePlacement(frame, placement);

    ReadWindowKinds(file, olderForm);
    if (frame.Client())
        frame.Client()->closeAllSubWindows();

    const uint8_t flatMain = FlatMainToolbar, flatLocal = FlatLocalToolbars;
    file.section = "Desktop options";
    file >> INIGet("EditToolbar", EditToolbar, 255) >> INIGet("StatusLine", StatusLine)
         >> INIGet("FlatMainToolbar", FlatMainToolbar) >> INIGet("FlatLocalToolbars", FlatLocalToolbars);
    if (EditToolbar == 255) {
        file.section = "Options";
        file >> INIGet("EditToolbar", EditToolbar, 0);
    }
    if (StatusLine > 2)
        StatusLine = 1;
    CallHook(g_hooks.rebuildBars, frame);

    ReadFrames(file, olderForm, frame.Client());

    const bool flatMainChanged = flatMain != FlatMainToolbar, flatLocalChanged = flatLocal != FlatLocalToolbars;
    if (flatMainChanged || flatLocalChanged)
        CallHook(g_hooks.rebuildControlBars, frame, flatLocalChanged, flatMainChanged);

    frame.setUpdatesEnabled(updates);
    if (BaseWindow32* last = FrameList().Last()) {
        if (frame.Client())
            frame.Client()->setActiveSubWindow(last);
        last->raise();
    }
    if (frame.isVisible())
        frame.update();
    DesktopLoading = kept;
}

bool SaveSessionFile(ApWindow& /*frame*/)
{
    if (g_names.session.empty())
        g_names.session = DefaultPath(".SES");
    if (g_names.desktop.empty())
        g_names.desktop = DefaultPath(".DSK");
    if (g_names.options.empty())
        g_names.options = DefaultPath(".OPT");
    INIStream file(g_names.session);
    file.kind = &kFileKinds[ConfigSession];
    file.section = "Session";
    file << INIPut("DesktopFile", g_names.desktop) << INIPut("OptionsFile", g_names.options)
         << INIPut("LastProgram", Neighbour::LastProgram) << INIPut("LastProgramFormat", LoadFormat)
         << INIPut("LastProgramAddrSpace", LoadAddrSpace) << INIPut("Autosave", Autosave);
    const bool written = file.Flush();
    file.macro = 1;
    return written;
}

bool SaveDesktopFile(ApWindow& frame)
{
    return WriteConfigFile(frame, ConfigDesktop, &WriteDesktop);
}

bool SaveOptionsFile(ApWindow& frame)
{
    return WriteConfigFile(frame, ConfigOptions, [](ApWindow& f, INIStream& file) { WriteOptions(f, file); });
}

void SaveConfigFiles(ApWindow& frame)
{
    char* kept = ::getcwd(nullptr, 0);
    SaveSessionFile(frame);
    SaveOptionsFile(frame);
    SaveDesktopFile(frame);
    if (kept) {
        if (::chdir(kept) != 0)
            DoMessage("em", 6741u, kept);
        std::free(kept);
    }
}

void InstallSessionFiles()
{
    ApWindowHooks& h = FrameHooks();
    h.loadSessionFile = [] {
        // Default names are made where the program started, whatever a script's chdir did since.
        g_defaultDir = FullPath(".") + "/";
        // The command line's names come first; the session file may replace them.
        if (g_names.session.empty())
            SetConfigName(g_names.session, Startup().sessionFile);
        if (g_names.desktop.empty())
            SetConfigName(g_names.desktop, Startup().desktopFile);
        if (g_names.options.empty())
            SetConfigName(g_names.options, Startup().optionsFile);
        if (ApWindow* frame = MainWindow())
            LoadSessionFile(*frame, true);
    };
    h.saveSessionFile = [] {
        if (ApWindow* frame = MainWindow())
            SaveSessionFile(*frame);
    };
    h.saveDesktopFile = [] {
        if (ApWindow* frame = MainWindow())
            SaveDesktopFile(*frame);
    };
    h.saveOptionsFile = [] {
        if (ApWindow* frame = MainWindow())
            SaveOptionsFile(*frame);
    };
    h.autosaveOn = [] { return Autosave != 0; };
    h.toggleAutosave = [] { Autosave = Autosave ? 0 : 1; };
    ZentaFrameHooks().loadDesktop = [] {
        if (ApWindow* frame = MainWindow())
            if (INIStream* file = DesktopFileBeingLoaded())
                LoadDesktopContent(*frame, *file);
    };
    OlderReaders().readPlacement16 = &ReadPlacement16;
    OlderReaders().readLogFont16 = &ReadLogFont16;
}

void ResetSessionFilesForTests()
{
    g_names = ConfigFileNames();
    g_hooks = SessionFileHooks();
    g_loading = nullptr;
    g_defaultDir.clear();
    Autosave = 1;
    DesktopLoading = false;
}
