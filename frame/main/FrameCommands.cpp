// The frame's own commands and the outside programs that some of them start.
#include "frame/main/FrameCommands.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/dialog/PromptBox.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/main/CommandRouter.h"
#include "frame/options/DisplayOptions.h"
#include "frame/options/DlgColors.h"
#include "frame/options/HelpControl.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/UserPrograms.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowArrangement.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"
#include "platform/help/HelpService.h"
#include "platform/process/ChildProcess.h"

#include <QCoreApplication>
#include <QPoint>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

const char* const kWebPage = "ZENTA.HTM";
// Both address tables are indexed by AddressLanguage, so their order must match its results.
const char* const kWebAddress[2] = {"www.zenta.example", "www.zenta.example/ru"};
const char* const kMailAddress[2] = {"support@zenta.example", "support-ru@zenta.example"};

constexpr uint32_t kMsgCannotOpen = 6951;
// The opener is watched this long: one that waits for the program it started has not failed.
constexpr int kOpenerPollMs = 50;
constexpr auto kOpenerWatch = std::chrono::seconds(20);

// When set, Open calls this instead of starting a process, and a false result is reported as a
// failed start.
OpenerHook g_opener;

std::string PercentEncode(std::string_view text)
{
    // Works byte by byte, so a space becomes %20 and the UTF-8 bytes C3 A9 become %C3%A9. The
    // unsigned type keeps bytes above 127 from turning negative and printing as more than two hex
    // digits.
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += Format("%%%02X", static_cast<unsigned>(c));
    }
    return out;
}

void ReportNotOpened(const std::string& target)
{
    DoMessage("m", kMsgCannotOpen, target);
}

// Starts the desktop's opener; false when it cannot be started. Its end is watched while the
// program goes on: an opener that found no program to open the target ends with a failure.
bool StartOpener(const std::vector<std::string>& argv, const std::string& target)
{
    // The timer's lambda holds a share of the child, so the process object outlives this function
    // and is released when the timer is deleted.
    auto child = std::make_shared<ChildProcess>();
    if (child->Start(argv[0], {argv.begin() + 1, argv.end()}, {}, {}, false) != ChildProcess::Failure::None)
        return false;
    // The application object owns the timer, which bounds its life if the program quits during the
    // watch. The ticks need a running event loop.
    auto* watch = new QTimer(QCoreApplication::instance());
    watch->setObjectName(QStringLiteral("openerWatch"));
    const auto started = std::chrono::steady_clock::now();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, child, target, started] {
        const ChildProcess::State state = child->Wait(0);
        // Wait(0) only polls, so the interface is not held up. The steady clock keeps the limit
        // right when the system time is changed.
        if (state == ChildProcess::State::Running && std::chrono::steady_clock::now() - started < kOpenerWatch)
            return;
        // Reached once the child is no longer running or the 20 seconds are over. Deletion is
        // deferred because this lambda belongs to the timer and is still executing; stopping first
        // prevents another tick before then.
        watch->stop();
        watch->deleteLater();
        // An opener still running at the limit is dropped without a message. One that exits with
        // code 3 is reported at the next tick, about 50 ms later at most.
        if (state == ChildProcess::State::Ended && child->ExitCode() != 0)
            ReportNotOpened(target);
    });
    watch->start(kOpenerPollMs);
    // True means only that the opener started. A later failure is reported by the timer, so Open
    // must not report it too.
    return true;
}

// Opens the target with the desktop's default program; every failure is reported.
void Open(const std::string& target)
{
    const std::vector<std::string> argv{"xdg-open", target};
    const bool started = g_opener ? g_opener(argv) : StartOpener(argv, target);
    if (!started)
        ReportNotOpened(target);
}

// The addresses follow the language the program shows: 0 English, 1 Russian.
size_t AddressLanguage()
{
    // Reduces any nonzero Language to 1, which keeps the index inside the two-entry tables.
    return Language ? 1 : 0;
}

// Adds the text as a watch in a Watches window, opened when none is visible.
void AddWatchExpression(const char* text)
{
    constexpr uint32_t kWatchesKind = 2;
    if (!text || !*text)
        return;
    const WindowKindDescr* watches = GetWindowKindDescr(kWatchesKind);
    // Without a registered kind that can create its window there is nowhere to show the watch, so
    // a message replaces it.
    if (!watches || !watches->create) {
        DoMessage("m", 5041u);
        return;
    }
    bool shown = false;
    // A hidden Watches pane does not count as shown, so create is called for it as well.
    for (PWindow* pane : ListedPanes())
        shown = shown || (pane->WindowKind() == kWatchesKind && pane->isVisible());
    if (!shown)
        watches->create();
    Neighbour::AddWatchText(text, 1);
}

