// The static button tables of the frame's toolbars and of the windows' local toolbars.
#include "frame/main/Toolbar.h"

namespace {

// Holds the button rows of the toolbars as constant arrays and hands out a pointer to the first
// row of each. No length goes with the pointer, so a reader has to walk the rows until it meets
// the all-zero one, which must stay last in each table. The third value of a button row is its
// command, for example 20554 for the Load dialog. A separator row has a null text and a small
// number in that place.
constexpr uint16_t SEP = GadgetSeparator;

// The first value and the command differ in the upper rows, such as 20673 and 20554, and are equal
// from "Erase" on, so neither can be derived from the other. The key names F7 to F12 are only part
// of the text; nothing in this table binds the keys, so a changed key needs its text changed here
// as well.
const GadgetDescr kMain[] = {
    {20673, 0, 20554, "Load file...", GadgetCommand},
    {20674, 0, 20683, "Re-load file", GadgetCommand},
    {21301, 0, 20553, "Save file..", GadgetCommand},
    {SEP, 0, 8, nullptr, 0},
    {21839, 0, 21061, "Select chip...", GadgetCommand},
    {21916, 0, 21841, "Chip selection history...", GadgetCommand},
    {SEP, 0, 8, nullptr, 0},
    {20652, 0, 21864, "Program chip", GadgetCommand},
    {SEP, 0, 12, nullptr, 0},
    {22076, 0, 22076, "Erase   F7", GadgetCommand},
    {22078, 0, 22078, "Blank Check   F8", GadgetCommand},
    {21513, 0, 21513, "Program   F9", GadgetCommand},
    {22077, 0, 22077, "Verify   F10", GadgetCommand},
    {20540, 0, 20540, "Read   F11", GadgetCommand},
    {21603, 0, 21603, "Auto programming   F12", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// The only table whose second value is not 0 throughout. In its button rows the first value equals
// the command. "Condensed mode" is the one two-state button here.
const GadgetDescr kEditor[] = {
    {21447, 7, 21447, "New file", GadgetCommand},
    {21448, 8, 21448, "Open file...", GadgetCommand},
    {21449, 9, 21449, "Save file", GadgetCommand},
    {21450, 0, 21450, "Save file as...", GadgetCommand},
    {21635, 15, 21635, "Print...", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21462, 2, 21462, "Copy to clipboard", GadgetCommand},
    {21463, 1, 21463, "Cut to clipboard", GadgetCommand},
    {21464, 3, 21464, "Paste from clipboard", GadgetCommand},
    {21458, 0, 21458, "Move block", GadgetCommand},
    {21455, 0, 21455, "Turn selection off", GadgetCommand},
    {21457, 0, 21457, "Copy block to cursor location", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21459, 13, 21459, "Search for text...", GadgetCommand},
    {21461, 0, 21461, "Next search", GadgetCommand},
    {21460, 14, 21460, "Search/replace...", GadgetCommand},
    {22167, 0, 22167, "Display multi-file search results...", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21796, 0, 21796, "Set bookmark...", GadgetCommand},
    {21797, 0, 21797, "Retrieve bookmark...", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21487, 0, 21487, "Editor options...", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21804, 0, 21804, "Condensed mode", GadgetTwoState},
    {21807, 0, 21807, "Condensed mode setup...", GadgetCommand},
    {SEP, 0, 10, nullptr, 0},
    {21799, 4, 21799, "Undo", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// Just the end row, so a toolbar without buttons can be walked like the others and needs no null
// pointer.
const GadgetDescr kEmpty[] = {{0, 0, 0, nullptr, 0}};

// Here the first value and the command differ in most rows, so look a button up by its third
// value.
const GadgetDescr kBufferDump[] = {
    {20836, 0, 20619, "New address", GadgetCommand},
    {20837, 0, 20618, "Display options...", GadgetCommand},
    {20825, 0, 20634, "Modify data...", GadgetCommand},
    {21908, 0, 21908, "Operations with block...", GadgetCommand},
    {21702, 0, 21588, "View only/Allow edit", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// Command 20618 also stands in the buffer dump table under another text.
const GadgetDescr kWordPane[] = {
    {22164, 0, 21787, "Write up word", GadgetCommand},
    {20837, 0, 20618, "Pane setup...", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// First values are shared between tables while the commands are not: 20825 goes with 20500 here
// and with 20634 in the buffer dump table.
const GadgetDescr kWatches[] = {
    {20819, 0, 20519, "Add watch...", GadgetCommand},
    {20827, 0, 20518, "Delete watch", GadgetCommand},
    {20828, 0, 20517, "Delete all watches", GadgetCommand},
    {20825, 0, 20500, "Modify", GadgetCommand},
    {20818, 0, 20515, "Inspect", GadgetCommand},
    {20837, 0, 20516, "Display options...", GadgetCommand},
    {20537, 0, 20947, "Set data break on read", GadgetCommand},
    {20538, 0, 20948, "Set data break on write", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// "Clear window" is command 20684 here but 21391 in the I/O stream table, though both rows begin
// with 20685.
const GadgetDescr kConsole[] = {
    {20839, 0, 20611, "Help on message", GadgetCommand},
    {20685, 0, 20684, "Clear window", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// "Add watch" sends 20690 here, not the 20519 of the Watches table.
const GadgetDescr kScriptSource[] = {
    {22193, 0, 22165, "Right pane on/off", GadgetTwoState},
    {SEP, 0, 6, nullptr, 0},
    {20894, 0, 20893, "Execute one line", GadgetCommand},
    {21134, 0, 20895, "Run", GadgetCommand},
    {21136, 0, 21135, "Stop", GadgetCommand},
    {20817, 0, 20562, "Toggle break", GadgetCommand},
    {20819, 0, 20690, "Add watch", GadgetCommand},
    {20821, 0, 20493, "Display current line", GadgetCommand},
    {20820, 0, 20625, "Set new PC", GadgetCommand},
    {21371, 0, 21370, "Restart script", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

const GadgetDescr kIOStream[] = {
    {21389, 0, 21390, "Wrap lines", GadgetTwoState},
    {20685, 0, 21391, "Clear window", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

} // namespace

// The tables have static storage, so the pointers stay valid for the whole run and must not be
// freed.
const GadgetDescr* MainGadgets() { return kMain; }
const GadgetDescr* EditorGadgets() { return kEditor; }
const GadgetDescr* EmptyGadgets() { return kEmpty; }
const GadgetDescr* BufferDumpGadgets() { return kBufferDump; }
const GadgetDescr* WordPaneGadgets() { return kWordPane; }
const GadgetDescr* WatchesGadgets() { return kWatches; }
const GadgetDescr* ConsoleGadgets() { return kConsole; }
const GadgetDescr* ScriptSourceGadgets() { return kScriptSource; }
const GadgetDescr* IOStreamGadgets() { return kIOStream; }
