// ApWindowZENTA: construction, caption, status text, Information box, commands and the first paint.
#include "frame/main/ApWindowZENTA.h"

#include "common/Format.h"
#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "frame/main/Application.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/CommandIds.h"
#include "frame/main/CommandRouter.h"
#include "frame/messages/ConsoleWindow.h"
#include "frame/main/DisabledCommands.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/main/UtilityOps.h"
#include "platform/Directories.h"
#include "platform/ExitRoutines.h"
#include "platform/OsFamily.h"
#include "platform/Presenter.h"
#include "platform/StartupValues.h"
#include "platform/help/HelpService.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// While a programming function runs, the menu bar does not open: neither by a click nor from
// the keyboard (Alt with the letter of a menu, or the arrows and Enter once Alt has selected
// the bar). Esc still leaves the bar.
class MenuBarGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Refused(event) && !Allowed())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kHitMenu = 5;

    static bool Allowed() { return !ZentaFrameHooks().menuBarClick || ZentaFrameHooks().menuBarClick(kHitMenu); }

    static bool Refused(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
        default:
            return false;
        }
    }
};

ZentaHooks g_hooks;
INIStream* g_deviceOptions = nullptr;
bool g_firstPaintPending = true;

template <class R>
std::string Text(const std::function<R()>& hook)
{
    return hook ? std::string(hook()) : std::string();
}

constexpr uint32_t kChipInfoKind = 24;

// The commands that the programmer subsystem carries out and enables.
bool IsProgrammerCommand(uint32_t id)
{
    static constexpr uint32_t kIds[] = {CM_SELECTDEVICE, CM_DEVICEHISTORY, CM_BUFFERS, CM_PROGRAMWINDOW,
                                        CM_PREFERENCES,  CM_ERASE,         CM_BLANKCHECK, CM_PROGRAM,
                                        CM_VERIFY,       CM_READ,          CM_AUTOPROGRAMMING};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

} // namespace

ZentaHooks& ZentaFrameHooks() { return g_hooks; }

INIStream* DeviceOptionsFile()
{
    return g_hooks.deviceOptions ? g_hooks.deviceOptions() : g_deviceOptions;
}

void ResetFirstPaintForTests() { g_firstPaintPending = true; }

bool IsSourceLanguageKnown() { return false; }

uint8_t GetSourceLanguage() { return Neighbour::SourceLanguage; }

void InstallZentaMainWindow()
{
    SetMainWindowFactory([]() -> ApWindow* { return new ApWindowZENTA; });
}

std::string ZentaCaption(const std::string& programmer, const std::string& manufacturer, const std::string& device,
                         bool demonstration)
{
    return Format("%s [%s  %s]%s", programmer, manufacturer, device, demonstration ? LoadResString(5314) : "");
}

std::string InformationText(const std::string& programmer, const std::string& hardware, const std::string& monitor,
                            const std::string& driver, const std::string& device, const std::string& manufacturer)
{
    // The name goes in with its per-cent signs doubled: it is part of the format from here on.
    const std::string name = EscapePercent(programmer);
    std::string format = LoadResString(5183);
    for (size_t at = format.find("%P"); at != std::string::npos; at = format.find("%P", at + name.size()))
        format.replace(at, 2, name);
    // The shell's line names the system it runs on.
    std::string text =
        Format(format, "Undefined", SystemName(), "3.00.54", hardware, monitor, driver, device, manufacturer);
    if (text.size() > 511)
        text.resize(511);
    return text;
}

