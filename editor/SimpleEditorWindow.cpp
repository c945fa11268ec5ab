// The editor window of window kind 27 and the main window's operations that create and open it.
#include "editor/SimpleEditorWindow.h"

#include "common/LangText.h"
#include "editor/DlgEditorOptions.h"
#include "editor/DlgFileOpenList.h"
#include "editor/EditorColors.h"
#include "editor/EditorOptions.h"
#include "editor/EditorRightPane.h"
#include "editor/FileHistory.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/window/WindowList.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/messages/DoMessage.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/main/Toolbar.h"
#include "frame/window/WindowKinds.h"
#include "frame/dialog/PromptBox.h"
#include "platform/ExitRoutines.h"
#include "platform/Presenter.h"

#include <QMdiArea>

#include <cstring>

namespace {

// Creates editor windows, opens files in them and connects the editor to the main window. Window
// creation is a callback without a result, so CreateSimpleEditorWindow hands its window back
// through g_last and learns through g_hidden whether to show it. OpenFileInEditor and
// NewEditorFileWindow therefore set both before the call and read g_last after it. The kind must
// be registered first, because creation looks up its description and does nothing without one.
SimpleEditorWindow* g_last = nullptr;
// Holds for one creation only. It must be false again afterwards, or a window created next through
// the kind's own callback would stay hidden.
bool g_hidden = false;

// Handed over as a bare pointer without a count, so the row of zeros must stay last.
const GadgetDescr kSimpleEditorToolbar[] = {
    {21089, 0, 21799, "Undo", GadgetCommand},
    {21488, 0, 21449, "Save file", GadgetCommand},
    {21809, 0, 21450, "Save file as...", GadgetCommand},
    {21810, 0, 21462, "Copy to clipboard", GadgetCommand},
    {20943, 0, 21463, "Cut to clipboard", GadgetCommand},
    {20944, 0, 21464, "Paste from clipboard", GadgetCommand},
    {21012, 0, 21457, "Copy block to cursor location", GadgetCommand},
    {21083, 0, 21455, "Turn selection off", GadgetCommand},
    {21110, 0, 21459, "Search for text...", GadgetCommand},
    {21494, 0, 21461, "Repeat search", GadgetCommand},
    {21495, 0, 21460, "Search/Replace...", GadgetCommand},
    {22167, 0, 22167, "Display multi-file search results...", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

} // namespace

void CreateSimpleEditorWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(SimpleEditorKind);
    if (!descr)
        return;
    // The frame joins the MDI area itself.
    auto* frame = new BaseWindow32(descr);
    auto* pane = new SimpleEditorWindow(descr);
    g_last = pane;
    // A newer window may have taken over g_last by the time this one goes, so it is cleared only
    // if it still points here. The captured pointer is compared and not followed.
    QObject::connect(pane, &QObject::destroyed, [pane] {
        if (g_last == pane)
            g_last = nullptr;
    });
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    if (!g_hidden)
        frame->Display(true);
    // The option decides whether a new window has its word pane: beside the text, where the
    // pane's own command puts it.
    if (AutoWatchPane)
        pane->ShowRightPane(true);
}

SimpleEditorWindow* LastSimpleEditorWindow()
{
    return g_last;
}

EditorWindow* OpenFileInEditor(const std::string& fileName, uint32_t flags)
{
    // Bit 2 keeps a new window hidden and a found one where it is; bit 1 makes the first argument
    // of LoadFile false. So flags 3 does both, and flags 0 shows the window and passes true.
    g_hidden = (flags & 2) != 0;
    // A window on the file whose close is pending is closed first: it is handed back only when
    // it refuses, so one window holds the file and no caller gets a window about to go.
    EditorWindow* found = FindEditorWindow(fileName);
    while (found && SettlePendingClose(*found))
        found = FindEditorWindow(fileName);
    if (found) {
        if (!g_hidden)
            if (BaseWindow32* frame = found->Frame32()) {
                // An iconic window comes back to its size.
                if (frame->isMinimized())
                    frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
                if (QMdiArea* area = frame->mdiArea())
                    area->setActiveSubWindow(frame);
                frame->raise();
            }
        g_hidden = false;
        return found;
    }
    // Without this, a failed creation would leave an older window in g_last, and the file would be
    // loaded over that window's text.
    g_last = nullptr;
    CreateSimpleEditorWindow();
    g_hidden = false;
    SimpleEditorWindow* window = g_last;
    if (!window)
        return nullptr;
    window->doc.View().SetCaret(0, 0);
    window->LoadFile((flags & 1) == 0, fileName);
    return window;
}

EditorWindow* NewEditorFileWindow()
{
    g_hidden = false;
    g_last = nullptr;
    CreateSimpleEditorWindow();
    SimpleEditorWindow* window = g_last;
    if (!window)
        return nullptr;
    window->NewFile();
    window->Status("New file.");
    return window;
}

void RegisterEditor()
{
    RegisterEditorOptions();
    LoadFileHistory();
    // After the main window is gone: every window has recorded its position by then.
    RegisterExitRoutine(103, &SaveFileHistory);
}

// Gets a watch window up before asking for the expression: a visible one is activated, otherwise
// one is created. Without such a window there is no prompt.
void AddWatchPrompted()
{
    constexpr uint32_t kWatchesKind = 2;
    const WindowKindDescr* watches = GetWindowKindDescr(kWatchesKind);
    if (!watches || !watches->create) {
        DoMessage("m", 5041u);
        return;
    }
    PWindow* shown = nullptr;
    for (PWindow* pane : ListedPanes())
        if (pane->WindowKind() == kWatchesKind && pane->isVisible())
            shown = pane;
    if (!shown) {
        watches->create();
    } else if (BaseWindow32* frame = shown->Frame32()) {
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        frame->raise();
    }
    // The create callback reports nothing, so the list is searched again. Here a pane of the kind
    // counts whether visible or not.
    bool exists = false;
    for (PWindow* pane : ListedPanes())
        exists = exists || pane->WindowKind() == kWatchesKind;
    if (!exists)
        return;
    char expression[256] = "";
    if (!PromptStringById(expression, 5210, 5211, 5210, ""))
        return;
    // Confirming an empty prompt adds no watch.
    if (expression[0])
        Neighbour::AddWatchText(expression, 1);
}

void RegisterEditorWindowKind()
{
    RegisterWindowKind({.kind = SimpleEditorKind, .title = "Editor", .width = 50, .height = 20,
                        .menuText = "&Editor", .create = &CreateSimpleEditorWindow, .toolbar = kSimpleEditorToolbar,
                        .font = nullptr, .toolbarLocation = 1, .titleBar = 1, .sortOrder = 250, .flags = 0});
    RegisterWordPaneKind();
}

void InstallEditorServices()
{
    Neighbour::EditorServices& hooks = Neighbour::EditorHooks();
    hooks.newEditorFile = [] { NewEditorFileWindow(); };
    hooks.addWatchWithPrompt = [] { AddWatchPrompted(); };
    // The result is an EditorWindow pointer passed as void*, so the receiver must cast it back to
    // exactly that type. A null name becomes an empty one, because a std::string cannot be made
    // from null.
    hooks.openEditorFile = [](const char* fileName, bool noBringToTop) -> void* {
        return OpenFileInEditor(fileName ? fileName : "", noBringToTop ? 2u : 0u);
    };
    hooks.editorCommand = [](uint32_t id) {
        switch (id) {
        case 21448: CmEditorOpen(); return true;
        case 21487: CmEditorOptions(); return true;
        default: return false;
        }
    };
    hooks.editorToolbar = [] { return EditorGadgets(); };
    // Closing the program asks about every editor window's unsaved changes first.
    ApWindowHooks& frame = FrameHooks();
    // The hook that was there is kept by value and asked first; its refusal ends the matter before
    // an editor window is asked. A second call of InstallEditorServices would wrap this hook in
    // itself and ask each window twice.
    frame.childrenCanClose = [previous = frame.childrenCanClose] {
        if (previous && !previous())
            return false;
        for (PWindow* pane : ListedPanes())
            if (pane->IsEditorWindow() && !pane->CanClose())
                return false;
        return true;
    };
    // The cast gives null when the active window is not an editor or there is none, and the answer
    // is then 0. The key hook below relies on the same test and reports the key as not handled.
    hooks.activeInsertMode = []() -> uint8_t {
        auto* editor = dynamic_cast<EditorWindow*>(GetActivePWindow());
        return editor && editor->doc.View().InsertMode() ? 1 : 0;
    };
    hooks.menuCharacter = [](uint32_t key) {
        auto* editor = dynamic_cast<EditorWindow*>(GetActivePWindow());
        return editor && editor->KeyMapDispatch(key);
    };
    frame.registerEditorColorSet = &RegisterEditorColorSet;
}
