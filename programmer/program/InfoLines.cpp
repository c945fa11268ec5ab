// What the chip information window shows.
#include "programmer/program/InfoLines.h"

#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"

// Builds the window's rows from the current selection: each row is formatted as one string, then
// split at its first tab into label and value. Text without a tab becomes all label, and because
// the cut to 511 characters comes first, a tab beyond that point does not count.
InfoLine CutInfoLine(std::string text)
{
    if (text.size() > 511)
        text.resize(511);
    size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, ""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

std::vector<InfoLine> ChipInfoLines()
{
    DeviceSelectionState& s = Selection();
    std::vector<InfoLine> lines;
    lines.push_back(MakeInfoLine("Chip:\t  %s %s", s.manufacturerText, s.deviceText));
    std::string extra = s.currentDevice ? s.currentDevice->extra : "";
    if (!extra.empty()) {
        size_t start = 0;
        // With "A|B" the first pass pairs "A" with the label and the second pairs "B" with blanks.
        // A bar at the very end gives one more row with an empty value.
        for (int k = 0;; ++k) {
            size_t bar = extra.find('|', start);
            std::string adapter = extra.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            lines.push_back(MakeInfoLine(k == 0 ? "Adapter(s):\t  %s" : "           \t  %s", adapter));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
    }
    uint32_t note = s.devDescr ? KernelData<unsigned int>::UGetValue(&s.devDescr->noteId) : 0;
    if (note != 0) {
        const char* text = LoadResDllString(static_cast<uint16_t>(note));
        lines.push_back(MakeInfoLine("Note:\t  %s", text ? text : ""));
    }
    return lines;
}
