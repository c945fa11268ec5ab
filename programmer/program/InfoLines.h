// What the chip information window shows: one row per line, a label and its highlighted value.
#pragma once

#include "common/Format.h"
#include "common/LangText.h"

#include <string>
#include <vector>

struct InfoLine {
    std::string label;     // before the tab, in the colour "Text"
    std::string value;     // after the tab, in the colour "Highlighted Text"
};

// The chip, its adapters (one row each) and the driver's note, for the current device.
std::vector<InfoLine> ChipInfoLines();
// Formatted text (at most 511 characters) cut at its first tab.
InfoLine CutInfoLine(std::string text);
// A bilingual format, formatted with its arguments and cut at its first tab.
template <class... A>
InfoLine MakeInfoLine(const char* format, const A&... args)
{
    return CutInfoLine(Format(PickLangText(format), args...));
}
