// The console list: every reported message, line by line, with its kind and help id.
#pragma once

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

// What a Console window shows of the list: which line is on top, which is current, and how
// many lines it showed at its last refresh.
class ConsoleView {
public:
    // Colour ids of the Console's colour set.
    enum : uint16_t { ColorBackground = 20771, ColorInformation = 20772, ColorError = 21324, ColorUserOutput = 21325,
                      ColorActiveBackground = 20779, ColorActiveText = 20780 };
    static uint16_t TextColorOfKind(uint8_t kind);

    // A new window scrolls to the end at its first refresh.
    void Setup(const ConsoleList& list);
    // New lines: the newest becomes current, scrolled into the bottom row.
    void Refresh(const ConsoleList& list, size_t visibleRows);
    void Clear(ConsoleList& list);
    // The line under row of the window becomes current; false when there is none.
    bool SelectRow(const ConsoleList& list, size_t row);
    // The help id of the current line; none when the list is empty.
    std::optional<uint16_t> CurrentHelpId(const ConsoleList& list) const;
    // The line's text from the left column on.
    static std::string VisiblePart(const ConsoleList& list, size_t line, size_t leftColumn);

    size_t shownCount = 0;
    size_t topLine = 0;
    size_t currentLine = 0;
    size_t leftColumn = 0;
};

// The one list that every Console window shows.
ConsoleList& TheConsoleList();

// Copies the text to the console log (when on), then appends its lines to the list.
void LogConsoleMessage(ConsoleList& list, std::string_view text, uint8_t kind, uint16_t helpId);
