// BaseWindow32: the MDI child frame, its splitter of panes, title bar, placement and display.
#include "frame/window/BaseWindow32.h"

#include "common/LangText.h"
#include "frame/main/ApWindow.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/PWindow.h"
#include "frame/window/Placement.h"
#include "frame/window/QtText.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/DialogServices.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QMetaObject>
#include <QIcon>
#include <QPixmap>
#include <QMdiArea>
#include <QPointer>
#include <QSplitter>

bool DesktopLoading = false;

OlderFormReaders& OlderReaders()
{
    static OlderFormReaders readers;
    return readers;
}

BaseWindow32::BaseWindow32(const WindowKindDescr* descr, QWidget* parent)
    : QMdiSubWindow(parent), kind(descr ? descr->kind : 0), descr(descr)
{
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    setWidget(splitter_);
    setAttribute(Qt::WA_DeleteOnClose);
    // A kind without an icon of its own shows the program's, never the toolkit's.
    if (HasBitmapResource(kind + 200))
        setWindowIcon(SharedIcon(LoadBitmapResource(kind + 200)));
    else
        setWindowIcon(SharedIcon(ProgramIcon()));
    hide(); // created hidden; Display shows it
    if (!parent && ::Frame().client)
        ::Frame().client->addSubWindow(this);
}

BaseWindow32::~BaseWindow32()
{
    // A frame destroyed without its clean-up still never stays listed.
    FrameList().Detach(this);
    // The panes are deleted after this body, with the frame's children: they must not reach
    // back into a frame that is gone, listed or not.
    for (PWindow* pane : panes)
        pane->SetTitleFrame(nullptr, nullptr);
    for (QAbstractScrollArea* child : findChildren<QAbstractScrollArea*>())
        if (auto* pane = dynamic_cast<PWindow*>(child); pane && pane->Frame32() == this)
            pane->SetTitleFrame(nullptr, nullptr);
    panes.DetachAll();
}

void BaseWindow32::SetupWindow()
{
    if (setUp_)
        return;
    setUp_ = true;
    const char* title = PickLangText(descr && descr->title ? descr->title : "");
    setWindowTitle(ToQ(title ? title : ""));
    FrameList().Add(this);
}

void BaseWindow32::CleanupWindow()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    if (!::Frame().frameDestroyed)
        FrameList().Detach(this);
}

void BaseWindow32::RemoveChild(QWidget* child)
{
    if (child && child->parentWidget() == splitter_)
        child->setParent(nullptr);
}

void BaseWindow32::SplitPane(PWindow* pane, PFrameWindow* reference, uint32_t direction, uint32_t percent)
{
    auto* paneFrame = new PFrameWindow(nullptr, "", pane);
    pane->SetTitleFrame(this, paneFrame);
    if (!reference) {
        splitter_->insertWidget(0, paneFrame);
        return;
    }
    const int at = splitter_->indexOf(reference);
    splitter_->setOrientation(direction == SplitHorizontal ? Qt::Vertical : Qt::Horizontal);
    splitter_->insertWidget(at < 0 ? splitter_->count() : at + 1, paneFrame);
    // The reference keeps percent of the room it had.
    QList<int> sizes = splitter_->sizes();
    if (at >= 0 && at + 1 < sizes.size()) {
        const int room = std::max(sizes[at] + sizes[at + 1], 100);
        sizes[at] = room * static_cast<int>(percent) / 100;
        sizes[at + 1] = room - sizes[at];
        splitter_->setSizes(sizes);
    }
}

void BaseWindow32::Display(bool resize)
{
    const bool shownBefore = isVisible();
    SetupWindow();
    // Panes set up before the frame is shown: their sizes in characters give the frame's size.
    std::vector<PWindow*> all;
    for (int i = 0; i < splitter_->count(); ++i)
        if (auto* pf = dynamic_cast<PFrameWindow*>(splitter_->widget(i)); pf && pf->Client())
            all.push_back(pf->Client());
    for (PWindow* pane : all)
        pane->SetupWindow();
    // A pane's set-up gives it the focus, which makes this frame the active one: over a maximised
    // frame the MDI area shows it maximised then, before it has a size of its own. It takes its
    // size as a normal frame first, so that restoring it later gives that size, and is maximised
    // again once shown.
    const bool maximised = !shownBefore && (windowState() & Qt::WindowMaximized);
    if (maximised)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    if (resize) {
        for (PWindow* pane : panes)
            pane->SetSizeInChars(pane->widthInChars, pane->heightInChars);
        adjustSize();
    }
    displayed = 1;
    show();
    if (maximised)
        showMaximized();
    for (PWindow* pane : panes)
        pane->UpdateFontMetrics();
    if (!DesktopLoading) {
        KeepInWorkArea();
        if (QMdiArea* area = mdiArea())
            area->setActiveSubWindow(this);
        raise();
    }
}

