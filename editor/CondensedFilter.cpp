// The condensed-mode filter conditions.
#include "editor/CondensedFilter.h"

#include "editor/EditorOptions.h"

// Decides line by line what condensed mode shows. The constructor settles the test: a pattern is
// built for CondensedByString alone, and its presence, not type_, later steers Qualifies, so other
// type values use the column test.
CondensedFilter::CondensedFilter(EditorHost* host)
    : CondensedFilter(CndnsType, CndnsString, CndnsRegExprs != 0, CndnsCaseSens != 0, CndnsWholeWords != 0,
                      CndnsColumn, CndnsColCond, host)
{
}

CondensedFilter::CondensedFilter(uint32_t type, std::string_view text, bool regExprs, bool caseSensitive,
                                 bool wholeWords, uint32_t column, uint32_t condition, EditorHost* host)
    : type_(type), column_(column), condition_(condition)
{
    if (type_ == CondensedByString)
        pattern_.emplace(wholeWords, caseSensitive, regExprs, text, host);
}

uint32_t FirstNonBlankColumn(std::string_view line)
{
    const size_t first = line.find_first_not_of(' ');
    // The 0-based offset becomes a 1-based column: "  x" gives 3, which leaves 0 free to mean no
    // non-blank. Only a space counts as blank here, so a leading tab gives 1.
    return first == std::string_view::npos ? 0 : static_cast<uint32_t>(first + 1);
}

bool CondensedFilter::Qualifies(std::string_view line)
{
    if (line.empty())
        return false;
    if (pattern_)
        return pattern_->valid && RegExprMatch(*pattern_, 0, line) != 0;
    const uint32_t first = FirstNonBlankColumn(line);
    if (first == 0)
        return false;
    switch (condition_) {
    case ColumnNotEqual: return first != column_;
    case ColumnLess: return first < column_;
    case ColumnGreater: return first > column_;
    // An unknown condition from an edited options file compares as "equal to".
    default: return first == column_;
    }
}
