// The syntax lexer: one pass over the line, building runs of equal class in a fixed table.
#include "common/ColorizeSourceLine.h"

#include "common/FrameOptions.h"

#include <cstring>

namespace {

constexpr uint8_t kNoRunYet = 0xFF;
constexpr uint8_t kLeadingBlanks = 0xFE;

SourceRun g_runs[kMaxSourceRuns];
char g_word[kMaxLexerWord + 1];

uint16_t NoDictionary(Dictionary*, const char*, uint16_t)
{
    return SyntaxPlain;
}
ClassOfWordHook g_classOfWord = NoDictionary;

bool IsDelimiter(unsigned char c)
{
    return c == 0 || std::strchr(" ;:(){}[],=+-.!*<>\\&^|%'\"/#", c) != nullptr;
}

// The lexer's identifier characters: those of IsIdentChar without '@'.
bool IsLexerIdent(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' ||
           c >= 0xC0;
}

// Builds the runs. Once the table is full the last run takes the rest of the line, so the
// runs always cover every character the painter is given.
class RunBuilder {
public:
    explicit RunBuilder(bool colour) : colour_(colour)
    {
        g_runs[0] = {0, colour ? kNoRunYet : SyntaxPlain};
    }

    void Add(uint8_t cls, size_t count)
    {
        if (count == 0)
            return;
        SourceRun* run = &g_runs[cur_];
        if (run->syntaxClass == kNoRunYet || run->syntaxClass == kLeadingBlanks)
            run->syntaxClass = cls;
        else if (colour_ && run->syntaxClass != cls)
            Open(cls); // when the table is full the current run grows instead
        Grow(count);
    }

    // A blank joins the run before it: runs are painted without a background, so a blank's
    // class never shows, and fewer runs paint faster and leave the table room. Before the
    // first token blanks are held apart and join that token's run.
    void AddBlank()
    {
        if (colour_ && g_runs[cur_].syntaxClass == kNoRunYet)
            g_runs[cur_].syntaxClass = kLeadingBlanks;
        Grow(1);
    }

    // The word just added (length chars at the end of a plain run) becomes a label with its colon.
    bool MakeLabel(size_t length)
    {
        SourceRun& run = g_runs[cur_];
        if (run.syntaxClass != SyntaxPlain || length == 0 || run.length < length)
            return false;
        if (run.length == length) {
            run.syntaxClass = SyntaxLabel;
            Grow(1);
            return true;
        }
        if (!HasRoom())
            return false;
        run.length = static_cast<uint16_t>(run.length - length);
        ++cur_;
        g_runs[cur_] = {0, SyntaxLabel};
        Grow(length + 1);
        return true;
    }

    SourceRun* Finish()
    {
        SourceRun& run = g_runs[cur_];
        if (run.syntaxClass == kLeadingBlanks || run.syntaxClass == kNoRunYet)
            run.syntaxClass = SyntaxPlain;
        unsigned end = run.length ? cur_ + 1 : cur_;
        g_runs[end] = {0, 0};
        return g_runs;
    }

private:
    // One slot stays free for the end marker.
    bool HasRoom() const { return cur_ + 2 < kMaxSourceRuns; }

    void Open(uint8_t cls)
    {
        if (!HasRoom())
            return;
        ++cur_;
        g_runs[cur_] = {0, cls};
    }

    // A run holds at most 65,535 characters; a longer stretch goes on in a run of its class.
    void Grow(size_t count)
    {
        while (count > 0) {
            SourceRun& run = g_runs[cur_];
            size_t room = 0xFFFF - run.length;
            if (room == 0) {
                uint8_t cls = run.syntaxClass;
                if (!HasRoom())
                    return;
                ++cur_;
                g_runs[cur_] = {0, cls};
                continue;
            }
            size_t step = count < room ? count : room;
            run.length = static_cast<uint16_t>(run.length + step);
            count -= step;
        }
    }

    bool colour_;
    unsigned cur_ = 0;
};

} // namespace

