// The text of a stream window: lines with one palette index per character, appended at a line
// width and re-flowed when that width changes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct SWLine {
    enum : uint8_t { Open = 0, AtWidth = 1, AtNewline = 2 };
    std::string text;
    std::string colours; // one palette index per character
    uint8_t endKind = Open;
};

class StreamLines {
public:
    static constexpr size_t kMaxLines = 512;
    static constexpr uint16_t kUnwrappedWidth = 1024;

    // Appends text up to its end or a zero byte; colours, when given, holds one index per byte
    // of text (a re-flow), else every character takes `colour`.
    void Append(std::string_view text, const char* colours, uint8_t colour);
    // A width below 1 counts as 1: a line must take at least one character to make progress.
    // Answers whether the width changed; the caller re-flows.
    bool SetWidth(uint32_t width);
    uint16_t Width() const { return width_; }
    // Lines broken at the width rejoin what follows and break again at the current width.
    void Reflow();
    void Clear() { lines_.clear(); }
    const std::deque<SWLine>& Lines() const { return lines_; }
    size_t LongestLine() const;

private:
    std::deque<SWLine> lines_;
    uint16_t width_ = kUnwrappedWidth;
};

// The stream window's colours. Characters keep a one-byte index, so the palette holds at most
// 256 colours; entry 0 is the window's own text colour, and once the palette is full a new
// colour takes the place of the oldest other entry.
class StreamPalette {
public:
    static constexpr size_t kMaxColours = 256;

    explicit StreamPalette(uint32_t textColour) : colours_{textColour} {}
    // The index of the colour (added when absent); it becomes the current one.
    uint8_t Select(uint32_t colour);
    uint8_t Current() const { return current_; }
    uint32_t ColourAt(uint8_t index) const { return index < colours_.size() ? colours_[index] : colours_[0]; }
    size_t Size() const { return colours_.size(); }

private:
    std::vector<uint32_t> colours_;
    uint8_t current_ = 0;
    uint8_t nextReused_ = 1;
};