ApWindowZENTA::ApWindowZENTA()
{
    if (IsWindowsNT()) {
        SystemMessageBox("This programmer software will not work under this operating system", "ZENTA Error",
                         MB_OK | MB_ICONSTOP);
        ExitProgram(-1);
    }
    // The edition's commands are enabled by its own table before the shell's.
    RegisterEnablerTable(&ApWindowZENTA::EditionEnabler);
    if (g_hooks.createChip)
        g_hooks.createChip();
    ::Frame().mainMenuId = MENU_ZENTA;
    LoadMainMenu();
    menuBar()->installEventFilter(new MenuBarGuard(this));
    // The chip keeps "VELTA.OPS" when it is there; one stream only, or the last writer would win.
    if (!g_hooks.deviceOptions) {
        deviceOptions_ = std::make_unique<INIStream>(ProgramDir() + "VELTA.OPS");
        g_deviceOptions = deviceOptions_.get();
    }
    Neighbour::WatchAddUsesFrame = 1;
    StartupValues& s = Startup();
    if (s.flagI && !s.autoProgram)
        s.flagI = false;
    if (s.autoProgram)
        s.skipPortDialog = true;
}

ApWindowZENTA::~ApWindowZENTA()
{
    UnregisterEnablerTable(&ApWindowZENTA::EditionEnabler);
    // Written back when the stream goes.
    g_deviceOptions = nullptr;
    deviceOptions_.reset();
}

void ApWindowZENTA::SetupWindow()
{
    ApWindow::SetupWindow();
    SetTitleText(ZentaCaption(Text(g_hooks.programmerName), Text(g_hooks.deviceManufacturer),
                              Text(g_hooks.deviceName), g_hooks.demonstration && g_hooks.demonstration()));
}

std::string ApWindowZENTA::StatusLineText()
{
    if (g_hooks.driverRunning && g_hooks.driverRunning())
        return lastStatus_;
    std::string text = Format(LoadResString(6340), Text(g_hooks.deviceManufacturer), Text(g_hooks.deviceName),
                              Text(g_hooks.driverVersion), Text(g_hooks.hardwareVersion), Text(g_hooks.monitorVersion));
    const uint32_t note = g_hooks.noteTextId ? g_hooks.noteTextId() : 0;
    if (note && g_hooks.resDllText)
        text += Format(PickLangText(",  Note: %s"), g_hooks.resDllText(note));
    lastStatus_ = text;
    return text;
}

void ApWindowZENTA::CmInformation()
{
    const std::string text =
        InformationText(Text(g_hooks.programmerName), Text(g_hooks.hardwareVersion), Text(g_hooks.monitorVersion),
                        Text(g_hooks.driverVersion), Text(g_hooks.deviceName), Text(g_hooks.deviceManufacturer));
    DoMessage("iths", "Information", 109u, "%s", text);
}

void ApWindowZENTA::CmHelpOnWindow()
{
    uint32_t context = 0;
    if (KindedWindow* active = GetActivePWindow()) {
        context = active->WindowKind();
        if (auto* pane = dynamic_cast<PWindow*>(active); pane && pane->Frame32() && pane->Frame32()->panes.count)
            context = pane->Frame32()->panes[0]->Id;
    }
    CallWinHelp(context, HELP_CONTEXT);
}

bool ApWindowZENTA::LoadFileReported()
{
    if (g_hooks.loadFile)
        return g_hooks.loadFile();
    // A load that cannot tell its result is taken as failed: nothing is programmed on a guess.
    Neighbour::BufferLoadFile();
    return false;
}

void ApWindowZENTA::LoadFile()
{
    LoadFileReported();
}

void ApWindowZENTA::CmLoad()
{
    Neighbour::BufferCmLoad();
}

void ApWindowZENTA::CmReload()
{
    Neighbour::BufferCmReload();
}

void ApWindowZENTA::LoadDesktop()
{
    if (g_hooks.loadDesktop)
        g_hooks.loadDesktop();
    if (!FindWindowByKind(kChipInfoKind, false))
        OpenWindowByKind(kChipInfoKind, true);
}

