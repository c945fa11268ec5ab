// Colour sets: named colour entries per window kind, their resolution and the set registry.
#pragma once

#include <cstdint>
#include <span>

// One colour of a set. A table of entries ends with an entry whose name is null.
struct ColorEntry {
    const char* name = nullptr; // bilingual pair shown in the colour tree
    uint32_t value = 0;         // own colour, 0x00BBGGRR
    uint8_t systemAllowed = 0;
    uint16_t StdUsed = 0;       // non-zero: the system colour of systemIndex
    uint32_t systemIndex = 0;   // COLOR_ index
    uint16_t reference = 0;     // id of the entry whose inverse this one may take; 0 none
    uint16_t InvUsed = 0;       // non-zero: the inverse of the referenced entry
    uint16_t id = 0;            // unique within the set
    uint8_t styleAllowed = 0;
    uint8_t Bold = 0;
    uint8_t Italic = 0;
};

// The system's colour indexes that the program's sets name.
enum : uint32_t {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}
constexpr uint8_t GetRValue(uint32_t c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(uint32_t c) { return static_cast<uint8_t>(c >> 16); }

// The system colour of an index: the classic desktop scheme; an unknown index gives black.
uint32_t GetSysColor(uint32_t index);

// The resolution rule: the system colour, else the inverse of the referenced entry (resolved
// without a reference of its own), else the entry's own value.
uint32_t ResolveColor(const ColorEntry& entry, const ColorEntry* referenced);

struct ColorSet {
    const char* title = nullptr; // bilingual pair
    uint32_t kind = 0;           // window kind; 1000 and 1001 are the shared sets
    ColorEntry* entries = nullptr;

    // The first entry with this id, or null.
    ColorEntry* FindEntry(uint16_t id) const;
    // The resolved colour of entry id; black (0) when the set has none.
    uint32_t GetColor(uint16_t id) const;
};

enum : uint32_t { MiscColorSetKind = 1000, HighlightColorSetKind = 1001 };
constexpr size_t MaxColorSets = 31;

// Keeps the record's address (not a copy). Past MaxColorSets the record is refused with a message.
bool RegisterColorSet(ColorSet& set);
// The registered sets in registry order.
std::span<ColorSet* const> ColorSets();
// The set of a window kind, or null.
ColorSet* FindColorSet(uint32_t kind);
// Resolves colour id of the set of kind; black when either is missing.
uint32_t GetKindColor(uint32_t kind, uint16_t id);
// By the sort order of the kind each set names (registered kinds only, others count 0), highest
// first; equal orders keep their registration order.
void SortColorSets();
// Empties the registry and registers the two shared sets; start-up calls it before the modules
// register theirs.
void RegisterFrameColorSets();
// Empties the registry (tests).
void ClearColorSets();

// The shared sets, changed in place by the colours dialog and the scheme and desktop readers.
ColorSet& MiscColorSet();
ColorSet& HighlightColorSet();
