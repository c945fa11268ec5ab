// The running program opens each pane's local menu with its kind's own items, a separator, and
// then the items every pane shares.
#include "AppTestSupport.h"
#include "frame/main/CommandRouter.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/LocalMenu.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"

#include <fstream>
#include <map>
#include <vector>

namespace {

// The ids of a pop-up's items up to "Help on window..." (0 for a separator); the debug build's
// "Redraw test" is left out.
std::vector<uint32_t> ItemsToHelp(const QMenu& popup)
{
    std::vector<uint32_t> ids;
    for (QAction* a : popup.actions()) {
        const uint32_t id = a->isSeparator() ? 0 : MenuCommandOf(a);
        if (id == CM_REDRAWTEST)
            continue;
        ids.push_back(id);
        if (id == CM_HELPONWINDOW)
            break;
    }
    return ids;
}

PWindow* LastPaneOfKind(uint32_t kind)
{
    PWindow* found = nullptr;
    for (PWindow* pane : ListedPanes())
        if (pane->WindowKind() == kind)
            found = pane;
    return found;
}

} // namespace

TEST(LocalMenuWiring, EachPanesOwnItemsStandApartFromTheSharedOnes)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    struct Row {
        const char* window;
        uint32_t kind;
        uint32_t open;                // the menu command that opens it; 0: an editor on a file
        std::vector<uint32_t> items; // up to "Help on window..."
    };
    const std::vector<Row> rows = {
        {"Buffer Dump", 22, 20549, {20618, 20619, 20634, 21908, 21497, 0, 21588, 0, CM_HELPONWINDOW}},
        {"Console", 7, 22070, {20684, 0, CM_HELPONWINDOW}},
        {"Watches", 2, 22071, {20519, 20518, 20517, 20500, 20516, 0, CM_HELPONWINDOW}},
        {"Script Source",
         16,
         20550,
         {20893, 20895, 20638, 20562, 21370, 20493, 20625, 20690, 0, 22165, 0, CM_HELPONWINDOW}},
        {"Editor", 27, 0, {22165, 0, CM_HELPONWINDOW}},
        {"Chip Information", 24, 21326, {CM_HELPONWINDOW}}, // no items of its own: no separator
    };
    std::map<std::string, std::vector<uint32_t>> seen;
    RunProgram([&](ApWindow& frame) {
        for (const Row& row : rows) {
            if (row.open) {
                RouteCommand(frame, row.open);
            } else {
                std::ofstream("LOCAL.C") << "int local;\n";
                Neighbour::OpenEditorFile("LOCAL.C", false);
            }
            PWindow* pane = LastPaneOfKind(row.kind);
            if (!pane) {
                ADD_FAILURE() << row.window << " did not open";
                continue;
            }
            SetLocalMenuRunner([&](QMenu& popup, const QPoint&) -> QAction* {
                seen[row.window] = ItemsToHelp(popup);
                return nullptr;
            });
            pane->EvCommand(CM_PANELOCALMENU, false);
            SetLocalMenuRunner(nullptr);
        }
    });
    for (const Row& row : rows)
        EXPECT_EQ(seen[row.window], row.items) << row.window;
}
