// Matching walks each alternative element by element with no backtracking: '+' takes every
// further copy it can, so 'o+o' never matches, as the pattern syntax has always behaved.
#include "editor/SearchPattern.h"

#include "common/CharClass.h"
#include "common/LangText.h"
#include "editor/EditorHost.h"
#include "editor/EditorLines.h"

// Turns a search text into alternatives and finds the leftmost place where one of them matches.
// RegExprMatch goes through the text position by position, passes over bytes that FindStarts ruled
// out and gives the rest to WalkAlternative. Errors found by the constructor or by a walk both end
// in SyntaxError, and the match then returns 0 just as for no hit, so callers must look at valid
// to tell them apart. The table of first bytes is built once, so alternatives and caseSensitive
// must not change after the first match.
SearchPattern::SearchPattern(bool words, bool cases, bool regular, std::string_view text, EditorHost* host)
    : regExprs(regular), caseSensitive(cases), wholeWords(words), host_(host)
{
    if (!regExprs) {
        alternatives.emplace_back(text);
        return;
    }
    size_t from = 0;
    for (;;) {
        const size_t bar = text.find('|', from);
        // The split comes before any element is read, so '@' cannot quote a bar: 'a@|b' gives 'a@'
        // and 'b'. A literal bar is written '\X7C'. 'a||b', '|a', 'a|' and an empty text all yield
        // an empty piece and are refused.
        const std::string_view piece = text.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
        if (piece.empty()) {
            alternatives.clear();
            SyntaxError();
            return;
        }
        alternatives.emplace_back(piece);
        if (bar == std::string_view::npos)
            break;
        from = bar + 1;
    }
}

void SearchPattern::SyntaxError()
{
    if (!valid)
        return;
    valid = false;
    if (host_)
        host_->Message(LoadResString(6455), false);
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The one character an alternative must begin with, when its first element is a character; an
// element that may match anything, matches nothing yet or is malformed gives false.
bool FirstCharacter(const std::string& alt, bool regExprs, unsigned char& first)
{
    if (alt.empty())
        return false;
    if (!regExprs) {
        first = static_cast<unsigned char>(alt[0]);
        return true;
    }
    // False is the cautious answer: it costs speed but loses no hit. Malformed elements need it
    // too, or their positions would be passed over and the walk that reports the error would never
    // run.
    switch (alt[0]) {
    case '?':
    case '[':
    case '%':
    case '$':
    case '+': return false;
    case '@':
        if (alt.size() < 2)
            return false;
        first = static_cast<unsigned char>(alt[1]);
        return true;
    case '\\': {
        if (alt.size() < 4 || (alt[1] != 'X' && alt[1] != 'x'))
            return false;
        const int h = HexDigit(alt[2]), l = HexDigit(alt[3]);
        if (h < 0 || l < 0)
            return false;
        // '\X41' gives 4 * 16 + 1 = 65, an 'A'.
        first = static_cast<unsigned char>(h * 16 + l);
        return true;
    }
    default: first = static_cast<unsigned char>(alt[0]); return true;
    }
}

// A Miss lets the next alternative try; an Error ends the whole search and makes the pattern
// invalid.
enum class Walk { Hit, Miss, Error };

// Walks one alternative over text from p; on a hit, end is the position after it.
Walk WalkAlternative(const SearchPattern& pat, std::string_view alt, std::string_view text, uint32_t origin,
                     uint32_t p, uint32_t& end)
{
    const bool fold = !pat.caseSensitive;
    auto same = [fold](unsigned char a, unsigned char b) {
        return fold ? CharToUpper(a) == CharToUpper(b) : a == b;
    };
    const size_t n = text.size();
    size_t q = p;
    if (!pat.regExprs) {
        // Compared with what is left of the text, so the loop below cannot read past its end. The
        // subtraction cannot wrap, because RegExprMatch only passes positions inside the text.
        if (alt.size() > n - q)
            return Walk::Miss;
        for (size_t i = 0; i < alt.size(); ++i)
            if (!same(static_cast<unsigned char>(alt[i]), static_cast<unsigned char>(text[q + i])))
                return Walk::Miss;
        end = static_cast<uint32_t>(q + alt.size());
        return Walk::Hit;
    }
    bool matchedOne = false;
    unsigned char last = 0;  // the character matched just before, for '+'
    for (size_t i = 0; i < alt.size();) {
        const char e = alt[i];
        if (e == '%') {
            if (i != 0)
                return Walk::Error;
            // Both must be 0: a search that starts in the middle of a line does not take its
            // origin for the line's beginning.
            if (origin != 0 || p != 0)
                return Walk::Miss;
            ++i;
            continue;
        }
        if (e == '$') {
            if (i + 1 != alt.size())
                return Walk::Error;
            if (q != n)
                return Walk::Miss;
            ++i;
            continue;
        }
        if (e == '+') {
            if (i == 0 || !matchedOne)
                return Walk::Error;
            // Repeats the character that was matched, not the element before it: 'ab+' takes
            // 'abbb' from 'abbbc', but '[0-9]+' takes only '11' from '1123'.
            while (q < n && same(static_cast<unsigned char>(text[q]), last))
                ++q;
            ++i;
            continue;
        }
        // Every other element consumes one character.
        if (e == '[') {
            // The two forms have fixed sizes, '[a-z]' and '[~a-z]', so a list such as '[abc]' is
            // an error. A '~' directly before the '-' is the low end of a plain range, which is
            // why the later positions are tested as well.
            const bool outside = i + 1 < alt.size() && alt[i + 1] == '~' && i + 5 < alt.size() &&
                                 alt[i + 3] == '-' && alt[i + 5] == ']';
            const size_t a = outside ? i + 2 : i + 1;
            if (!outside && !(i + 4 < alt.size() && alt[i + 2] == '-' && alt[i + 4] == ']'))
                return Walk::Error;
            const unsigned char lo = static_cast<unsigned char>(alt[a]), hi = static_cast<unsigned char>(alt[a + 2]);
            if (lo == 0 || hi == 0)
                return Walk::Error;
            if (q >= n)
                return Walk::Miss;
            const unsigned char c = static_cast<unsigned char>(text[q]);
            // One comparison serves both forms: with '[~0-9]' a '5' is in the range and misses, an
            // 'x' is not and goes on. The bytes are compared as they are, so '[a-z]' does not
            // match 'Q' even when case is ignored.
            if ((c >= lo && c <= hi) == outside)
                return Walk::Miss;
            i = a + 4;
        } else if (e == '\\') {
            if (i + 1 >= alt.size() || (alt[i + 1] != 'X' && alt[i + 1] != 'x'))
                return Walk::Error;
            const int h = i + 2 < alt.size() ? HexDigit(alt[i + 2]) : -1;
            const int l = i + 3 < alt.size() ? HexDigit(alt[i + 3]) : -1;
            if (h < 0 || l < 0)
                return Walk::Error;
            if (q >= n || !same(static_cast<unsigned char>(text[q]), static_cast<unsigned char>(h * 16 + l)))
                return Walk::Miss;
            i += 4;
        } else if (e == '@') {
            if (i + 1 >= alt.size())
                return Walk::Miss;
            if (q >= n || !same(static_cast<unsigned char>(text[q]), static_cast<unsigned char>(alt[i + 1])))
                return Walk::Miss;
            i += 2;
        } else if (e == '?') {
            if (q >= n)
                return Walk::Miss;
            ++i;
        } else {
            if (q >= n || !same(static_cast<unsigned char>(text[q]), static_cast<unsigned char>(e)))
                return Walk::Miss;
            ++i;
        }
        // Each branch that gets here has checked q < n and moved i past its element, but left q on
        // the character it matched. A new element must do the same.
        last = static_cast<unsigned char>(text[q]);
        matchedOne = true;
        ++q;
    }
    end = static_cast<uint32_t>(q);
    return Walk::Hit;
}

} // namespace

