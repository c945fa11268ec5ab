// StreamLines: appending and re-flowing a stream window's text.
#include "script/windows/StreamLines.h"

#include <algorithm>

// Append fills the last line while it is Open and otherwise starts a new one, dropping the oldest
// once 512 are held. A width change takes two steps, SetWidth and then Reflow, which feeds the
// stored lines back through Append. StreamPalette separately hands out one-byte colour indices.
void StreamLines::Append(std::string_view text, const char* colours, uint8_t colour)
{
    size_t i = 0;
    for (;;) {
        if (lines_.empty() || lines_.back().endKind != SWLine::Open) {
            if (lines_.size() == kMaxLines)
                lines_.pop_front();
            lines_.emplace_back();
        }
        SWLine& line = lines_.back();
        bool ended = false;
        while (!ended && line.text.size() < width_) {
            // Tested only after a line is opened, so text that ends in a newline or just fills the
            // width leaves an empty Open line last.
            if (i == text.size() || text[i] == '\0')
                return;
            const char c = text[i];
            const char code = colours ? colours[i] : static_cast<char>(colour);
            ++i;
            if (c == '\n') {
                line.endKind = SWLine::AtNewline;
                ended = true;
            } else if (c != '\r') {
                line.text.push_back(c);
                line.colours.push_back(code);
            }
        }
        // At width 3, "abc\n" gives "abc" AtWidth, then an empty line AtNewline.
        if (!ended)
            line.endKind = SWLine::AtWidth;
    }
}

bool StreamLines::SetWidth(uint32_t width)
{
    const uint16_t w = static_cast<uint16_t>(std::clamp<uint32_t>(width, 1, kUnwrappedWidth));
    if (w == width_)
        return false;
    width_ = w;
    return true;
}

void StreamLines::Reflow()
{
    std::deque<SWLine> old;
    old.swap(lines_);
    for (SWLine& line : old) {
        if (line.endKind == SWLine::AtNewline) {
            // Stored lines hold no newline, so it goes back in to end the line again; the 0 keeps
            // both strings equally long.
            line.text.push_back('\n');
            line.colours.push_back(0);
        }
        Append(line.text, line.colours.data(), 0);
    }
}

size_t StreamLines::LongestLine() const
{
    size_t longest = 0;
    for (const SWLine& line : lines_)
        longest = std::max(longest, line.text.size());
    return longest;
}

uint8_t StreamPalette::Select(uint32_t colour)
{
    auto at = std::find(colours_.begin(), colours_.end(), colour);
    if (at != colours_.end()) {
        current_ = static_cast<uint8_t>(at - colours_.begin());
    } else if (colours_.size() < kMaxColours) {
        colours_.push_back(colour);
        current_ = static_cast<uint8_t>(colours_.size() - 1);
    } else {
        // Text already written in the reused entry takes the new colour.
        colours_[nextReused_] = colour;
        current_ = nextReused_;
        // Wraps from 255 to 1, so entry 0 is not reused.
        nextReused_ = nextReused_ == kMaxColours - 1 ? 1 : static_cast<uint8_t>(nextReused_ + 1);
    }
    return current_;
}
