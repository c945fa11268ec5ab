// The global lists of panes and frames and the broadcasts over them.
#include "frame/window/WindowList.h"

#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/ControlBars.h"
#include "frame/window/PWindow.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

// Both lists are never destroyed: a program that ends from inside its start-up (a closing signal
// at a start-up box) runs the static destructors while the device options file still writes
// itself back, and its message looks the windows up.
PSContainer<PWindow>& WindowList()
{
    static auto* list = new PSContainer<PWindow>(16, SContainer::Unowned);
    return *list;
}

PSContainer<BaseWindow32>& FrameList()
{
    static auto* list = new PSContainer<BaseWindow32>(32, SContainer::Unowned);
    return *list;
}

std::vector<PWindow*> ListedPanes()
{
    return std::vector<PWindow*>(WindowList().begin(), WindowList().end());
}

std::vector<PWindow*> PanesStayingOpen()
{
    std::vector<PWindow*> panes;
    for (PWindow* pane : WindowList())
        if (!pane->ClosePending())
            panes.push_back(pane);
    return panes;
}

namespace {

// Walks a snapshot: a pane destroyed by an earlier call of the walk is skipped.
template <class F>
void ForEachPane(F f)
{
    std::vector<QPointer<PWindow>> panes;
    for (PWindow* w : WindowList())
        panes.emplace_back(w);
    for (const QPointer<PWindow>& w : panes)
        if (w)
            f(*w);
}

} // namespace

void RefreshListedWindows(bool fullRedraw)
{
    ForEachPane([fullRedraw](PWindow& w) {
        if (w.Id == 10)
            return;
        if (fullRedraw)
            w.Redraw();
        else
            w.Invalidate(false);
    });
}

void UpdateListedWindows(uint16_t reason)
{
    ForEachPane([reason](PWindow& w) {
        if (!w.FrameMinimised())
            w.Update(reason != 0);
    });
}

// Each window's idle work, then its local toolbar's: the buttons follow the pane's own enablers.
void ListedWindowsIdle()
{
    ForEachPane([](PWindow& w) {
        const QPointer<PWindow> alive(&w);
        w.IdleAction(0);
        if (alive)
            if (auto* bar = dynamic_cast<HControlBar*>(w.localToolbar))
                bar->IdleAction(0);
    });
}

bool AnyHoverPopup()
{
    return std::any_of(WindowList().begin(), WindowList().end(),
                       [](PWindow* w) { return w->CurrentHoverPopup() != nullptr; });
}

void SetListedWindowsPaintEnabled(bool enabled)
{
    for (PWindow* w : WindowList())
        w->grid.Set(PanePaintEnabled, enabled);
}

void ListedWindowsColorsChanged()
{
    ForEachPane([](PWindow& w) { w.ColorsChanged(); });
}

void ShowAddressInListedWindows(uint32_t address)
{
    ForEachPane([address](PWindow& w) { w.ShowAddress(address); });
}

void ListedWindowsDeviceChanged()
{
    ForEachPane([](PWindow& w) {
        if (!w.DeviceChanged())
            return;
        if (QMdiSubWindow* sub = w.ChildFrame())
            sub->close();
        else
            w.close();
    });
}

void SendCommandToListedWindows(uint32_t id)
{
    ForEachPane([id](PWindow& w) { w.EvCommand(id, false); });
}

std::vector<KindedWindow*> KindLookupWindows()
{
    std::vector<KindedWindow*> out(WindowList().begin(), WindowList().end());
    for (KindedWindow* k : MdiWindowList())
        if (!dynamic_cast<PWindow*>(k))
            out.push_back(k);
    return out;
}

void InstallWindowListHooks()
{
    SetWindowListProvider(&KindLookupWindows);
    ApWindowHooks& h = FrameHooks();
    h.refreshWindows = &RefreshListedWindows;
    h.updateWindows = &UpdateListedWindows;
    h.windowsIdle = &ListedWindowsIdle;
    h.anyHoverPopup = &AnyHoverPopup;
    h.setWindowsPaintEnabled = &SetListedWindowsPaintEnabled;
    h.showAddressInWindows = &ShowAddressInListedWindows;
    h.editorWindowOpen = [] { return FindWindowByKind(27, true) != nullptr; };
}
