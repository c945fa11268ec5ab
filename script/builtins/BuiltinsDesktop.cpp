// The scripts' built-ins that find, place, size and close windows, clear and colour script
// windows, and ask the operator through a message box or a list.
#include "script/builtins/WindowFamilies.h"

#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/ApWindow.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/SimpleList.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/ShellVariables.h"
#include "script/windows/StreamWindow.h"
#include "script/windows/UserWindow.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

PWindow* WindowArg()
{
    return ::CheckWindowHandle(ArgWord(0));
}

int16_t Int(unsigned index)
{
    return static_cast<int16_t>(ArgWord(index));
}

uint32_t OpenWindow(StackFrame&)
{
    const uint32_t kind = static_cast<uint16_t>(ArgWord(0));
    const WindowKindDescr* descr = GetWindowKindDescr(kind);
    if (!descr || !descr->create) {
        ::RaiseBuiltinError(5266, kind);
        return 0;
    }
    descr->create();
    const auto panes = ListedPanes();
    return panes.empty() ? 0 : WindowHandleOf(panes.back());
}

uint32_t FindWindow(StackFrame&)
{
    auto* pane = dynamic_cast<PWindow*>(FindWindowByKind(static_cast<uint16_t>(ArgWord(0)), false));
    return pane ? WindowHandleOf(pane) : 0;
}

uint32_t CloseWindow(StackFrame&)
{
    // Carried out once the running step has returned; meanwhile the window is not handed out.
    PWindow* pane = WindowArg();
    if (BaseWindow32* frame = pane ? pane->Frame32() : nullptr)
        frame->PostClose();
    return 0;
}

uint32_t ActivateWindow(StackFrame&)
{
    if (PWindow* pane = WindowArg())
        pane->BringFrameToTop();
    return 0;
}

uint32_t MoveWindow(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (QMdiSubWindow* frame = pane ? pane->Frame32() : nullptr)
        frame->move(Int(1), Int(2));
    return 0;
}

// Window systems keep a window within what the screens can show; so does this, and the picture
// behind a pane (a user window's is of its client size) stays bounded whatever a script asks.
QSize ScreenBound(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

uint32_t SetWindowSize(StackFrame&)
{
    PWindow* pane = WindowArg();
    QMdiSubWindow* frame = pane ? pane->Frame32() : nullptr;
    if (!frame)
        return 0;
    // The frame grows by what lies between its edges and the pane's client area.
    const QSize client = pane->viewport()->size();
    const QSize wanted(frame->width() + Int(1) - client.width(), frame->height() + Int(2) - client.height());
    frame->resize(wanted.boundedTo(ScreenBound(*frame)));
    pane->UpdateFontMetrics();
    return 0;
}

uint32_t SetWindowSizeT(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (!pane)
        return 0;
    const QSize bound = ScreenBound(*pane);
    const uint32_t columns = std::min<uint32_t>(static_cast<uint16_t>(ArgWord(1)),
                                                static_cast<uint32_t>(bound.width()) / std::max(pane->grid.charWidth, 1u));
    const uint32_t rows = std::min<uint32_t>(static_cast<uint16_t>(ArgWord(2)),
                                             static_cast<uint32_t>(bound.height()) / std::max(pane->grid.charHeight, 1u));
    pane->SetSizeInChars(columns, rows);
    if (QMdiSubWindow* frame = pane->Frame32())
        frame->resize(frame->size().boundedTo(ScreenBound(*frame)));
    return 0;
}

uint32_t GetWindowWidth(StackFrame&)
{
    PWindow* pane = WindowArg();
    return pane ? static_cast<uint32_t>(pane->viewport()->width()) : 0;
}

uint32_t GetWindowHeight(StackFrame&)
{
    PWindow* pane = WindowArg();
    return pane ? static_cast<uint32_t>(pane->viewport()->height()) : 0;
}

uint32_t SetToolbar(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (pane && (pane->Toolbar != ToolbarNone) != (ArgWord(1) == 1))
        pane->ToggleToolbar();
    return 0;
}

uint32_t SetCaption(StackFrame&)
{
    PWindow* pane = WindowArg();
    BaseWindow32* frame = pane ? pane->Frame32() : nullptr;
    if (frame && frame->TitleBarShown() != (ArgWord(1) == 1))
        pane->CmTitle();
    return 0;
}

uint32_t SetWindowFont(StackFrame& frame)
{
    PWindow* pane = WindowArg();
    if (!pane || !::CheckStringArg(1, frame))
        return 0;
    FontSpec font;
    font.face = std::string(StringArg(1, frame));
    // The script's height is in pixels (negative: the character height without leading).
    font.pointSize = std::max(1, (std::abs(static_cast<int>(Int(2))) * 3 + 2) / 4);
    pane->ApplyFont(font);
    pane->SetFont();
    return 0;
}

uint32_t WindowHotkey(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (!pane)
        return 0;
    pane->setFocus(Qt::OtherFocusReason);
    // The control character of a letter, as the pane's accelerators see it: Ctrl and the letter.
    const uint32_t letter = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(ArgWord(1))));
    pane->PreProcessMsg(letter, Qt::ControlModifier);
    return 0;
}

