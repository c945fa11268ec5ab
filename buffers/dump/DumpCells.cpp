// Character cells of the dump window from pre-rendered tiles.
#include "buffers/dump/DumpCells.h"

#include "frame/window/QtText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Paints rows of single-byte characters by copying ready-made pixels. Draw fetches the tile set
// that matches the painter's font, colours, resolution and cell size, building it on first use,
// then composes all rows in one off-screen band and sends that to the painter in a single call.
// Each row takes two passes: whole cells scan line by scan line, then the ink of glyphs wider than
// their cell. Devices with a pixel ratio other than 1 and scaled or rotated painters bypass the
// tiles and get real text. Tile sets and band stay in the object between paints.
constexpr size_t kMaxTileSets = 4;

// Control bytes have no glyph in the fonts: they show the forms that fixed fonts of code page 866
// gave them, so that every byte of a dump is visible and none looks like another (a dot would
// look like 0x2E). Code 0 stays blank.
constexpr char16_t kControlForms[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDeleteForm = 0x2302;

QString CharText(uint8_t code)
{
    if (code < 0x20)
        return QString(QChar(kControlForms[code]));
    if (code == 0x7F)
        return QString(QChar(kDeleteForm));
    // The view covers exactly one byte, so the local character needs no terminator.
    const char ch = static_cast<char>(code);
    return ToQ(std::string_view(&ch, 1));
}

// One scan line of n cells: the line y of each character's cell, side by side. Common cell widths
// get a copy of fixed size.
template <int W>
void CopyCellsOf(QRgb* out, const std::vector<std::vector<QRgb>>& cells, const char* text, int n, int y)
{
    // The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
    // index.
    for (int i = 0; i < n; ++i, out += W)
        std::memcpy(out, cells[static_cast<uint8_t>(text[i])].data() + y * W, W * sizeof(QRgb));
}

// Turns the run-time width into a template argument for widths 5 to 12; any other width copies the
// same pixels with a size computed at run time. The width must be the one the cells were built
// with, and out needs room for n * width pixels.
void CopyCells(int width, QRgb* out, const std::vector<std::vector<QRgb>>& cells, const char* text, int n, int y)
{
    switch (width) {
    case 5: return CopyCellsOf<5>(out, cells, text, n, y);
    case 6: return CopyCellsOf<6>(out, cells, text, n, y);
    case 7: return CopyCellsOf<7>(out, cells, text, n, y);
    case 8: return CopyCellsOf<8>(out, cells, text, n, y);
    case 9: return CopyCellsOf<9>(out, cells, text, n, y);
    case 10: return CopyCellsOf<10>(out, cells, text, n, y);
    case 11: return CopyCellsOf<11>(out, cells, text, n, y);
    case 12: return CopyCellsOf<12>(out, cells, text, n, y);
    default:
        for (int i = 0; i < n; ++i, out += width)
            std::memcpy(out, cells[static_cast<uint8_t>(text[i])].data() + y * width,
                        static_cast<size_t>(width) * sizeof(QRgb));
    }
}

} // namespace

// Finds the set by comparing everything that affects its pixels, or renders a new one. The
// reference points into sets_, so it holds only until a later call adds or drops a set.
const DumpCells::Tiles& DumpCells::TilesFor(const QPainter& dc, int cellWidth, int cellHeight)
{
    const QPaintDevice* device = dc.device();
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // QColor::rgb() gives opaque 0xffRRGGBB values, the form of Format_RGB32 pixels, so the
    // overhang tests can compare pixels with the background directly.
    const QRgb text = dc.pen().color().rgb(), background = dc.background().color().rgb();
    for (const Tiles& t : sets_)
        if (t.font == dc.font() && t.dpiX == dpiX && t.dpiY == dpiY && t.text == text && t.background == background &&
            t.cellWidth == cellWidth && t.cellHeight == cellHeight)
            return t;
    // The set built first goes, even if it was used last; the limit keeps changing fonts or
    // colours from piling up tiles.
    if (sets_.size() >= kMaxTileSets)
        sets_.erase(sets_.begin());
    Tiles& t = sets_.emplace_back();
    t.font = dc.font();
    t.dpiX = dpiX;
    t.dpiY = dpiY;
    t.text = text;
    t.background = background;
    t.cellWidth = cellWidth;
    // Room for the widest glyph on either side of the middle cell.
    t.margin = std::max(cellWidth, QFontMetrics(t.font, device).maxWidth() + 2);
    // With cells 8 wide and a widest glyph of 20, the margin is max(8, 22) = 22 and the tile 8 +
    // 44 = 52 pixels wide.
    const int m = t.margin, tileWidth = cellWidth + 2 * m;
    t.cellHeight = cellHeight;
    t.tile.resize(256);
    t.overhangs.assign(256, false);
    for (int code = 1; code < 256; ++code) {
        QImage& tile = t.tile[static_cast<size_t>(code)];
        tile = QImage(tileWidth, cellHeight, QImage::Format_RGB32);
        // Rendered at the resolution of the device the cells go to.
        tile.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        // Qt counts dots per metre: 96 dpi / 0.0254 gives 3780 after rounding. It is set before
        // the painter opens so that point sizes resolve as on the target device.
        tile.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        tile.fill(background);
        {
            // The inner block ends the painter before the tile's pixels are read below.
            QPainter p(&tile);
            p.setFont(t.font);
            p.setPen(QColor::fromRgb(text));
            // drawText takes the baseline, so the ascent puts the top of the font at the tile's
            // first line.
            p.drawText(QPointF(m, QFontMetrics(p.font()).ascent()), CharText(static_cast<uint8_t>(code)));
        }
        // One pixel of ink in either margin is enough to mark the character; both loops then stop.
        // Unmarked characters skip the second pass in Draw.
        for (int y = 0; y < cellHeight && !t.overhangs[static_cast<size_t>(code)]; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
            for (int x = 0; x < tileWidth; ++x)
                if ((x < m || x >= m + cellWidth) && line[x] != background) {
                    t.overhangs[static_cast<size_t>(code)] = true;
                    break;
                }
        }
    }
    // Code 0 ends a line's text; it gets an empty cell.
    t.tile[0] = QImage(tileWidth, cellHeight, QImage::Format_RGB32);
    t.tile[0].fill(background);
    // The middle cells in one piece each, for copying scan lines.
    t.cells.resize(256);
    // Scan line y of a cell starts at y * cellWidth, the offset CopyCells relies on; the tile
    // itself has margins between its lines.
    for (size_t code = 0; code < 256; ++code) {
        t.cells[code].resize(static_cast<size_t>(cellWidth * cellHeight));
        for (int y = 0; y < cellHeight; ++y)
            std::memcpy(t.cells[code].data() + y * cellWidth,
                        reinterpret_cast<const QRgb*>(t.tile[code].constScanLine(y)) + m,
                        static_cast<size_t>(cellWidth) * sizeof(QRgb));
    }
    return t;
}

