// How the message box and the list box are laid out from the screen, font and button metrics.
#pragma once

struct BoxRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BoxRect&) const = default;
};

// ---- ErrorBox ------------------------------------------------------------------------------

struct ErrorBoxMetrics {
    int lineHeight = 0;               // character height of the text's font
    int buttonWidth = 0, buttonHeight = 0;
    int screenWidth = 0, screenHeight = 0;
    int textWidth = 0, textHeight = 0; // the text laid out word-wrapped in ErrorBoxWrapWidth
    int frameWidth = 0, frameHeight = 0; // what the window's frame adds to the client area
};

struct ErrorBoxLayout {
    int clientWidth = 0, clientHeight = 0;
    BoxRect window;  // frame included, centred on the screen
    BoxRect area;    // control 20946, right of the icon
    BoxRect text;    // control 20539
    BoxRect frame;   // control 21099, around the text
    BoxRect close;   // button 1
    BoxRect help;    // button 9
    int iconY = 0;   // top of the 32-pixel icon at x 16
};

// Width in which the text is word-wrapped: two thirds of the screen.
inline int ErrorBoxWrapWidth(int screenWidth) { return (screenWidth / 3) * 2; }
ErrorBoxLayout LayoutErrorBox(const ErrorBoxMetrics& m);

// ---- SimpleList ----------------------------------------------------------------------------

struct SimpleListMetrics {
    int screenWidth = 0, screenHeight = 0;
    int buttonWidth = 0, buttonHeight = 0;
    int lineHeight = 0;        // of the list box's font
    int itemCount = 0;
    int widestText = 0;        // largest text extent of the items
    int scrollBarWidth = 0;
    int listFrameWidth = 0, listFrameHeight = 0; // what the list box's frame adds
    int frameWidth = 0, frameHeight = 0;         // what the window's frame adds
};

struct SimpleListLayout {
    int clientWidth = 0, clientHeight = 0;
    BoxRect window;
    BoxRect list;
    BoxRect ok, cancel, help;
};

SimpleListLayout LayoutSimpleList(const SimpleListMetrics& m);
