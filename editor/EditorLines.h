// The editor's line store: one line of tab-expanded text, the list of a window's lines, the block fields.
#pragma once

#include "editor/LineText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A line holds at most this many characters.
constexpr uint32_t MaxLineLength = 32630;
// Typing and inserting at the caret refuse silently beyond this length.
constexpr uint32_t MaxTypedLength = 32759;
// Columns from here on cannot be reached.
constexpr uint32_t MaxGotoColumn = 32757;
// The horizontal scroll range of every editor window.
constexpr uint32_t EditorColumns = 32760;

// Text that the line operations refuse: they report through this and leave the line unchanged.
using LineLengthReport = void (*)(void* context);

// One line of text: tabs expanded, no line break. Columns are byte indices.
struct EditorLine {
    LineText text;

    EditorLine() = default;
    explicit EditorLine(std::string_view t) : text(t) {}
    explicit EditorLine(LineText t) noexcept : text(std::move(t)) {}

    uint32_t Length() const { return static_cast<uint32_t>(text.size()); }
    // Each lengthening operation answers false when the limit refused it (the line unchanged).
    bool InsertRun(uint32_t count, uint32_t column, char c);
    bool InsertAt(uint32_t column, std::string_view t);
    bool OverwriteAt(uint32_t column, std::string_view t);
    void DeleteAt(uint32_t count, uint32_t column);
};

// True when a line of newLength characters is allowed.
inline bool LineLengthAllowed(size_t newLength) { return newLength + 1 < MaxLineLength + 2; }

// The ordered lines of a window, held by value: a file of many lines costs no allocation per
// line beyond its text, and a loaded file's lines share the block they were read into. Condensed
// mode shows copies of the chosen lines; every edit leaves it first, so the copies are never
// written.
class EditorLines {
public:
    EditorLines() = default;
    EditorLines(const EditorLines&) = default;
    EditorLines& operator=(const EditorLines&) = default;
    EditorLines(EditorLines&&) noexcept = default;
    EditorLines& operator=(EditorLines&& other) noexcept
    {
        if (this != &other) {
            ReleaseShared();
            lines_ = std::move(other.lines_);
        }
        return *this;
    }
    ~EditorLines() { ReleaseShared(); }

    uint32_t Count() const { return static_cast<uint32_t>(lines_.size()); }
    bool Empty() const { return lines_.empty(); }
    EditorLine& operator[](uint32_t i) { return lines_[i]; }
    const EditorLine& operator[](uint32_t i) const { return lines_[i]; }
    void Append(std::string_view text) { lines_.emplace_back(text); }
    void Append(EditorLine line) { lines_.push_back(std::move(line)); }
    void Insert(uint32_t index, EditorLine line) { lines_.insert(lines_.begin() + index, std::move(line)); }
    EditorLine Remove(uint32_t index)
    {
        EditorLine line = std::move(lines_[index]);
        lines_.erase(lines_.begin() + index);
        return line;
    }
    void Clear()
    {
        ReleaseShared();
        lines_.clear();
    }
    void Reserve(size_t n) { lines_.reserve(n); }
    void Swap(EditorLines& other) { lines_.swap(other.lines_); }

private:
    // Gives the blocks of the shared texts back, once for each run of lines of one block, and
    // leaves those lines empty: the lines are about to go.
    void ReleaseShared() noexcept;

    std::vector<EditorLine> lines_;
};

// The marked block: the names under which the desktop file stores the fields.
enum : uint32_t { BlockNone = 0, BlockLines = 1, BlockColumn = 2, BlockStream = 3 };
struct BlockState {
    uint32_t BlockStat = BlockNone;
    uint32_t BlockLine1 = 0, BlockLine2 = 0;
    uint32_t BlockCol1 = 0, BlockCol2 = 0;
    uint32_t BlockAnchorLine = 0, BlockAnchorCol = 0;
    uint8_t BlockExtending = 0;

    bool operator==(const BlockState& o) const
    {
        return BlockStat == o.BlockStat && BlockLine1 == o.BlockLine1 && BlockLine2 == o.BlockLine2 &&
               BlockCol1 == o.BlockCol1 && BlockCol2 == o.BlockCol2;
    }
};

// Identifier characters: ASCII letters, digits, '_' and the bytes 0xC0 to 0xFF.
inline bool IsIdentChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0xC0;
}

// Whether every character of t is an identifier character (true for an empty t).
inline bool AllIdentChars(std::string_view t)
{
    for (unsigned char c : t)
        if (!IsIdentChar(c))
            return false;
    return true;
}
