// The editor's own search patterns: '|' alternatives of literal characters, '?', '@'c, '\X'hh,
// ranges, '%', '$' and '+'. Not a general regular-expression engine: users' stored patterns
// rely on exactly this syntax.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EditorHost;

class SearchPattern {
public:
    // regExprs 0: every character of text stands for itself. A syntax error found here (an
    // empty alternative) is reported through host at once.
    SearchPattern(bool wholeWords, bool caseSensitive, bool regExprs, std::string_view text,
                  EditorHost* host = nullptr);

    bool regExprs, caseSensitive, wholeWords;
    // Offset of the last hit from the search origin.
    uint32_t matchOffset = 0;
    // Cleared by the first syntax error; an invalid pattern matches nothing.
    bool valid = true;
    std::vector<std::string> alternatives;

    // Reports "Invalid regular expression" once and clears valid.
    void SyntaxError();

private:
    friend uint32_t RegExprMatch(SearchPattern& pattern, uint32_t start, std::string_view text);
    // The bytes at which some alternative can begin, made at the first match: a position whose
    // byte is not among them is passed over without a walk.
    void FindStarts();
    std::array<bool, 256> canStart_{};
    bool startsKnown_ = false;
    EditorHost* host_;
};

// The length of the first hit in text from column start on (0 for none): leftmost position,
// then pattern order. The hit begins at start + pattern.matchOffset. A malformed element is
// reported when a walk first reaches it, and then the match fails.
uint32_t RegExprMatch(SearchPattern& pattern, uint32_t start, std::string_view text);
