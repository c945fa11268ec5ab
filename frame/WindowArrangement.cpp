// The window-arrangement commands and where a moved window stops.
#include "frame/WindowArrangement.h"

#include "frame/ApWindow.h"
#include "frame/CommandIds.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// Carries out the window commands of the MDI client: cascade, tile, arrange icons, close all and
// the four moves. WindowArrangementCommand picks out its ids and calls Qt or a helper here. For a
// move, MoveActive collects the rectangles of the other visible windows and MoveTarget computes
// the new corner from them without touching a window.
WinRect ToWinRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the edges are built from width and height. A window
    // at 0 that is 100 wide gets right = 100, equal to the left of a neighbour placed directly
    // beside it.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void MoveActive(QMdiArea* client, MoveDirection direction)
{
    QMdiSubWindow* active = client->activeSubWindow();
    if (!active)
        return;
    std::vector<WinRect> others;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w != active && w->isVisible())
            others.push_back(ToWinRect(w->geometry()));
    const QRect area = client->viewport()->rect();
    const WinPoint to = MoveTarget(direction, ToWinRect(active->geometry()), others, ToWinRect(area));
    active->move(to.x, to.y);
}

// "Tile horizontally": the windows one above the other, each as wide as the client.
void TileHorizontally(QMdiArea* client)
{
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            shown.push_back(w);
    if (shown.empty())
        return;
    const QRect area = client->viewport()->rect();
    // The division drops the remainder: three windows in a height of 500 get 166 each and leave 2
    // pixels at the bottom. The lower bound of 1 keeps the height positive when there are more
    // windows than pixels.
    const int h = std::max(area.height() / static_cast<int>(shown.size()), 1);
    int y = 0;
    for (QMdiSubWindow* w : shown) {
        w->showNormal();
        w->setGeometry(0, y, area.width(), h);
        y += h;
    }
}

// Minimised windows in a row along the client's bottom edge.
void ArrangeIcons(QMdiArea* client)
{
    const QRect area = client->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w->isMinimized()) {
            w->move(x, area.height() - w->height());
            x += w->width();
        }
}

} // namespace

// Slides a along one axis to the nearest window in its path, or to the client edge if none is
// there; the other coordinate stays. Moving right with a from 10 to 110, a client edge at 800 and
// an overlapping window at 300 gives limit 300 and x = 300 - 100 = 200.
WinPoint MoveTarget(MoveDirection direction, const WinRect& a, const std::vector<WinRect>& others, const WinRect& client)
{
    // Edges that touch count as overlap.
    auto overlapsH = [&a](const WinRect& r) { return r.left <= a.right && r.right >= a.left; };
    auto overlapsV = [&a](const WinRect& r) { return r.top <= a.bottom && r.bottom >= a.top; };
    WinPoint to{a.left, a.top};
    switch (direction) {
    // The comparison is strict, so a window that a already touches does not hold it. After
    // stopping at a window, the same command moves on past it to the next one or to the edge; the
    // other directions work alike.
    case MoveDirection::Down: {
        int32_t limit = client.bottom;
        for (const WinRect& r : others)
            if (r.top > a.bottom && overlapsH(r))
                limit = std::min(limit, r.top);
        to.y = limit - (a.bottom - a.top);
        break;
    }
    case MoveDirection::Up: {
        // Starting from 0 also brings back a window whose top lies above the client.
        int32_t limit = 0;
        for (const WinRect& r : others)
            if (r.bottom < a.top && overlapsH(r))
                limit = std::max(limit, r.bottom);
        to.y = limit;
        break;
    }
    case MoveDirection::Left: {
        int32_t limit = 0;
        for (const WinRect& r : others)
            if (r.right < a.left && overlapsV(r))
                limit = std::max(limit, r.right);
        to.x = limit;
        break;
    }
    case MoveDirection::Right: {
        int32_t limit = client.right;
        for (const WinRect& r : others)
            if (r.left > a.right && overlapsV(r))
                limit = std::min(limit, r.left);
        to.x = limit - (a.right - a.left);
        break;
    }
    }
    return to;
}

bool WindowArrangementCommand(ApWindow& frame, uint32_t id)
{
    switch (id) {
    case CM_CASCADE:
    case CM_TILE:
    case CM_TILEHORZ:
    case CM_ARRANGEICONS:
    case CM_CLOSEALL:
    case CM_MOVEDOWN:
    case CM_MOVEUP:
    case CM_MOVELEFT:
    case CM_MOVERIGHT:
        break;
    default:
        return false;
    }
    QMdiArea* client = frame.Client();
    // Without a client there is nothing to arrange, yet the id still counts as handled; only
    // foreign ids return false.
    if (!client)
        return true;
    switch (id) {
    case CM_CASCADE: client->cascadeSubWindows(); break;
    case CM_TILE: client->tileSubWindows(); break;
    case CM_TILEHORZ: TileHorizontally(client); break;
    case CM_ARRANGEICONS: ArrangeIcons(client); break;
    case CM_CLOSEALL: client->closeAllSubWindows(); break;
    case CM_MOVEDOWN: MoveActive(client, MoveDirection::Down); break;
    case CM_MOVEUP: MoveActive(client, MoveDirection::Up); break;
    case CM_MOVELEFT: MoveActive(client, MoveDirection::Left); break;
    case CM_MOVERIGHT: MoveActive(client, MoveDirection::Right); break;
    default: break;
    }
    return true;
}