uint32_t Inspect(StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return 0;
    DbgInspect(MainWindow(), std::string(StringArg(0, frame)).c_str());
    const auto panes = ListedPanes();
    return panes.empty() ? 0 : WindowHandleOf(panes.back());
}

uint32_t OpenEditorWindow(StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return 0;
    auto* editor = dynamic_cast<PWindow*>(OpenFileInEditor(std::string(StringArg(0, frame)), 0));
    return editor ? WindowHandleOf(editor) : 0;
}

uint32_t UpdateWindow(StackFrame&)
{
    if (PWindow* pane = WindowArg())
        pane->Redraw();
    return 0;
}

uint32_t ClearWindow(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (!pane)
        return 0;
    if (auto* stream = dynamic_cast<StreamWindow*>(pane))
        stream->Clear();
    else if (auto* user = dynamic_cast<UserWindow*>(pane))
        user->Clear();
    else
        ::RaiseBuiltinError(5268);
    return 0;
}

uint32_t SetTextColor(StackFrame&)
{
    PWindow* pane = WindowArg();
    if (!pane)
        return 0;
    if (auto* stream = dynamic_cast<StreamWindow*>(pane))
        stream->SetTextColor(ArgWord(1));
    else if (auto* user = dynamic_cast<UserWindow*>(pane))
        user->SetTextColor(ArgWord(1));
    else
        ::RaiseBuiltinError(5268);
    return 0;
}

uint32_t MessageBoxBuiltin(StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return 0;
    // The text is shown as it stands: a '|' in it is part of the message.
    const std::string text = FormatScriptArgs(0, frame);
    return KindMessageForced(text.c_str(), 0, "Message", 104) == 1 ? 1 : 0;
}

uint32_t ExecMenu(StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return 0;
    CFSymbol* items = ArgArray(1, frame);
    const uint8_t* data = items ? items->Data() : nullptr;
    const uint32_t size = items ? ArrayBytes(*items) : 0;
    std::vector<std::string> texts;
    for (uint32_t at = 0; data && at < size;) {
        const void* zero = std::memchr(data + at, 0, size - at);
        const uint32_t end = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - data) : size;
        texts.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
        // The list ends at the array's last element or at an empty text after this one.
        if (end + 1 >= size || data[end + 1] == 0)
            break;
        at = end + 1;
    }
    if (texts.empty())
        return static_cast<uint32_t>(-1);
    uint16_t selected = static_cast<uint16_t>(ArgWord(2));
    if (selected >= texts.size())
        selected = 0;
    const std::string caption(StringArg(0, frame));
    const int chosen = ChooseFromList(caption.c_str(), selected, texts, 0);
    char* shown = ShellValues().selectedString;
    const std::string pick = chosen >= 0 ? texts[static_cast<size_t>(chosen)].substr(0, 127) : std::string();
    std::memcpy(shown, pick.c_str(), pick.size() + 1);
    return static_cast<uint32_t>(chosen);
}

// ---- Desktop and options files ---------------------------------------------------------------

