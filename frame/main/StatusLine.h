// The status line's rules: coloured pieces of the status text, the web address and the figure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Colour ids of the shared set 1000.
enum : uint16_t {
    StatusBackgroundColor = 20623,
    StatusTextColor = 20624,
    StatusMarkColorBase = 21374, // "^c" selects this plus the character code of c
};

struct StatusPiece {
    std::string text;
    uint16_t colorId;
};
// Split at every "~" (empty pieces dropped); a piece that begins with "^c" takes colour
// StatusMarkColorBase + c and loses the two characters.
std::vector<StatusPiece> SplitStatusText(std::string_view text);

constexpr uint32_t FigureNotStarted = 0xFFFFFFFF;

// Kept between paints.
struct StatusLineState {
    uint32_t figureX = FigureNotStarted;
    uint8_t frameSelector = 0;
    uint32_t webColor = 0; // 0x00BBGGRR; its blue byte steps down on every paint that shows the address
};
StatusLineState& StatusLineAnimation();

// What one paint draws after the status text.
struct StatusPaintPlan {
    bool drawWeb = false;
    uint32_t webColor = 0;
    bool drawFigure = false;
    int32_t figureX = 0;
    uint8_t figureFrame = 0; // 0: bitmap 22206, 1: 22207
};
// Advances the state by one paint. Widths in pixels; textEnd is where the status text ended.
StatusPaintPlan PlanStatusPaint(StatusLineState& state, int32_t lineWidth, int32_t textEnd, int32_t webWidth,
                                int32_t figureWidth, bool figureOn);
