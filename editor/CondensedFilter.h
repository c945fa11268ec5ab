// Which lines condensed mode shows: the lines holding a pattern, or the lines whose first
// non-blank character stands in a column compared with a given one.
#pragma once

#include "editor/SearchPattern.h"

#include <cstdint>
#include <optional>
#include <string_view>

class EditorHost;

// The kinds and column conditions of the options CndnsType and CndnsColCond.
enum : uint32_t { CondensedByString = 0, CondensedByColumn = 1 };
enum : uint32_t { ColumnEqual = 0, ColumnNotEqual = 1, ColumnLess = 2, ColumnGreater = 3 };

class CondensedFilter {
public:
    // Takes the condensed-mode options as they are now. A pattern error is reported through
    // host and leaves the filter invalid.
    explicit CondensedFilter(EditorHost* host);
    // The filter of the given settings (tests and callers that keep their own).
    CondensedFilter(uint32_t type, std::string_view text, bool regExprs, bool caseSensitive, bool wholeWords,
                    uint32_t column, uint32_t condition, EditorHost* host);

    // False once the pattern turned out invalid: condensed mode ends.
    bool Valid() const { return !pattern_ || pattern_->valid; }
    // Empty lines never qualify, nor lines of blanks only when compared by column.
    bool Qualifies(std::string_view line);

private:
    uint32_t type_;
    uint32_t column_;
    uint32_t condition_;
    std::optional<SearchPattern> pattern_;
};

// The first non-blank column of a line, counted from 1; 0 for a line of blanks only.
uint32_t FirstNonBlankColumn(std::string_view line);