enum : uint16_t { kMsgOperationRunning = 6890 };

// Stores the script's file name as the current name of that kind. A name longer than the
// frame's name buffers is refused with the frame's own message ("File name too long"): nothing
// is loaded or saved, and the current name stays.
bool TakeConfigName(std::string& current, StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return false;
    if (!SetConfigName(current, std::string(StringArg(0, frame))))
        return false;
    return MainWindow() != nullptr;
}

uint32_t LoadDesktop(StackFrame& frame)
{
    if (TakeConfigName(ConfigNames().desktop, frame)) {
        LoadDesktopFile(*MainWindow(), true);
        MainWindow()->show();
    }
    return 0;
}

uint32_t LoadOptions(StackFrame& frame)
{
    // The options select the device and rebuild the buffers that a running driver operation
    // still uses: refused then, as the menu's options load is.
    if (ConfigLoadRefused()) {
        DoMessage("m", unsigned(kMsgOperationRunning), "LoadOptions");
        return 0;
    }
    if (TakeConfigName(ConfigNames().options, frame)) {
        LoadOptionsFile(*MainWindow(), true);
        MainWindow()->show();
    }
    return 0;
}

// Saves under the script's name. A save that fails keeps the earlier name: the files that the
// exit writes must not go where nothing could be written.
void SaveUnderName(std::string& current, bool (*save)(ApWindow&), StackFrame& frame)
{
    const std::string earlier = current;
    if (TakeConfigName(current, frame) && !save(*MainWindow()))
        current = earlier;
}

uint32_t SaveDesktop(StackFrame& frame)
{
    SaveUnderName(ConfigNames().desktop, &SaveDesktopFile, frame);
    return 0;
}

uint32_t SaveOptions(StackFrame& frame)
{
    SaveUnderName(ConfigNames().options, &SaveOptionsFile, frame);
    return 0;
}

// ---- Watches and symbols ----------------------------------------------------------------------

uint32_t AddWatch(StackFrame& frame)
{
    if (::CheckStringArg(0, frame))
        Neighbour::AddWatchText(std::string(StringArg(0, frame)).c_str(), static_cast<uint16_t>(ArgWord(1)));
    return 0;
}

uint32_t FindSymbol(StackFrame& frame)
{
    if (!::CheckStringArg(0, frame))
        return 0;
    return Neighbour::LookupSymbol(0, std::string(StringArg(0, frame)).c_str()) ? 1 : 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_LoadDesktop", &LoadDesktop},       {"Bi_LoadOptions", &LoadOptions},
    {"Bi_SaveDesktop", &SaveDesktop},       {"Bi_SaveOptions", &SaveOptions},
    {"Bi_AddWatch", &AddWatch},             {"Bi_FindSymbol", &FindSymbol},
    {"Bi_OpenWindow", &OpenWindow},         {"Bi_FindWindow", &FindWindow},
    {"Bi_CloseWindow", &CloseWindow},       {"Bi_ActivateWindow", &ActivateWindow},
    {"Bi_MoveWindow", &MoveWindow},         {"Bi_SetWindowSize", &SetWindowSize},
    {"Bi_SetWindowSizeT", &SetWindowSizeT}, {"Bi_GetWindowWidth", &GetWindowWidth},
    {"Bi_GetWindowHeight", &GetWindowHeight}, {"Bi_SetToolbar", &SetToolbar},
    {"Bi_SetCaption", &SetCaption},         {"Bi_UpdateWindow", &UpdateWindow},
    {"Bi_ClearWindow", &ClearWindow},       {"Bi_SetTextColor", &SetTextColor},
    {"Bi_MessageBox", &MessageBoxBuiltin},  {"Bi_ExecMenu", &ExecMenu},
    {"Bi_SetWindowFont", &SetWindowFont},   {"Bi_WindowHotkey", &WindowHotkey},
    {"Bi_Inspect", &Inspect},               {"Bi_OpenEditorWindow", &OpenEditorWindow},
};

} // namespace

std::span<const NamedHandler> DesktopHandlers()
{
    return kHandlers;
}
