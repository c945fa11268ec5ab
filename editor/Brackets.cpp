// Bracket matching over the editor's lines, and the command that moves the caret to the partner.
#include "editor/Brackets.h"

#include "common/LangText.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLines.h"

#include <string>
#include <vector>

namespace {

struct BracketRow {
    std::string_view token, partner;
    bool forward;
};

// Searched in this order: the first row whose token stands at the caret decides.
constexpr BracketRow kBracketRows[] = {
    {"(", ")", true},   {"{", "}", true},   {"[", "]", true},   {"/*", "*/", true},
    {")", "(", false},  {"}", "{", false},  {"]", "[", false},  {"*/", "/*", false},
};

bool At(std::string_view text, uint32_t column, std::string_view s)
{
    return column <= text.size() && text.size() - column >= s.size() && text.compare(column, s.size(), s) == 0;
}

// Where a backward walk enters a line: before its first "//", else at its last character.
uint32_t BackwardEntry(std::string_view text)
{
    const size_t comment = text.find("//");
    if (comment == std::string::npos)
        return text.empty() ? 0 : static_cast<uint32_t>(text.size() - 1);
    return comment == 0 ? 0 : static_cast<uint32_t>(comment - 1);
}

// One search in progress: the command's own, or one that finds the end of a comment it met.
struct Search {
    std::string_view t, u;
    bool forward;
    TextPosition caret, p;
    uint64_t depth = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

bool FindPartner(const EditorLines& lines, TextPosition from, std::string_view t, std::string_view u, bool forward,
                 TextPosition& partner)
{
    // One position to the left; a line start continues on the line before.
    auto stepBack = [&lines](TextPosition& p) {
        if (p.column > 0) {
            --p.column;
            return true;
        }
        if (p.line == 0)
            return false;
        --p.line;
        p.column = BackwardEntry(lines[p.line].text);
        return true;
    };
    // Comments inside comments are searched the same way: an explicit stack keeps a long run
    // of "*/" from nesting the walk as deep as the line is long.
    std::vector<Search> stack{{t, u, forward, from, from}};
    for (;;) {
        Search& s = stack.back();
        if (s.p.line >= lines.Count())
            return false;
        const LineText& text = lines[s.p.line].text;
        const uint32_t column = s.p.column;
        const bool atCaret = s.p.line == s.caret.line && column == s.caret.column;
        if (!atCaret && At(text, column, s.t.substr(0, s.u.size()))) {
            ++s.depth;
        } else if (At(text, column, s.u)) {
            if (s.depth == 0) {
                const TextPosition found = s.p;
                stack.pop_back();
                if (stack.empty()) {
                    partner = found;
                    return true;
                }
                Search& outer = stack.back();
                if (outer.forward) {
                    outer.p = {found.line, found.column + 2};
                } else {
                    outer.p = found;
                    if (!stepBack(outer.p))
                        return false;
                }
                continue;
            }
            --s.depth;
        }
        if (s.forward) {
            if (column >= text.size() || At(text, column, "//")) {
                s.p = {s.p.line + 1, 0};
                continue;
            }
            if (!atCaret && s.t.front() != '/' && At(text, column, "/*")) {
                const TextPosition start = s.p;
                stack.push_back({"/*", "*/", true, start, start});
                continue;
            }
            ++s.p.column;
        } else {
            if (column > 0 && column < text.size() && text[column] == '/' && text[column - 1] == '*') {
                const TextPosition end{s.p.line, column - 1};
                stack.push_back({"*/", "/*", false, end, end});
                continue;
            }
            if (!stepBack(s.p))
                return false;
        }
    }
}

void CmMatchBracket(EditorDocument& doc)
{
    const uint32_t line = doc.CaretLine(), column = doc.CaretColumn();
    if (line >= doc.LineCount() || column > doc.lines[line].Length()) {
        doc.Status("Nothing to match");
        return;
    }
    const LineText& text = doc.lines[line].text;
    std::string chars;
    for (uint32_t c = column; c < text.size() && chars.size() < 6 && !IsBlank(text[c]); ++c)
        chars += text[c];
    for (const BracketRow& row : kBracketRows) {
        if (chars.compare(0, row.token.size(), row.token) != 0)
            continue;
        TextPosition partner;
        if (FindPartner(doc.lines, {line, column}, row.token, row.partner, row.forward, partner)) {
            doc.GotoLine(partner.line);
            doc.GotoColumn(partner.column, 1);
            // The partner shows in the found-text colours until the next paint.
            doc.View().Mark(partner.line, partner.column, partner.column + static_cast<uint32_t>(row.partner.size()) - 1);
            doc.Status("Match found.");
            return;
        }
        doc.Host().Message(LoadResString(6543), false);
    }
    doc.Status("Nothing to match");
}
