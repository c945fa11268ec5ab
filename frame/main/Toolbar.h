// Toolbar records and the static button tables of the frame and of the window kinds.
#pragma once

#include <cstdint>

// One button or separator of a static table. A table ends with the first record whose bitmap
// and standard image are both 0.
struct GadgetDescr {
    uint16_t bitmap;        // face bitmap id; GadgetSeparator marks a separator
    uint16_t standardImage; // stock image index plus one, 0 for none; kept for reference only
    uint16_t command;       // command id; a separator's width in pixels
    const char* tip;        // bilingual pair; null for a separator
    uint32_t type;          // GadgetCommand or GadgetTwoState
};

enum : uint16_t { GadgetSeparator = 0xFFFF };
enum : uint32_t { GadgetCommand = 0, GadgetTwoState = 2 };

inline bool IsTableEnd(const GadgetDescr& g)
{
    return g.bitmap == 0 && g.standardImage == 0;
}

// The frame's tables.
const GadgetDescr* MainGadgets();
const GadgetDescr* EditorGadgets();

// The local tables of the window kinds (empty: Chip Information and the Program window).
const GadgetDescr* EmptyGadgets();
const GadgetDescr* BufferDumpGadgets();
const GadgetDescr* WordPaneGadgets();
const GadgetDescr* WatchesGadgets();
const GadgetDescr* ConsoleGadgets();
const GadgetDescr* ScriptSourceGadgets();
const GadgetDescr* IOStreamGadgets();
