// The chip information window.
#include "programmer/program/InfoWindow.h"

#include "frame/ApWindow.h"
#include "frame/BaseWindow32.h"
#include "frame/ColorSet.h"
#include "programmer/program/InfoLines.h"

#include <QMdiArea>

namespace {

// Registers the window kind and paints its rows from the current selection. RegisterInfoWindow
// hands the frame the colours, the sizes and OpenInfoWindow as creator, which builds a frame
// around one InfoWindow pane. DrawContents asks ChipInfoLines again at each paint, so the window
// holds no copy of the chip's data that could go stale.
ColorEntry g_infoColors[] = {
    {"Background", RGB(255, 255, 255), 0, 0, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", RGB(0, 0, 0), 0, 0, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {"Highlighted Text", RGB(0, 0, 255), 0, 0, 0, 0, 0, ColorHighlightedText, 0, 0, 0},
    {},
};
ColorSet g_infoColorSet{"Chip Information window colors", InfoWindowKind, g_infoColors};

} // namespace

void InfoWindow::DrawContents(QPainter& dc, uint32_t, uint32_t)
{
    uint32_t background = GetColor(ColorBackground);
    std::vector<InfoLine> lines = ChipInfoLines();
    for (uint32_t row = 0; row < lines.size(); ++row) {
        SetDCColors(dc, GetColor(ColorText), background);
        PutText(dc, 0, row, lines[row].label.c_str(), 0);
        SetDCColors(dc, GetColor(ColorHighlightedText), background);
        // The label's length is the value's start column: "Chip:" puts it at column 5, and the
        // blanks that open the value make the gap.
        PutText(dc, static_cast<uint32_t>(lines[row].label.size()), row, lines[row].value.c_str(), 0);
    }
    // A chip with fewer adapters gives fewer rows than were painted before, so the rest is erased.
    EraseBelow(dc, static_cast<uint32_t>(lines.size()));
}

bool InfoWindow::FindEnabler(uint32_t id, bool& enabled)
{
    // No local toolbar to toggle.
    if (id == CM_TOOLBAR) {
        // Returning true ends the search with the command disabled; the base class is not asked.
        enabled = false;
        return true;
    }
    return PWindow::FindEnabler(id, enabled);
}

void OpenInfoWindow()
{
    // Zero means that an open window was brought up, so no second one is made.
    if (ActivateWindowByKind(InfoWindowKind) == 0)
        return;
    QMdiArea* client = Frame().client;
    const WindowKindDescr* descr = GetWindowKindDescr(InfoWindowKind);
    if (!client || !descr)
        return;
    // The frame joins the MDI area itself.
    auto* frame = new BaseWindow32(descr);
    frame->SplitPane(new InfoWindow(descr), nullptr, SplitNone, 50);
    frame->Display(true);
}

void RegisterInfoWindow()
{
    RegisterWindowKind({.kind = InfoWindowKind, .title = "Chip Information", .width = 40, .height = 3,
                        .menuText = "Chip Information", .create = &OpenInfoWindow, .toolbar = nullptr,
                        .font = nullptr, .toolbarLocation = 0, .titleBar = 1, .sortOrder = 253,
                        .flags = WindowKindSingle}, g_infoColorSet);
}
