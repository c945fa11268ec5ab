// The syntax lexer that cuts a source line into coloured runs for painting.
#pragma once

#include <cstdint>

class Dictionary;

// Run classes; a word takes the class its syntax dictionary gives it.
constexpr uint8_t SyntaxLabel = 1;
constexpr uint8_t SyntaxString = 3;
constexpr uint8_t SyntaxComment = 4;
constexpr uint8_t SyntaxOperator = 5;
constexpr uint8_t SyntaxPlain = 6;

struct SourceRun {
    uint16_t length; // in characters; 0 ends the table
    uint8_t syntaxClass;
};

// The one run table, rewritten by every call. The painter may change the runs it gets back.
constexpr unsigned kMaxSourceRuns = 1317;
// Longest word handed to the dictionary; a longer word is classified by its start.
constexpr unsigned kMaxLexerWord = 4047;

// Cuts the line into runs ended by a run of length 0; with the option SyntaxHl off the whole
// line is one plain run. wordFlag goes to the dictionary's ClassOfWord; extraWordChars and
// asmMode come from the dictionary of the line's language. A blank joins the run before it.
// A line whose runs would overflow the table ends in one run that holds the rest of it.
SourceRun* ColorizeSourceLine(const char* line, uint16_t wordFlag, Dictionary* dict, const char* extraWordChars,
                              uint8_t asmMode);

// The dictionary lives in the editor: it installs its ClassOfWord here. Without it every
// word is plain text.
using ClassOfWordHook = uint16_t (*)(Dictionary* dict, const char* word, uint16_t flags);
void SetClassOfWordHook(ClassOfWordHook hook);