// Places each character separately at its cell's x, so the font's own advance widths cannot shift
// the columns. The background is filled once beforehand, because filling per cell would wipe ink
// reaching in from a neighbour.
void DumpCells::DrawAsText(QPainter& dc, int left, int top, int width, int cellWidth, int cellHeight,
                           const std::vector<std::string>& lines)
{
    const QFontMetrics metrics(dc.font());
    dc.fillRect(QRect(0, top, width, static_cast<int>(lines.size()) * cellHeight), dc.background().color());
    for (size_t r = 0; r < lines.size(); ++r) {
        const int y = top + static_cast<int>(r) * cellHeight + metrics.ascent();
        int x = left;
        for (const char ch : lines[r]) {
            if (ch == 0 || x >= width)
                break;
            if (ch != ' ')
                dc.drawText(QPoint(x, y), CharText(static_cast<uint8_t>(ch)));
            x += cellWidth;
        }
    }
}

void DumpCells::Draw(QPainter& dc, int left, int top, int width, int cellWidth, int cellHeight,
                     const std::vector<std::string>& lines)
{
    // Besides skipping empty paints, this guards the division by cellWidth below.
    if (lines.empty() || width <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return;
    // Pictures with more device pixels than logical ones get the text drawn directly.
    if (dc.device()->devicePixelRatio() != 1 || dc.worldTransform().type() > QTransform::TxTranslate) {
        DrawAsText(dc, left, top, width, cellWidth, cellHeight, lines);
        return;
    }
    const Tiles& t = TilesFor(dc, cellWidth, cellHeight);
    const QSize size(width, static_cast<int>(lines.size()) * cellHeight);
    // A band of the right size is reused without clearing, since the fills and cell copies below
    // overwrite every pixel of it.
    if (band_.size() != size)
        band_ = QImage(size, QImage::Format_RGB32);
    // Asked for once per paint: non-const access to a QImage checks each time whether shared data
    // must be detached.
    uchar* const bits = band_.bits();
    const qsizetype stride = band_.bytesPerLine();
    auto out = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (size_t r = 0; r < lines.size(); ++r) {
        const int y0 = static_cast<int>(r) * cellHeight;
        const std::string& text = lines[r];
        // The cells themselves, scan line by scan line; the rest of the band is background.
        const int shown = static_cast<int>(std::min<size_t>(
            std::strlen(text.c_str()), left >= 0 && left < width ? static_cast<size_t>((width - left) / cellWidth) : 0));
        // Only whole cells are copied. With width 100, left 10 and cells of 8, at most 90 / 8 = 11
        // fit, so a longer text ends at 98 and the last two columns are background. With nothing
        // shown, end equals start and the two fills cover the line.
        const int start = std::clamp(left, 0, width);
        const int end = shown ? left + shown * cellWidth : start;
        for (int y = 0; y < cellHeight; ++y) {
            QRgb* line = out(y0 + y);
            std::fill(line, line + start, t.background);
            if (shown)
                CopyCells(cellWidth, line + left, t.cells, text.data(), shown, y);
            std::fill(line + end, line + width, t.background);
        }
        // The overhanging ink comes after all cells of the row are in place; drawn earlier, it
        // would be overwritten by the copy of the next cell.
        int x = left;
        for (const char ch : text) {
            if (ch == 0 || x >= width)
                break;
            const auto code = static_cast<uint8_t>(ch);
            if (t.overhangs[code]) {
                const QImage& tile = t.tile[code];
                for (int y = 0; y < cellHeight; ++y) {
                    QRgb* line = out(y0 + y);
                    const auto* source = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
                    for (int tx = 0; tx < tile.width(); ++tx) {
                        // Maps a tile column to a band column: for a cell at x 34 and margin 22,
                        // tile column 21 lands on 33, just left of the cell. The test below keeps
                        // to margin ink and clips it to the band, so background pixels never erase
                        // a neighbour.
                        const int bx = x - t.margin + tx;
                        if ((tx < t.margin || tx >= t.margin + cellWidth) && bx >= 0 && bx < width && source[tx] != t.background)
                            line[bx] = source[tx];
                    }
                }
            }
            x += cellWidth;
        }
    }
    // The band already contains the left offset, hence x 0.
    dc.drawImage(QPoint(0, top), band_);
}
