// Colour resolution by set and id, and the registry of colour sets.
#include "frame/options/ColorSet.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/window/WindowKinds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The classic desktop scheme, by COLOR_ index.
constexpr std::array<uint32_t, 25> kSystemColors = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
};

// Holds addresses and owns nothing, so a registered set must outlive its place here. As a
// function-local static the vector is built at the first call, whichever code makes it.
std::vector<ColorSet*>& Registry()
{
    static std::vector<ColorSet*> sets;
    return sets;
}

// Starts out following the system colour: while StdUsed is set, ResolveColor looks the colour up
// by index and ignores value. The copy in value is what shows once StdUsed is cleared.
ColorEntry SystemEntry(const char* name, uint16_t id, uint32_t index)
{
    ColorEntry e;
    e.name = name;
    e.value = GetSysColor(index);
    e.systemAllowed = 1;
    e.StdUsed = 1;
    e.systemIndex = index;
    e.id = id;
    return e;
}

ColorEntry OwnEntry(const char* name, uint16_t id, uint32_t value)
{
    ColorEntry e;
    e.name = name;
    e.value = value;
    e.id = id;
    return e;
}

std::vector<ColorEntry> MiscEntries()
{
    // A mix of both kinds: it may follow the system's button text, but StdUsed stays 0, so its own
    // colour applies at first. In 0x00BBGGRR order 0x800000 is blue 128 without red or green.
    ColorEntry groupBox = OwnEntry("Group box text in dialogs", 20778, 0x800000);
    groupBox.systemAllowed = 1;
    groupBox.systemIndex = COLOR_BTNTEXT;
    // The empty entry at the end has a null name, which stops the loops over the table; new
    // entries belong before it.
    return {
        SystemEntry("Main window workspace", 20781, COLOR_APPWORKSPACE),
        SystemEntry("Status line background", 20623, COLOR_BTNFACE),
        SystemEntry("Status line text", 20624, COLOR_BTNTEXT),
        OwnEntry("Status line color #1", 21422, 0x0000FF),
        OwnEntry("Status line color #2", 21423, 0xFF0000),
        OwnEntry("Status line color #3", 21424, 0x008000),
        SystemEntry("Quick watch background", 20771, COLOR_INFOBK),
        SystemEntry("Quick watch text", 20772, COLOR_INFOTEXT),
        groupBox,
        OwnEntry("List box text color #1 in dialogs", 21425, 0xFF0000),
        OwnEntry("List box text color #2 in dialogs", 21426, 0x008000),
        ColorEntry{},
    };
}

std::vector<ColorEntry> HighlightEntries()
{
    return {
        OwnEntry("PC background (run mode)", 1024, 0xFFFFDC),
        OwnEntry("PC + unconditional breakpoint background (run mode)", 1025, 0xE0FFFF),
        ColorEntry{},
    };
}

} // namespace

uint32_t GetSysColor(uint32_t index)
{
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

uint32_t ResolveColor(const ColorEntry& entry, const ColorEntry* referenced)
{
    if (entry.StdUsed)
        return GetSysColor(entry.systemIndex);
    // With InvUsed set but no referenced entry found, the entry's own value is used.
    if (entry.InvUsed && referenced) {
        // Passing null ends the chain after one step, so two entries that refer to each other
        // cannot recurse for ever.
        uint32_t c = ResolveColor(*referenced, nullptr);
        // Each channel is subtracted from 255: 0xFFFFDC has red 220, green 255 and blue 255, and
        // its inverse is 0x000023.
        return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
    }
    return entry.value;
}

ColorEntry* ColorSet::FindEntry(uint16_t id) const
{
    for (ColorEntry* e = entries; e && e->name; ++e)
        if (e->id == id)
            return e;
    return nullptr;
}

uint32_t ColorSet::GetColor(uint16_t id) const
{
    const ColorEntry* e = FindEntry(id);
    if (!e)
        return 0;
    // The reference is looked up within the same set, and just when InvUsed asks for it.
    const ColorEntry* referenced = e->InvUsed ? FindEntry(e->reference) : nullptr;
    return ResolveColor(*e, referenced);
}

bool RegisterColorSet(ColorSet& set)
{
    auto& sets = Registry();
    // With a limit of 31, the thirty-second set is the first to be refused.
    if (sets.size() >= MaxColorSets) {
        // A set past the table would paint in black without a word: say so at start-up.
        DoMessage("m", 6743u,
                  PickLangText(set.title ? set.title : ""), set.kind, static_cast<uint32_t>(MaxColorSets));
        return false;
    }
    sets.push_back(&set);
    return true;
}

// The span looks into the registry's own vector, so it must not be kept across a call that
// registers, sorts or clears sets.
std::span<ColorSet* const> ColorSets()
{
    return Registry();
}

ColorSet* FindColorSet(uint32_t kind)
{
    // The first match wins: a second set of the same kind would still be listed by ColorSets but
    // not be found here.
    for (ColorSet* s : Registry())
        if (s->kind == kind)
            return s;
    return nullptr;
}

uint32_t GetKindColor(uint32_t kind, uint16_t id)
{
    const ColorSet* s = FindColorSet(kind);
    return s ? s->GetColor(id) : 0;
}

void SortColorSets()
{
    auto order = [](const ColorSet* s) {
        const WindowKindDescr* d = GetWindowKindDescr(s->kind);
        return d ? d->sortOrder : 0;
    };
    // Sort orders 5, 0 and 9 end up as 9, 5, 0. The stable sort is what keeps sets of equal order
    // in their registration order.
    std::stable_sort(Registry().begin(), Registry().end(),
                     [&](const ColorSet* a, const ColorSet* b) { return order(a) > order(b); });
}

ColorSet& MiscColorSet()
{
    // Has to come before the set, which stores the address of its data; the vector must not grow
    // afterwards. Both live until the program ends, so changed colours survive a new registration.
    static std::vector<ColorEntry> entries = MiscEntries();
    static ColorSet set{"Miscellaneous colors", MiscColorSetKind, entries.data()};
    return set;
}

ColorSet& HighlightColorSet()
{
    static std::vector<ColorEntry> entries = HighlightEntries();
    static ColorSet set{"Source & Disassembler highlight colors", HighlightColorSetKind, entries.data()};
    return set;
}

void RegisterFrameColorSets()
{
    // Clearing first keeps a repeated call from listing the shared sets twice.
    Registry().clear();
    RegisterColorSet(MiscColorSet());
    RegisterColorSet(HighlightColorSet());
}

void ClearColorSets()
{
    Registry().clear();
}