bool ApWindowZENTA::EditionCommand(uint32_t id)
{
    if (IsProgrammerCommand(id)) {
        bool enabled = true;
        if (EditionEnabler(id, enabled) && !enabled)
            return true;
        if (g_hooks.programmerCommand)
            return g_hooks.programmerCommand(id);
        Neighbour::ReportNotAvailable("Device programming");
        return true;
    }
    switch (id) {
    case CM_INFORMATION:
        CmInformation();
        return true;
    case CM_HELPONWINDOW:
        CmHelpOnWindow();
        return true;
    case CM_BUFFERDUMP:
        Neighbour::CreateDumpWindow();
        return true;
    case CM_CHIPINFO:
        OpenWindowByKind(kChipInfoKind, true);
        return true;
    case CM_CONSOLE:
        OpenConsoleWindow();
        return true;
    case CM_SCRIPTSOURCE:
        Neighbour::OpenEProcWindow();
        return true;
    case CM_SCRIPTFILES:
        Neighbour::OpenScriptFiles();
        return true;
    case CM_WATCHES:
        Neighbour::CreateWatchWindow();
        return true;
    case CM_EDITORNEW:
        Neighbour::NewEditorFile();
        return true;
    case CM_EDITOROPEN:
    case CM_EDITOROPTIONS:
        Neighbour::EditorCommand(id);
        return true;
    default:
        return false;
    }
}

bool ApWindowZENTA::EditionEnabler(uint32_t id, bool& enabled)
{
    // Save is carried out elsewhere, but the programmer decides when it is enabled.
    if (id != CM_SAVE && !IsProgrammerCommand(id))
        return false;
    bool on = true;
    if (g_hooks.programmerEnabler)
        g_hooks.programmerEnabler(id, on);
    enabled = DisabledCommands().Enable(id, on);
    return true;
}

bool ApWindowZENTA::FirstPaintDone() const
{
    return !g_firstPaintPending;
}

bool ApWindowZENTA::event(QEvent* e)
{
    const bool result = NonDebuggerApWindow::event(e);
    // The work runs after the paint, never inside it; START.CMD waits for it (IdleAction).
    if (e->type() == QEvent::Paint && g_firstPaintPending)
        QMetaObject::invokeMethod(this, [this] { FirstPaintWork(); }, Qt::QueuedConnection);
    return result;
}

bool ApWindowZENTA::IdleAction(long idleCount)
{
    // A frame that is visible has been painted or is about to be: the first-paint work comes
    // before the START script of the first visible idle pass.
    if (g_firstPaintPending && isVisible() && !CloseBegun())
        FirstPaintWork();
    return NonDebuggerApWindow::IdleAction(idleCount);
}

void ApWindowZENTA::FirstPaintWork()
{
    // A close that began first (a closing signal at a start-up box) starts nothing new.
    if (!g_firstPaintPending || CloseBegun())
        return;
    g_firstPaintPending = false;
    const StartupValues& s = Startup();
    if (s.loadFile.empty()) {
        if (g_hooks.reloadFileOption && g_hooks.reloadFileOption())
            CmReload();
        return;
    }
    if (s.loadFormat == LoadFormatUnknown) {
        DoMessage("m", 5333u);
        return;
    }
    std::strncpy(Neighbour::LastProgram, s.loadFile.c_str(), Neighbour::LastProgramSize - 1);
    Neighbour::LastProgram[Neighbour::LastProgramSize - 1] = '\0';
    LoadFormat = s.loadFormat;
    LoadAddrSpace = 0;
    // The /F tag's address is where a binary image starts; the operator's LoadOffset stays.
    Neighbour::BinaryLoadAddress = s.loadAddress;
    const bool loaded = LoadFileReported();
    if (!s.autoProgram)
        return;
    if (!loaded) {
        // Never program a device from a file that did not load.
        DoMessage("m", 6742u,
                  s.loadFile);
        return;
    }
    // The load's own boxes may have seen a close begin.
    if (CloseBegun())
        return;
    update();
    repaint();
    if (g_hooks.autoProgramming && g_hooks.autoProgramming())
        CmExit();
}
