// The status line's rules: coloured pieces of the status text, the web address and the figure.
#include "frame/main/StatusLine.h"

// Cuts the status text into coloured pieces and plans, paint by paint, the fading web address and
// the figure that moves left towards the text. For "a~^bc" the split gives "a" in the normal
// colour and "c" in colour 21374 + 98 = 21472.
std::vector<StatusPiece> SplitStatusText(std::string_view text)
{
    std::vector<StatusPiece> pieces;
    size_t pos = 0;
    // The "<=" is safe because substr accepts pos equal to the size; the empty piece is dropped.
    while (pos <= text.size()) {
        size_t end = text.find('~', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(pos, end - pos);
        pos = end + 1;
        if (piece.empty())
            continue;
        uint16_t color = StatusTextColor;
        if (piece.size() >= 2 && piece[0] == '^') {
            color = static_cast<uint16_t>(StatusMarkColorBase + static_cast<unsigned char>(piece[1]));
            piece.remove_prefix(2);
        }
        pieces.push_back({std::string(piece), color});
    }
    return pieces;
}

StatusLineState& StatusLineAnimation()
{
    static StatusLineState state;
    return state;
}

StatusPaintPlan PlanStatusPaint(StatusLineState& s, int32_t lineWidth, int32_t textEnd, int32_t webWidth,
                                int32_t figureWidth, bool figureOn)
{
    StatusPaintPlan plan;
    // 64 bits keep the subtraction from overflowing.
    const int64_t room = static_cast<int64_t>(lineWidth) - textEnd;
    if (webWidth < room && textEnd < lineWidth) {
        // Only the blue byte is kept, one step darker (0 wraps to 255).
        const uint8_t blue = static_cast<uint8_t>((s.webColor >> 16) - 1);
        s.webColor = static_cast<uint32_t>(blue) << 16;
        plan.drawWeb = true;
        plan.webColor = s.webColor;
        const int64_t start = static_cast<int64_t>(lineWidth) - figureWidth;
        // FigureNotStarted is larger than any start, so this also launches the figure: width 800
        // and figure 32 put it at 768.
        if (start >= 0 && s.figureX > static_cast<uint64_t>(start))
            s.figureX = static_cast<uint32_t>(start);
    }
    if (figureOn && figureWidth <= room && s.figureX != FigureNotStarted) {
        plan.drawFigure = true;
        plan.figureX = static_cast<int32_t>(s.figureX);
        plan.figureFrame = s.frameSelector;
        // Stops at 0, since the unsigned value would wrap.
        s.figureX = s.figureX >= 2 ? s.figureX - 2 : 0;
        if (static_cast<int64_t>(s.figureX) <= textEnd)
            s.figureX = FigureNotStarted;
        s.frameSelector ^= 1;
    }
    return plan;
}