void SearchPattern::FindStarts()
{
    canStart_.fill(false);
    for (const std::string& alt : alternatives) {
        unsigned char first = 0;
        if (!FirstCharacter(alt, regExprs, first)) {
            // One alternative without a known first character opens all positions, so the others
            // need no look.
            canStart_.fill(true);
            break;
        }
        canStart_[first] = true;
        if (!caseSensitive) {
            // Folding joins a-z to A-Z and 0xE0-0xFF to 0xC0-0xDF, and nothing else.
            const unsigned char upper = CharToUpper(first);
            canStart_[upper] = true;
            if ((upper >= 'A' && upper <= 'Z') || (upper >= 0xC0 && upper <= 0xDF))
                canStart_[static_cast<unsigned char>(upper + 32)] = true;
        }
    }
    startsKnown_ = true;
}

uint32_t RegExprMatch(SearchPattern& pattern, uint32_t start, std::string_view text)
{
    if (!pattern.valid || start >= text.size())
        return 0;
    if (!pattern.startsKnown_)
        pattern.FindStarts();
    const size_t n = text.size();
    for (size_t p = start; p < n; ++p) {
        if (!pattern.canStart_[static_cast<unsigned char>(text[p])])
            continue;
        for (const std::string& alt : pattern.alternatives) {
            uint32_t end = 0;
            const Walk walk = WalkAlternative(pattern, alt, text, start, static_cast<uint32_t>(p), end);
            if (walk == Walk::Error) {
                pattern.SyntaxError();
                return 0;
            }
            // A pattern such as '%' alone matches without taking a character. Such a hit is
            // dropped, since a length of 0 already means no hit.
            if (walk == Walk::Miss || end == p)
                continue;
            // A refusal here passes the turn to the next alternative at the same position: over
            // 'ab', the pattern 'a|ab' gives 'a' normally, but 'ab' with whole words. The end of
            // the text counts as the end of a word.
            if (pattern.wholeWords) {
                if (p != start && IsIdentChar(static_cast<unsigned char>(text[p - 1])))
                    continue;
                if (end < n && IsIdentChar(static_cast<unsigned char>(text[end])))
                    continue;
            }
            pattern.matchOffset = static_cast<uint32_t>(p - start);
            return static_cast<uint32_t>(end - p);
        }
    }
    return 0;
}
