// Bracket matching: from a bracket or comment delimiter at the caret to its partner, skipping
// comments.
#pragma once

#include <cstdint>
#include <string_view>

class EditorDocument;
class EditorLines;

struct TextPosition {
    uint32_t line = 0;
    uint32_t column = 0;
};

// The partner u of the token t that stands at from, searched forward or backward with a
// nesting count; false when there is none. Forward, "//" ends a line and block comments are
// skipped unless t itself begins with '/'; backward, a line is entered before its first "//"
// and every block comment is skipped.
bool FindPartner(const EditorLines& lines, TextPosition from, std::string_view t, std::string_view u, bool forward,
                 TextPosition& partner);

// Command 22169: the caret goes to the partner of the bracket or comment delimiter under it.
// The status says "Match found." or "Nothing to match"; a token without partner also reports
// 6543 "Match not found".
void CmMatchBracket(EditorDocument& doc);
