// Tokens of the script language and of its preprocessor. Line splices (backslash, new line) are
// invisible to everything above the lexer.
#include "ccomp/Lexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ccomp {

// Turns source text into tokens on demand: Next skips white space and comments, notes whether a
// line start or space came before, then picks the token's kind from its first character. Peek and
// Advance are the layer below and hide line splices, so the rest of the code looks at characters
// through them. Peek leaves the position alone, while Advance moves it and counts lines. The end
// of the text is the value -1, and Next answers it with an End token.
Lexer::Lexer(std::string_view text, uint16_t file, Diagnostics& diag) : text_(text), file_(file), diag_(diag) {}

// The character ahead of the position, line splices skipped.
int Lexer::Peek(size_t ahead)
{
    size_t p = pos_;
    for (;;) {
        // A splice is two characters with a bare new line and three with a carriage return before
        // it; several in a row are skipped together.
        while (p < text_.size() && text_[p] == '\\' &&
               ((p + 1 < text_.size() && text_[p + 1] == '\n') ||
                (p + 2 < text_.size() && text_[p + 1] == '\r' && text_[p + 2] == '\n')))
            p += text_[p + 1] == '\n' ? 2 : 3;
        if (p >= text_.size())
            return -1;
        // The cast keeps bytes from 0x80 up positive, so that none of them can be mistaken for the
        // -1 of the end or upset the character class functions.
        if (ahead == 0)
            return static_cast<unsigned char>(text_[p]);
        --ahead;
        ++p;
    }
}

void Lexer::Advance()
{
    // Splices are stepped over first, and each still counts as a line, so later positions match
    // the lines of the source text.
    for (;;) {
        if (pos_ < text_.size() && text_[pos_] == '\\') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
                pos_ += 2;
                ++line_;
                continue;
            }
            if (pos_ + 2 < text_.size() && text_[pos_ + 1] == '\r' && text_[pos_ + 2] == '\n') {
                pos_ += 3;
                ++line_;
                continue;
            }
        }
        break;
    }
    if (pos_ < text_.size()) {
        if (text_[pos_] == '\n')
            ++line_;
        ++pos_;
    }
}

void Lexer::SkipSpaceAndComments(bool& newline, bool& space)
{
    for (;;) {
        int c = Peek();
        if (c == '\n') {
            newline = true;
            space = true;
            Advance();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 0x1A) {
            space = true;
            Advance();
        } else if (c == '/' && Peek(1) == '/') {
            // The new line itself stays unread, so the next turn of the loop sees it and sets the
            // newline flag.
            while (Peek() != -1 && Peek() != '\n')
                Advance();
            space = true;
        } else if (c == '/' && Peek(1) == '*') {
            SourcePos start{file_, line_};
            Advance();
            Advance();
            for (;;) {
                int d = Peek();
                if (d == -1)
                    diag_.Error(start, "Unterminated comment");
                if (d == '*' && Peek(1) == '/') {
                    Advance();
                    Advance();
                    break;
                }
                Advance();
            }
            space = true;
        } else {
            return;
        }
    }
}

Token Lexer::Next()
{
    bool newline = false;
    bool space = false;
    SkipSpaceAndComments(newline, space);
    Token t;
    t.bol = newline || atLineStart_;
    t.spaceBefore = space || t.bol;
    atLineStart_ = false;
    t.pos = {file_, line_};
    int c = Peek();
    if (c == -1) {
        t.kind = Tok::End;
        t.bol = true;
        return t;
    }
    if (std::isalpha(c) || c == '_') {
        t.kind = Tok::Ident;
        while (std::isalnum(Peek()) || Peek() == '_') {
            t.text.push_back(static_cast<char>(Peek()));
            Advance();
        }
        return t;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(Peek(1)))) {
        t.kind = Tok::Number;
        // The spelling is collected greedily and judged later by the parser. A sign joins it after
        // an exponent letter: 1e+5 is one token, while 0x1e+5 stops before the plus because its
        // second character is x.
        for (;;) {
            int d = Peek();
            if (std::isalnum(d) || d == '.' || d == '_' ||
                ((d == '+' || d == '-') && !t.text.empty() &&
                 (t.text.back() == 'e' || t.text.back() == 'E') &&
                 !(t.text.size() > 1 && (t.text[1] == 'x' || t.text[1] == 'X')))) {
                t.text.push_back(static_cast<char>(d));
                Advance();
            } else {
                break;
            }
        }
        return t;
    }
    if (c == '"' || c == '\'') {
        t.kind = c == '"' ? Tok::String : Tok::Char;
        t.text.push_back(static_cast<char>(c));
        Advance();
        for (;;) {
            int d = Peek();
            // The new line is not consumed, so the token after a Bad one is still marked as the
            // first of its line.
            if (d == -1 || d == '\n') {
                t.kind = Tok::Bad;
                break;
            }
            t.text.push_back(static_cast<char>(d));
            Advance();
            // The character after a backslash is taken along with it, so an escaped quote does not
            // end the literal.
            if (d == '\\') {
                int e = Peek();
                if (e == -1 || e == '\n') {
                    t.kind = Tok::Bad;
                    break;
                }
                t.text.push_back(static_cast<char>(e));
                Advance();
            } else if (d == c) {
                break;
            }
        }
        return t;
    }
    // Longer spellings must stand before their own prefixes, since the first match wins: with <<
    // ahead of <<= the latter would fall apart into two tokens.
    static const char* const puncts[] = {"...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
                                         "&&",  "||",  "+=",  "-=", "*=", "/=", "%=", "&=", "^=", "|=", "##"};
    for (const char* p : puncts) {
        size_t n = std::strlen(p);
        bool match = true;
        for (size_t i = 0; i < n && match; ++i)
            match = Peek(i) == static_cast<unsigned char>(p[i]);
        if (match) {
            t.kind = Tok::Punct;
            t.text = p;
            for (size_t i = 0; i < n; ++i)
                Advance();
            return t;
        }
    }
    if (std::strchr("#[](){}.&*+-~!/%<>^|?:;=,", c)) {
        t.kind = Tok::Punct;
        t.text.push_back(static_cast<char>(c));
        Advance();
        return t;
    }
    char shown[8];
    std::snprintf(shown, sizeof shown, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    diag_.Error(t.pos, std::string("Invalid character '") + shown + "'");
}

} // namespace ccomp
