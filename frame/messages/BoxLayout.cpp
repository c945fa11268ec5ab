// The arithmetic of the message box and list box layouts.
#include "frame/messages/BoxLayout.h"

#include <algorithm>

namespace {

// A box larger than the screen gets a negative x or y and so overhangs both sides alike.
BoxRect Centred(int clientWidth, int clientHeight, int frameWidth, int frameHeight, int screenWidth, int screenHeight)
{
    BoxRect r;
    r.width = clientWidth + frameWidth;
    r.height = clientHeight + frameHeight;
    r.x = (screenWidth - r.width) / 2;
    r.y = (screenHeight - r.height) / 2;
    return r;
}

} // namespace

ErrorBoxLayout LayoutErrorBox(const ErrorBoxMetrics& m)
{
    const int h = m.lineHeight, bw = m.buttonWidth, bh = m.buttonHeight;
    // At least two buttons wide, so that the button gap computed below cannot turn negative for a
    // short text.
    const int tw = std::max(m.textWidth, 2 * bw);
    const int th = m.textHeight;
    ErrorBoxLayout l;
    l.clientWidth = tw + 4 * h + 64;
    l.clientHeight = th + 6 * h + bh;
    l.window = Centred(l.clientWidth, l.clientHeight, m.frameWidth, m.frameHeight, m.screenWidth, m.screenHeight);
    l.area = {64, 2, l.clientWidth - 66, l.clientHeight - 4};
    l.text = {2 * h + 64, 2 * h, tw, th};
    l.frame = {h + 64, h, tw + 2 * h, th + 2 * h};
    // The space beside the two buttons is split in three. With h 16, bw 80 and tw 200, g is 34, so
    // the buttons start at x 97 and 210 in a client area 328 wide.
    const int g = (tw + 4 * h - 2 * bw) / 3;
    const int frameBottom = 3 * h + th;
    // Centres the buttons in the strip between the text frame and the bottom edge.
    const int y = (l.clientHeight - frameBottom - bh) / 2 + frameBottom;
    l.close = {g + 63, y, bw, bh};
    l.help = {2 * (g - 1) + bw + 64, y, bw, bh};
    l.iconY = (l.clientHeight - 32) / 2;
    return l;
}

SimpleListLayout LayoutSimpleList(const SimpleListMetrics& m)
{
    const int bw = m.buttonWidth, bh = m.buttonHeight;
    const int maxListHeight = m.screenHeight / 2;
    const int maxTextWidth = (m.screenWidth / 4) * 3;
    const int rows = std::max(m.itemCount, 4);
    // Without the list box's frame, the client height stays within half the screen: for a height
    // of 1080 and buttons of 24, the list gets at most 486.
    const int listHeight = std::min(rows * m.lineHeight, maxListHeight - bh - 30);
    // The button minimum is applied last and so wins over the screen limit; it keeps the gap
    // between the three buttons positive.
    const int widest = std::max(std::min(m.widestText, maxTextWidth - 20), 4 * bw - 20);

    SimpleListLayout l;
    // Left and top 10; the right edge at widest + scroll bar + 14; then the list box's frame.
    l.list = {10, 10, widest + m.scrollBarWidth + 4 + m.listFrameWidth, listHeight + m.listFrameHeight};
    l.clientWidth = l.list.width + 20;
    l.clientHeight = l.list.height + bh + 30;
    l.window = Centred(l.clientWidth, l.clientHeight, m.frameWidth, m.frameHeight, m.screenWidth, m.screenHeight);
    const int y = l.list.height + 20;
    const int g = (l.clientWidth - 3 * bw) / 4;
    l.ok = {g, y, bw, bh};
    l.cancel = {2 * g + bw, y, bw, bh};
    l.help = {3 * g + 2 * bw, y, bw, bh};
    return l;
}
