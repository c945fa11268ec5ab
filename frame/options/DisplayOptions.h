// The "Display Options" sheet: window-kind looks, message-box options and the frame's bars.
#pragma once

#include "platform/Presenter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// One listed window kind as the Fonts page edits it.
struct WinProps {
    uint32_t kind;
    uint8_t title;   // 0 or 1
    uint8_t toolbar; // 1 top, 2 bottom, 3 left, 4 right, 5 none
};

// The Fonts page's rules: the kinds that have a create function, in registration order.
class FontsPageModel {
public:
    FontsPageModel();

    std::vector<WinProps> props;
    std::vector<std::string> titles; // in the selected language
    int selected = -1;

    // The selected element; the first while nothing is selected; null for an empty list.
    WinProps* Selected();
    // Only a kind without proportional fonts may spread its font to every kind.
    bool SpreadFontEnabled();
    // The kind's font is replaced at once and given to the panes of its frames.
    void DefineFont(const FontSpec& font);
    void FontForAll();
    // Title flags and toolbar locations into the kind records.
    void StoreKinds();

    // Panes receive fonts through this (the pane list walk by default).
    std::function<void(uint32_t kind)> applyKindFont;
};

// The Message Box page refuses an empty log-file name while logging is on (message 5119).
bool MessageBoxPageValid(bool logOn, const std::string& logFileName);

// Command 20871.
void CmDisplayOptions(QWidget* parent);
// The page layouts 22159, 22161 and 22162.
void RegisterDisplayOptionsLayouts();
