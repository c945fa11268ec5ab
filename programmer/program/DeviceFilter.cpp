// The device selection dialog's rules.
#include "programmer/program/DeviceFilter.h"

#include "common/LangText.h"
#include "common/OptionKeys.h"
#include "frame/options/InputHistory.h"
#include "frame/window/SimpleList.h"
#include "programmer/Chip.h"
#include "programmer/Device.h"
#include "programmer/DeviceSelection.h"
#include "programmer/program/ProgramEngine.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

// Turns the device list into the two lists of a selection dialog and offers earlier choices again
// from an input history. FilterDevices narrows DeviceList by type, manufacturer and mask in one
// pass, and works out which lines to preselect. MaskMatches and the preselection both compare
// names cut to 63 characters, the most SelMask holds beside its terminating zero. The history
// command picks a line from DeviceHistoryLines and uses its index to fetch the stored text, so
// both must keep the same order.
uint16_t SelDeviceType = 0;
char SelMask[64] = "";
uint16_t SelShowManuf = 0;

namespace {

constexpr uint16_t kHistoryId = 21841;

// Cuts before converting, so characters past the limit play no part in a comparison. The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(const std::string& s, size_t limit)
{
    std::string u = s.substr(0, limit);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

void RegisterDeviceSelectionOptionKeys()
{
    RegisterOptionKey("SelDeviceType", SelDeviceType);
    RegisterOptionKey("SelMask", SelMask);
    RegisterOptionKey("SelShowManuf", SelShowManuf);
}

std::string CutSelectionName(const std::string& name)
{
    return name.substr(0, kSelectionNameChars);
}

// Takes the leftmost place for each piece and searches for the next one behind it, so pieces
// cannot overlap. Mask "27*64" on "AT27C640" finds "27" at 2, goes on from 4 and finds "64" at 5.
// An empty mask, or one of stars alone, has no pieces and matches every name.
bool MaskMatches(const std::string& mask, const std::string& name)
{
    std::string m = Upper(mask, kSelectionNameChars), n = Upper(name, kSelectionNameChars);
    size_t from = 0, start = 0;
    while (start <= m.size()) {
        size_t star = m.find('*', start);
        std::string chunk = m.substr(start, star == std::string::npos ? std::string::npos : star - start);
        if (!chunk.empty()) {
            size_t at = n.find(chunk, from);
            if (at == std::string::npos)
                return false;
            from = at + chunk.size();
        }
        if (star == std::string::npos)
            break;
        start = star + 1;
    }
    return true;
}

DeviceLines FilterDevices(uint32_t typeFilter, bool allManufacturers, const std::string& mask,
                          const std::string& selectedManufacturer, const std::string& selectedDevice)
{
    DeviceLines out;
    std::vector<std::string> makers;
    // Compares without case and keeps the spelling met first.
    auto addMaker = [&makers](const std::string& name) {
        for (auto& m : makers)
            if (strcasecmp(m.c_str(), name.c_str()) == 0)
                return;
        makers.push_back(name);
    };
    const std::string keptMaker = CutSelectionName(selectedManufacturer);
    const std::string keptDevice = CutSelectionName(selectedDevice);
    int chosen = -1;
    for (auto& d : DeviceList()) {
        // The filter is the device type plus one, because 0 is taken for "all": filter 2 keeps
        // devices of type 1.
        if (typeFilter != 0 && d->type != typeFilter - 1)
            continue;
        const bool sameMaker = CutSelectionName(d->manufacturer) == keptMaker;
        if (!allManufacturers) {
            // Added before the manufacturer and mask tests, so the user can still switch to a
            // maker whose devices are not listed now. With all manufacturers shown, a maker is
            // added only once one of its devices has passed the mask.
            addMaker(d->manufacturer);
            if (!sameMaker)
                continue;
        }
        if (!MaskMatches(mask, d->device))
            continue;
        if (allManufacturers)
            addMaker(d->manufacturer);
        out.devices.push_back(allManufacturers ? d->manufacturer + "  " + d->device : d->device);
        // Kept in step with devices, so a line's index also finds its device. The pointers are
        // borrowed from DeviceList.
        out.deviceItems.push_back(d.get());
        // The first device of that name is taken from whatever maker, but a later one from the
        // selected maker replaces it.
        if (CutSelectionName(d->device) == keptDevice && (sameMaker || chosen < 0))
            chosen = static_cast<int>(out.devices.size()) - 1;
    }
    out.deviceSelected = chosen < 0 ? 0 : chosen;
    std::sort(makers.begin(), makers.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    out.manufacturers = makers;
    // Done after the sort, since the index must refer to the final order. Without a match the
    // selection stays at 0.
    for (size_t i = 0; i < makers.size(); ++i)
        if (CutSelectionName(makers[i]) == keptMaker)
            out.manufacturerSelected = static_cast<int>(i);
    return out;
}

std::vector<std::string> DeviceHistoryLines()
{
    std::vector<std::string> lines;
    InputHistory& h = TheInputHistory();
    for (uint32_t i = 0; i < h.Count(kHistoryId); ++i) {
        // A missing text becomes an empty line instead of being skipped, which keeps line numbers
        // equal to history indexes.
        std::string text = h.GetText(kHistoryId, i) ? h.GetText(kHistoryId, i) : "";
        size_t caret = text.find('^');
        if (caret != std::string::npos)
            text[caret] = ' ';
        lines.push_back(text);
    }
    return lines;
}

void CmDeviceHistory()
{
    std::vector<std::string> lines = DeviceHistoryLines();
    int chosen = ChooseFromList(PickLangText("Select device:"), 0, lines, 140);
    if (chosen < 0 || static_cast<size_t>(chosen) >= lines.size())
        return;
    // Read again from the history because the displayed line has lost its "^".
    const char* text = TheInputHistory().GetText(kHistoryId, static_cast<uint32_t>(chosen));
    // The choice is copied: selecting the device adds to the history it came from.
    std::string name = text ? text : "";
    if (Chip* chip = TheChip())
        ChangeDevice(chip, name.c_str());
}

bool CeDeviceHistory()
{
    return !ProgrammingActive() && TheInputHistory().Count(kHistoryId) > 0;
}
