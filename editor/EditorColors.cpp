// The colour set of the editor windows and its registration.
#include "editor/EditorColors.h"

#include "frame/options/ColorSet.h"
#include "frame/window/PWindow.h"

#include <algorithm>

namespace {

// name, own value, system allowed, system used, system index, inverse of, inverse used, id,
// style allowed, bold, italic
ColorEntry g_entries[] = {
    {"Background", RGB(255, 255, 255), 1, 1, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Text", RGB(0, 0, 0), 1, 1, COLOR_WINDOWTEXT, 0, 0, ColorText, 1, 0, 0},
    {"Keywords", RGB(0, 0, 128), 0, 0, 0, 0, 0, 20773, 1, 1, 0},
    {"Types", RGB(0, 128, 128), 0, 0, 0, 0, 0, 20774, 1, 0, 0},
    {"Library function names", RGB(128, 0, 128), 0, 0, 0, 0, 0, 20775, 1, 0, 0},
    {"Strings", RGB(128, 0, 0), 0, 0, 0, 0, 0, 20776, 1, 0, 0},
    {"Comments", RGB(0, 128, 0), 0, 0, 0, 0, 0, 20777, 1, 0, 1},
    {"Symbols", RGB(128, 64, 0), 0, 0, 0, 0, 0, 20778, 1, 0, 0},
    {"Special words", RGB(255, 0, 255), 0, 0, 0, 0, 0, 22208, 1, 1, 0},
    {"Additional keywords", RGB(0, 0, 255), 0, 0, 0, 0, 0, 22219, 1, 1, 0},
    {"Information (left) field background", RGB(192, 192, 192), 0, 0, 0, 0, 0, ColorEditorMargin, 0, 0, 0},
    {"Selected block background", RGB(0, 0, 128), 0, 0, 0, 0, 0, ColorActiveBackground, 0, 0, 0},
    {"Selected block text", RGB(255, 255, 255), 0, 0, 0, 0, 0, ColorActiveText, 0, 0, 0},
    {"Found text background", RGB(255, 255, 0), 0, 0, 0, 0, 0, ColorFoundBackground, 0, 0, 0},
    {"Found text", RGB(0, 0, 0), 0, 0, 0, 0, 0, ColorFoundText, 0, 0, 0},
    {"Write-up text", RGB(128, 128, 128), 0, 0, 0, 0, 0, ColorWriteUpText, 0, 0, 0},
    {},
};

ColorSet g_set{"Source/Editor window", kEditorColorSetKind, g_entries};

} // namespace

ColorSet& EditorColorSet()
{
    return g_set;
}

void RegisterEditorColorSet()
{
    // The registry keeps addresses: a second main window must not list the set twice.
    const auto sets = ColorSets();
    if (std::find(sets.begin(), sets.end(), &g_set) == sets.end())
        RegisterColorSet(g_set);
}