void SetClassOfWordHook(ClassOfWordHook hook)
{
    g_classOfWord = hook ? hook : NoDictionary;
}

SourceRun* ColorizeSourceLine(const char* line, uint16_t wordFlag, Dictionary* dict, const char* extraWordChars,
                              uint8_t asmMode)
{
    const bool colour = SyntaxHl != 0;
    RunBuilder runs(colour);
    if (!line)
        return runs.Finish();
    const char* extra = extraWordChars ? extraWordChars : "";
    auto isExtra = [extra](unsigned char c) { return c != 0 && std::strchr(extra, c) != nullptr; };
    const size_t length = std::strlen(line);
    auto at = [line](size_t i) { return static_cast<unsigned char>(line[i]); };

    size_t wordEnd = 0; // where the last word ended, for an assembler label
    size_t wordLength = 0;
    size_t i = 0;
    for (;;) {
        unsigned char c = at(i);
        if (c == 0)
            break;
        if (IsDelimiter(c) && !isExtra(c)) {
            switch (c) {
            case ' ':
                runs.AddBlank();
                ++i;
                continue;
            case ';':
                if (asmMode) {
                    runs.Add(SyntaxComment, length - i);
                    return runs.Finish();
                }
                runs.Add(SyntaxOperator, 1);
                ++i;
                continue;
            case ':':
                if (!colour)
                    runs.Add(SyntaxPlain, 1);
                else if (!(asmMode && wordEnd == i && runs.MakeLabel(wordLength)))
                    runs.Add(SyntaxOperator, 1);
                ++i;
                continue;
            case '\'':
            case '"': {
                // A literal closes at the next unescaped double quote, else at the next single quote.
                size_t close = 0;
                for (size_t j = i + 1; j < length && !close; ++j)
                    if (line[j] == '"' && line[j - 1] != '\\')
                        close = j;
                if (!close) {
                    const char* q = std::strchr(line + i + 1, '\'');
                    close = q ? static_cast<size_t>(q - line) : 0;
                }
                if (!close) {
                    runs.Add(SyntaxString, length - i);
                    return runs.Finish();
                }
                runs.Add(SyntaxString, close + 1 - i);
                i = close + 1;
                continue;
            }
            case '/':
                if (!asmMode && line[i + 1] == '/') {
                    runs.Add(SyntaxComment, length - i);
                    return runs.Finish();
                }
                if (!asmMode && line[i + 1] == '*') {
                    if (const char* close = std::strstr(line + i + 2, "*/")) {
                        size_t end = static_cast<size_t>(close - line) + 2;
                        runs.Add(SyntaxComment, end - i);
                        i = end;
                        continue;
                    }
                }
                runs.Add(SyntaxOperator, 1);
                ++i;
                continue;
            default:
                runs.Add(SyntaxOperator, 1);
                ++i;
                continue;
            }
        }
        if (!IsLexerIdent(c) && !isExtra(c)) {
            runs.Add(SyntaxPlain, 1);
            ++i;
            continue;
        }
        if (c >= '0' && c <= '9') {
            size_t j = i + 1;
            while (IsLexerIdent(at(j)))
                ++j;
            runs.Add(SyntaxPlain, j - i);
            i = j;
            continue;
        }
        size_t j = i + 1;
        while (IsLexerIdent(at(j)) || isExtra(at(j)))
            ++j;
        size_t n = j - i;
        size_t copied = n < kMaxLexerWord ? n : kMaxLexerWord;
        std::memcpy(g_word, line + i, copied);
        g_word[copied] = 0;
        uint16_t cls = g_classOfWord(dict, g_word, wordFlag);
        // Classes above 0xFD would read as the builder's own markers.
        runs.Add(cls >= kLeadingBlanks ? SyntaxPlain : static_cast<uint8_t>(cls), n);
        wordEnd = j;
        wordLength = n;
        i = j;
    }
    return runs.Finish();
}