void BaseWindow32::KeepInWorkArea()
{
    QMdiArea* area = mdiArea();
    if (!area || !area->viewport() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    const QRect work = area->viewport()->rect();
    if (work.width() <= 0 || work.height() <= 0)
        return;
    const QRect g = geometry();
    const WinRect present{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    const WinRect inside = KeepInside(present, {work.left(), work.top(), work.left() + work.width(), work.top() + work.height()});
    if (inside != present)
        setGeometry(inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
}

bool BaseWindow32::TitleBarShown() const
{
    return !(windowFlags() & Qt::FramelessWindowHint);
}

void BaseWindow32::SetTitleBar(bool show)
{
    if (TitleBarShown() == show)
        return;
    const bool visible = isVisible();
    const QRect g = geometry();
    setWindowFlag(Qt::FramelessWindowHint, !show);
    setGeometry(g);
    if (visible)
        this->show();
}

void BaseWindow32::ToggleTitleBar()
{
    SetTitleBar(!TitleBarShown());
}

void BaseWindow32::ClearActivePane()
{
    for (PWindow* pane : panes)
        pane->grid.Set(PaneActive, false);
}

PWindow* BaseWindow32::GetActivePane() const
{
    for (PWindow* pane : panes)
        if (pane->grid.Has(PaneActive))
            return pane;
    return nullptr;
}

bool BaseWindow32::AllPanesCanSave() const
{
    for (PWindow* pane : panes)
        if (!pane->CanSave())
            return false;
    return true;
}

uint32_t BaseWindow32::Style() const
{
    uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                     WS_MAXIMIZEBOX;
    if (isVisible())
        style |= WS_VISIBLE;
    if (TitleBarShown())
        style |= WS_CAPTION;
    return style;
}

void BaseWindow32::SetStyle(uint32_t style)
{
    SetTitleBar((style & WS_CAPTION) == WS_CAPTION);
}

void BaseWindow32::RememberNormalGeometry()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        normalGeometry_ = geometry();
}

void BaseWindow32::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    RememberNormalGeometry();
}

void BaseWindow32::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    RememberNormalGeometry();
}

WindowPlacement BaseWindow32::GetPlacement() const
{
    WindowPlacement p;
    if (windowState() & Qt::WindowMinimized)
        p.showCmd = ShowMinimized;
    else if (windowState() & Qt::WindowMaximized)
        p.showCmd = ShowMaximized;
    const QRect g = normalGeometry_.isValid() ? normalGeometry_ : geometry();
    p.rcNormalPosition = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return p;
}

void BaseWindow32::SetPlacement(const WindowPlacement& p)
{
    const WinRect& r = p.rcNormalPosition;
    if (r.right > r.left && r.bottom > r.top) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        normalGeometry_ = geometry();
    }
    if (p.showCmd == ShowMinimized)
        setWindowState(Qt::WindowMinimized);
    else if (p.showCmd == ShowMaximized)
        setWindowState(Qt::WindowMaximized);
}

void BaseWindow32::ResizeBy(int dw, int dh)
{
    if (dw || dh)
        resize(std::max(width() + dw, 1), std::max(height() + dh, 1));
}

bool BaseWindow32::PanesCanClose()
{
    for (PWindow* pane : panes)
        if (!pane->CanClose())
            return false;
    return true;
}

void BaseWindow32::CloseAgreed()
{
    closeAgreed_ = true;
    close();
    closeAgreed_ = false;
}

void BaseWindow32::PostClose()
{
    ++pendingCloses_;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Settled meanwhile: already closed, or refused and handed back as open.
            if (pendingCloses_ == 0)
                return;
            --pendingCloses_;
            close();
        },
        Qt::QueuedConnection);
}

bool BaseWindow32::SettlePendingClose()
{
    if (pendingCloses_ == 0 || cleanedUp_)
        return false;
    pendingCloses_ = 0;
    close();
    return cleanedUp_;
}

bool SettlePendingClose(PWindow& pane)
{
    BaseWindow32* frame = pane.Frame32();
    return frame && frame->SettlePendingClose();
}

void BaseWindow32::closeEvent(QCloseEvent* event)
{
    // Any pane may keep the frame open (unless they agreed just before); otherwise each pane
    // leaves the lists, then the frame.
    if (!closeAgreed_ && !PanesCanClose()) {
        event->ignore();
        return;
    }
    std::vector<QPointer<PWindow>> list;
    for (PWindow* pane : panes)
        list.emplace_back(pane);
    for (const QPointer<PWindow>& pane : list)
        if (pane)
            pane->CleanupWindow();
    CleanupWindow();
    pendingCloses_ = 0;
    QMdiSubWindow::closeEvent(event);
}

void BaseWindow32::focusInEvent(QFocusEvent* event)
{
    QMdiSubWindow::focusInEvent(event);
    if (PWindow* active = GetActivePane())
        active->setFocus(Qt::OtherFocusReason);
}
