// The directory and font choosers, the beep, the help file, and what reaches every window.
#include "frame/main/UtilityOps.h"

#include "common/LangText.h"
#include "common/ProgramName.h"
#include "frame/window/ActiveWindows.h"
#include "frame/main/ApWindow.h"
#include "frame/main/DebuggerServices.h"
#include "frame/main/WindowHandlePool.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"

#include "common/Paths.h"
#include "frame/window/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include <vector>

// Holds the frame services that need Qt or the window list: choosers, caption fitting, etched
// lines, notices to the listed panes and numeric pane handles. The choosers fill a request and
// leave the dialog to the presenter; an empty result means nothing was chosen. WindowHandleOf and
// FindWindowByHandle share one table, and both first give the handles of destroyed panes back to
// the pool.
std::string HelpFilePath()
{
    const std::string& base = Frame().helpFileName;
    return ProgramDir() + (base.empty() ? std::string(CurrentProgramName()) : base) + ".HLP";
}

void SoundBeep(uint32_t type)
{
    (void)type; // one sound serves every type here
    QApplication::beep();
}

bool ChooseDirectory(std::string& dst, const char* initialDir)
{
    DirectoryRequest request;
    request.caption = LoadResString(6418);
    request.directory = initialDir ? initialDir : "";
    request.owner = GetDialogParent();
    std::optional<std::string> chosen = GetPresenter().ChooseDirectory(request);
    if (!chosen)
        return false;
    // Written only after a choice, so the caller's old text survives a cancelled dialog.
    dst = *chosen;
    return true;
}

std::optional<FontSpec> RunChooseFont(QWidget* parent, const FontSpec* current, bool proportionalAllowed)
{
    FontRequest request;
    if (current)
        request.font = *current;
    request.fixedPitchOnly = !proportionalAllowed;
    request.owner = parent;
    return GetPresenter().ChooseFont(request);
}

void RefreshAllWindows(uint32_t full)
{
    if (ApWindow* w = MainWindow())
        w->RefreshWindows(full != 0);
}

// Bit 1 of flags measures for the window's caption instead of its client text; bit 2 takes the
// path as given instead of making it a full path. Without a window there is no width to fit, and
// the prefix and path come back uncut.
std::string FitPathToWindow(const char* prefix, const char* path, QWidget* window, uint32_t flags)
{
    std::string shown = (flags & 2) ? std::string(path ? path : "") : FullPath(path ? path : "");
    if (!window)
        return std::string(prefix ? prefix : "") + shown;
    QFont font = window->font();
    int available = window->width();
    if (flags & 1) {
        // The caption: less the frame, the caption-sized buttons and the icon.
        font = QApplication::font("QMdiSubWindowTitleBar");
        QStyle* style = window->style();
        int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        int buttons = 3;
        if (window->windowFlags() & Qt::WindowMaximizeButtonHint)
            ++buttons;
        if (window->windowFlags() & Qt::WindowMinimizeButtonHint)
            ++buttons;
        // With a border of 4, a caption height of 24 and both button hints, 8 + 5 * 24 + 24 = 152
        // pixels are taken off; the last 24 are for the icon.
        available -= 2 * border + buttons * caption + caption;
    }
    QFontMetrics metrics(font);
    return FitPathToWidth(prefix ? prefix : "", shown, available,
                          [&](std::string_view text) { return metrics.horizontalAdvance(ToQ(text)); });
}

// A dark line with a light one a pixel below it looks engraved, so the figure takes two pixels in
// height.
void DrawEtchedHLine(QPainter& painter, int x1, int y, int x2)
{
    QPalette palette = QApplication::palette();
    painter.setPen(QPen(palette.color(QPalette::Dark), 1));
    painter.drawLine(x1, y, x2, y);
    painter.setPen(QPen(palette.color(QPalette::Light), 1));
    painter.drawLine(x1, y + 1, x2, y + 1);
}

void DrawEtchedVLine(QPainter& painter, int x, int y1, int y2)
{
    QPalette palette = QApplication::palette();
    painter.setPen(QPen(palette.color(QPalette::Dark), 1));
    painter.drawLine(x, y1, x, y2);
    painter.setPen(QPen(palette.color(QPalette::Light), 1));
    painter.drawLine(x + 1, y1, x + 1, y2);
}

void NotifyDebugInfoCleared()
{
    // This edition keeps no trace buffer to clear: only the debugger's reset remains.
    DbgSymbolsChanged();
    for (PWindow* pane : ListedPanes())
        pane->DebugInfoCleared();
}

namespace {

struct HandleEntry {
    uint16_t handle;
    QPointer<PWindow> pane; // null once the pane is destroyed
};

struct HandleTable {
    std::vector<HandleEntry> entries;
    WindowHandlePool pool;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// A destroyed pane gives its handle back.
void DropDeadHandles()
{
    HandleTable& table = Handles();
    // The predicate also releases the handle. It runs once per entry, so a handle goes back to the
    // pool just once.
    std::erase_if(table.entries, [&table](const HandleEntry& e) {
        if (!e.pane.isNull())
            return false;
        table.pool.Release(e.handle);
        return true;
    });
}

} // namespace

// A pane keeps its number for as long as it lives. The result is 0 for a null pane and when the
// pool has no handle to give.
uint32_t WindowHandleOf(PWindow* pane)
{
    if (!pane)
        return 0;
    // Comes before Take, so that handles of destroyed panes can be used again.
    DropDeadHandles();
    HandleTable& table = Handles();
    for (const HandleEntry& e : table.entries)
        if (e.pane == pane)
            return e.handle;
    const uint16_t handle = table.pool.Take();
    if (handle)
        table.entries.push_back({handle, pane});
    return handle;
}

PWindow* FindWindowByHandle(uint32_t handle)
{
    if (handle == 0 || handle > WindowHandlePool::kLast)
        return nullptr;
    DropDeadHandles();
    for (const HandleEntry& e : Handles().entries) {
        if (e.handle != handle)
            continue;
        // Only a pane that the window list holds is found.
        for (PWindow* pane : ListedPanes())
            if (pane == e.pane)
                return pane;
        // The handle is known, but its pane is not in the window list, so no further entry is
        // tried.
        return nullptr;
    }
    return nullptr;
}
