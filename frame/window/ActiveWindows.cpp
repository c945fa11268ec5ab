// The MDI area as the window list, the active pane and the parent of dialogs.
#include "frame/window/ActiveWindows.h"

#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/QtText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The panes inside one child frame: the frame's widget first, then its descendants.
std::vector<KindedWindow*> PanesOf(QMdiSubWindow* sub)
{
    // A null child frame, or one with no widget set, gives an empty list, so callers need no check
    // of their own.
    std::vector<KindedWindow*> panes;
    QWidget* top = sub ? sub->widget() : nullptr;
    if (!top)
        return panes;
    if (auto* k = dynamic_cast<KindedWindow*>(top))
        panes.push_back(k);
    // findChildren searches all levels, so panes nested in splitters are found too; it leaves out
    // the top widget itself, which is why that one is tested separately above and cannot appear
    // twice.
    for (QWidget* child : top->findChildren<QWidget*>())
        if (auto* k = dynamic_cast<KindedWindow*>(child))
            panes.push_back(k);
    return panes;
}

} // namespace

QMdiSubWindow* MdiPane::ChildFrame() const
{
    // The walk starts at the pane's own widget and climbs through its parents, so it works at
    // whatever depth the pane is nested.
    for (QWidget* w = PaneWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

bool MdiPane::FrameMinimised() const
{
    QMdiSubWindow* sub = ChildFrame();
    return sub ? sub->isMinimized() : false;
}

void MdiPane::RestoreFrame()
{
    if (QMdiSubWindow* sub = ChildFrame())
        sub->showNormal();
}

bool MdiPane::ClosePending() const
{
    // The cast yields null both for a pane without a child frame and for a child frame of another
    // class; either way no close is pending.
    auto* frame = dynamic_cast<BaseWindow32*>(ChildFrame());
    return frame && frame->ClosePending();
}

void MdiPane::BringFrameToTop()
{
    QMdiSubWindow* sub = ChildFrame();
    if (!sub)
        return;
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

std::vector<KindedWindow*> MdiWindowList()
{
    std::vector<KindedWindow*> list;
    QMdiArea* client = Frame().client;
    if (!client)
        return list;
    // Creation order stays the same when the user activates or restacks frames, so positions in
    // the list do not shift with focus.
    for (QMdiSubWindow* sub : client->subWindowList(QMdiArea::CreationOrder))
        for (KindedWindow* k : PanesOf(sub))
            list.push_back(k);
    return list;
}

KindedWindow* GetActivePWindow()
{
    QMdiArea* client = Frame().client;
    QMdiSubWindow* sub = client ? client->activeSubWindow() : nullptr;
    if (!sub)
        return nullptr;
    // The focus may sit on a widget inside a pane, so the search climbs from it to the nearest
    // enclosing pane and stops at the child frame.
    for (QWidget* w = sub->focusWidget(); w && w != sub; w = w->parentWidget())
        if (auto* k = dynamic_cast<KindedWindow*>(w))
            return k;
    std::vector<KindedWindow*> panes = PanesOf(sub);
    return panes.empty() ? nullptr : panes.front();
}

QWidget* GetDialogParent()
{
    QWidget* main = MainWindow();
    if (!main)
        return nullptr;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return main;
}

FontSpec SystemFixedFontSpec()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FontSpec fontSpec;
    fontSpec.face = FromQ(font.family());
    // QFont reports a point size of -1 when the font is specified in pixels; 10 then stands in.
    fontSpec.pointSize = font.pointSize() > 0 ? font.pointSize() : 10;
    fontSpec.weight = font.bold() ? 700 : 400;
    fontSpec.italic = font.italic();
    fontSpec.fixedPitch = true;
    return fontSpec;
}

void FinishWindowKinds()
{
    SortWindowKinds();
    AssignWindowKindFonts(SystemFixedFontSpec());
}
