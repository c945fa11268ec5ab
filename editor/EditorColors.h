// The editor's colour set "Source/Editor window": text, syntax classes, margin, block, found
// text and write-up hint.
#pragma once

#include <cstdint>

struct ColorSet;

// The set's own kind number; no window kind of that number is registered.
constexpr uint32_t kEditorColorSetKind = 9;

// Colour ids of the editor's own colours (the text pair and the block pair are the ids every
// set provides).
enum : uint16_t {
    ColorEditorMargin = 21427,
    ColorFoundBackground = 21647,
    ColorFoundText = 21646,
    ColorWriteUpText = 21882,
};

// The set every editor window paints with, registered or not.
ColorSet& EditorColorSet();
// Registers the set once with the colour-set registry (the main window does it as it is built).
void RegisterEditorColorSet();
