// The console list: every reported message, line by line, with its kind and help id.
#pragma once

#include "frame/window/CellGrid.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// Kind indexes of console lines (and of message kinds 102, 103, 104).
enum : uint8_t { ConsoleError = 0, ConsoleInformation = 1, ConsoleUserOutput = 2 };

struct ConsoleItem {
    std::string text;
    uint8_t kind = ConsoleError;
    uint16_t helpId = 0;
};

class ConsoleList {
public:
    static constexpr size_t MaxLines = 256;

    // Splits the text at each "\n" (every "\r" dropped) and appends one line per piece, the
    // piece after the last "\n" included; the oldest lines go so that at most MaxLines remain.
    void Add(std::string_view text, uint8_t kind, uint16_t helpId);
    void Clear() { lines_.clear(); }
    // Takes the newest line out (the scripts' continued output joins text to it).
    std::optional<ConsoleItem> TakeLast();

    size_t Count() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    const ConsoleItem& operator[](size_t index) const { return lines_[index]; }
    // Length of the longest line.
    size_t Width() const;

private:
    std::deque<ConsoleItem> lines_;
};

// What a Console window shows of the list. The top line, the current line and the left
// column are the pane's own (its cell grid); the view adds how many lines the window showed at
// its last refresh, so that only new lines scroll it.
class ConsoleView {
public:
    // Colour ids of the Console's colour set.
    enum : uint16_t { ColorBackground = 20771, ColorInformation = 20772, ColorError = 21324, ColorUserOutput = 21325,
                      ColorActiveBackground = 20779, ColorActiveText = 20780 };
    static uint16_t TextColorOfKind(uint8_t kind);

    // After the pane's set-up: the list's lines at width 0; a list with lines scrolls to its
    // end at the first refresh.
    void Setup(const ConsoleList& list, CellGrid& grid);
    // The scroll state from the list; new lines make the newest current, in the bottom row.
    void Refresh(const ConsoleList& list, CellGrid& grid);
    // Empties the list: nothing is shown until the next message.
    void Clear(ConsoleList& list, CellGrid& grid);
    // The help id of the current line; none when the list is empty.
    std::optional<uint16_t> CurrentHelpId(const ConsoleList& list, const CellGrid& grid) const;
    // The line's text from the left column on.
    static std::string VisiblePart(const ConsoleList& list, size_t line, size_t leftColumn);

    size_t shownCount = 0;
};

// The one list that every Console window shows.
ConsoleList& TheConsoleList();

// Copies the text to the console log (when on), then appends its lines to the list.
void LogConsoleMessage(ConsoleList& list, std::string_view text, uint8_t kind, uint16_t helpId);
