// One cell width for every pane: a character drawn at a column lies in the caret's cell there,
// in fixed-pitch and proportional fonts alike.
#include "frame/window/PWindow.h"

#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/window/WindowKinds.h"

#include <QApplication>
#include <QMdiArea>
#include <QPainter>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kCellKind = 901;

ColorEntry g_cellEntries[] = {
    {.name = "Background", .value = RGB(255, 255, 255), .id = ColorBackground},
    {.name = "Text", .value = RGB(0, 0, 0), .id = ColorText},
    {},
};
ColorSet g_cellColors{"Cells", kCellKind, g_cellEntries};

class CellPane : public PWindow {
public:
    explicit CellPane(const WindowKindDescr* d) : PWindow(d) { colorSet = &g_cellColors; }
    void DrawContents(QPainter& dc, uint32_t first, uint32_t last) override
    {
        SetDCColors(dc, GetColor(ColorText), GetColor(ColorBackground));
        for (uint32_t row = first; row <= last && row < lines.size(); ++row)
            PutTextEx(dc, 0, row, lines[row].c_str(), static_cast<uint16_t>(lines[row].size()), PutToRightEdge);
    }
    std::vector<std::string> lines;
};

} // namespace

TEST(PWindowCells, TheGlyphAtColumnFortyLiesInTheCaretsCell)
{
    for (const bool fixedPitch : {true, false}) {
        WindowKindDescr d;
        d.kind = kCellKind;
        d.title = "Cells";
        d.width = 60;
        d.height = 5;
        d.toolbarLocation = ToolbarNone;
        d.titleBar = 1;
        d.font = std::make_shared<FontSpec>(
            FontSpec{fixedPitch ? "DejaVu Sans Mono" : "DejaVu Sans", 10, 400, false, fixedPitch});
        QMdiArea area;
        area.resize(900, 300);
        area.show();
        auto* frame = new BaseWindow32(&d);
        area.addSubWindow(frame);
        auto* pane = new CellPane(&d);
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        // Wide and narrow letters before the column: a proportional font's own advances differ.
        pane->lines = {std::string(20, 'W') + std::string(20, 'i') + "H", ""};
        pane->SetCaretPos(40, 1);
        const QRect caret = pane->CaretRect();
        ASSERT_TRUE(pane->PaintOffscreen(pane->viewport()->rect()));
        const QImage picture = pane->OffscreenPicture().toImage();
        const int cw = static_cast<int>(pane->grid.charWidth), top = pane->grid.CellY(0);
        const int height = static_cast<int>(pane->grid.charHeight);
        // The ink right of column 39's cell belongs to the H alone.
        int first = INT_MAX, last = -1;
        for (int y = top; y < top + height; ++y)
            for (int x = pane->grid.CellX(39) + cw; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) != QColor(255, 255, 255)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0) << fixedPitch;
        EXPECT_GE(first, caret.left() - 1) << fixedPitch;
        EXPECT_LT(first, caret.left() - 1 + cw / 2) << fixedPitch;
        // A proportional font's wide letter may reach a pixel or two past its cell.
        EXPECT_LT(last, caret.left() - 1 + (fixedPitch ? cw : 2 * cw)) << fixedPitch;
    }
}