// Command 20580: a register chosen or typed in the register prompt becomes a watch.
void AddRegisterWatch()
{
    constexpr uint16_t kTitle = 5227, kPrompt = 5228, kHistory = 14337;
    constexpr uint32_t kTemplate = 20579;
    char name[kPromptBufferSize] = "";
    // The text becomes a watch only when the prompt returns nonzero; an empty name is then dropped
    // by AddWatchExpression.
    if (PromptChoiceById(name, kTitle, kPrompt, kTemplate, kHistory, Neighbour::RegisterNames()))
        AddWatchExpression(name);
}

} // namespace

// Passing an empty hook brings back the start of xdg-open.
void SetOpener(OpenerHook opener) { g_opener = std::move(opener); }

std::string WebAddress() { return kWebAddress[AddressLanguage()]; }
std::string MailAddress() { return kMailAddress[AddressLanguage()]; }

// Returns true when the id belongs to this function, even if nothing could be done for it, and
// false only for an id that no step claims. Session and window arrangement commands get the first
// chance, then editor commands, user programs and the switch, so an id claimed earlier never
// reaches a later step.
bool MainWindowCommand(ApWindow& frame, uint32_t id)
{
    if (SessionCommand(frame, id) || WindowArrangementCommand(frame, id))
        return true;
    // Null when no window is active or the active one is not a PWindow, so each use below checks
    // it.
    PWindow* pane = dynamic_cast<PWindow*>(GetActivePWindow());
    if (IsEditorCommand(id)) {
        // Without a pane the editor command is still consumed and has no effect.
        if (pane)
            pane->Find(id);
        return true;
    }
    if (id >= FirstUserProgramCommand && id <= LastUserProgramCommand) {
        RunUserProgramCommand(id);
        return true;
    }
    switch (id) {
    case CM_CONTENTS: CallWinHelp(0, HELP_CONTENTS); return true;
    case CM_SEARCHHELP: CallWinHelp(0, HELP_PARTIALKEY); return true;
    case CM_USERMENUHELP: CallWinHelp(CM_USERMENUHELP, HELP_CONTEXT); return true;
    case CM_HELPCONTROL: CmHelpControl(&frame); return true;
    case CM_WINDOWHELP:
        // Asks for the active window again instead of using pane, so a window that is not a
        // PWindow also gets help by its kind.
        if (KindedWindow* w = GetActivePWindow())
            CallWinHelp(w->WindowKind(), HELP_CONTEXT);
        else
            CallWinHelp(0, HELP_CONTENTS);
        return true;
    case CM_RUSSIAN:
        // The message call comes before the switch, so it runs with the old Language value;
        // WebAddress and MailAddress follow the new one from their next call.
        DoMessage("imh", 5226u, 5226u, CurrentProgramName());
        Language = Language ? 0 : 1;
        return true;
    case CM_WEBSITE: Open(ProgramDir() + kWebPage); return true;
    // The program name is encoded so that a space or an ampersand in it cannot break up the
    // subject in the mailto target.
    case CM_EMAIL: Open(Format("mailto:%s?subject=%s", MailAddress(), PercentEncode(CurrentProgramName()))); return true;
    case CM_ADDWATCH:
        // The pane takes its own watch command; otherwise the frame handles it for whatever is
        // active.
        if (pane)
            pane->AddWatch();
        else
            frame.AddWatchForActive();
        return true;
    case CM_SFRWATCH: AddRegisterWatch(); return true;
    case CM_CALCULATOR: Neighbour::RunCalculator(); return true;
    case CM_REDRAWALL: frame.RefreshWindows(true); return true;
    case CM_DISPLAYOPTIONS: CmDisplayOptions(&frame); return true;
    case CM_COLORS: RunDlgColors(&frame); return true;
    case CM_LOCALMENU:
        if (pane)
            pane->OpenLocalMenu(QPoint(0, 0));
        return true;
    default: return false;
    }
}

void ResetFrameCommandsForTests()
{
    // An empty hook makes the next Open start a real process again, so a test that needs a
    // substitute must set it after this call.
    g_opener = nullptr;
}
