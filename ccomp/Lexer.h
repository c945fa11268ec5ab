// Splits one source text into tokens: identifiers, numbers, character and string literals and
// punctuators, with their line and whether each starts a line (for preprocessor directives).
#pragma once

#include "ccomp/Diagnostics.h"

#include <string>
#include <string_view>

namespace ccomp {

// Bad: an unterminated character or string constant, up to the end of its line. The preprocessor
// lets it pass where C text may be ill-formed (skipped groups, #error); the parser refuses it.
enum class Tok : uint8_t { End, Ident, Number, Char, String, Punct, Bad };

struct Token {
    Tok kind = Tok::End;
    bool bol = false;         // first token of its line
    bool spaceBefore = false; // white space (or a line start) before it
    bool noExpand = false;    // an identifier that macro expansion must leave alone
    SourcePos pos;
    std::string text; // the token's spelling; literals keep their quotes and escapes

    bool Is(const char* punct) const { return kind == Tok::Punct && text == punct; }
};

class Lexer {
public:
    // text must outlive the lexer.
    Lexer(std::string_view text, uint16_t file, Diagnostics& diag);

    Token Next();

private:
    int Peek(size_t ahead = 0);
    void Advance();
    void SkipSpaceAndComments(bool& newline, bool& space);

    std::string_view text_;
    size_t pos_ = 0;
    uint32_t line_ = 1;
    uint16_t file_;
    bool atLineStart_ = true;
    Diagnostics& diag_;
};

} // namespace ccomp
