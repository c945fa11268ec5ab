// DumpCells: draws lines of single-byte characters into the character cells of a dump window.
// Each character is rendered once per font and colours and then copied into its cell, so a
// paint of many rows costs little more than copying their pixels. Bytes 0x01-0x1F and 0x7F
// take the forms of code page 866's fixed fonts (0x13 "‼", 0x7F "⌂").
#pragma once

#include <QFont>
#include <QImage>

#include <string>
#include <vector>

class QPainter;

class DumpCells {
public:
    // Draws the lines with the painter's font, pen and background colours: the character at
    // column c of line r into the cell at (left + c * cellWidth, top + r * cellHeight), the
    // band of the lines from x 0 to width - 1 on the background.
    void Draw(QPainter& dc, int left, int top, int width, int cellWidth, int cellHeight,
              const std::vector<std::string>& lines);

private:
    // Every character code drawn as text in the middle cell of a tile with a margin on either
    // side, on the background; ink in the margins reaches into the neighbouring cells.
    struct Tiles {
        QFont font;
        int dpiX = 0, dpiY = 0;
        QRgb text = 0, background = 0;
        int cellWidth = 0, cellHeight = 0, margin = 0;
        std::vector<QImage> tile;
        std::vector<bool> overhangs;
        std::vector<std::vector<QRgb>> cells; // the middle cell of each tile, line after line
    };
    const Tiles& TilesFor(const QPainter& dc, int cellWidth, int cellHeight);
    void DrawAsText(QPainter& dc, int left, int top, int width, int cellWidth, int cellHeight,
                    const std::vector<std::string>& lines);

    std::vector<Tiles> sets_; // the window's few colour pairs (header, rows)
    QImage band_;
};
