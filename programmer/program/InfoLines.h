// What the chip information window shows: one row per line, a label and its highlighted value.
#pragma once

#include <string>
#include <vector>

struct InfoLine {
    std::string label;     // before the tab, in the colour "Text"
    std::string value;     // after the tab, in the colour "Highlighted Text"
};

// The chip, its adapters (one row each) and the driver's note, for the current device.
std::vector<InfoLine> ChipInfoLines();
// A bilingual format, formatted (at most 511 characters) and cut at its first tab.
InfoLine MakeInfoLine(const char* format, const std::string& argument);
