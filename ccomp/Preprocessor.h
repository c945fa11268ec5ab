// The preprocessor: #define (object-like and function-like), #undef, #include, #if, #ifdef,
// #ifndef, #elif, #else, #endif, #error, and the predefines of the defines text. Every token it
// hands on keeps the file and line it came from, through includes and macro expansion.
#pragma once

#include "ccomp/Diagnostics.h"
#include "ccomp/Lexer.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ccomp {

struct SourceFile {
    std::string path;      // as shown in messages and stored in the pseudo-code file
    uint16_t dosTime = 0;  // last-write time, local time
    uint16_t dosDate = 0;
};

class Preprocessor {
public:
    // includes: directories separated by ';'. defines: "N" or "N=v" separated by ';'.
    // programDir: the last place searched for an include file (may be empty).
    Preprocessor(Diagnostics& diag, std::string includes, std::string programDir);

    void Define(std::string_view definesText);
    // Opens the main source; an unreadable file is reported as an error.
    void Open(const std::string& path);

    // The next token after preprocessing; Tok::End at the end of the main file.
    Token Next();

    const std::vector<SourceFile>& Files() const { return files_; }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    // A macro's parameter names and replacement tokens, each packed into one string: a large
    // script defines tens of thousands of macros, and a Token apiece would cost many times the
    // text they come from. The tokens keep their kind, flags, position and spelling.
    class Macro {
    public:
        bool functionLike = false;
        bool variadic = false;

        void AddParam(const std::string& name);
        size_t ParamCount() const { return paramCount_; }
        std::vector<std::string> Params() const;
        // The replacement list; its first token never has space before it.
        void SetBody(std::vector<Token>::const_iterator first, std::vector<Token>::const_iterator last);
        std::vector<Token> Body() const;

    private:
        std::string params_; // each name followed by '\0'
        std::string body_;   // per token: kind, flags, file, line, length, spelling
        size_t paramCount_ = 0;
    };
    struct Input {
        std::unique_ptr<std::string> text;
        std::unique_ptr<Lexer> lexer;
        std::string dir;
        size_t condDepth = 0;
        Token ahead;
        bool hasAhead = false;
    };
    struct Cond {
        bool active;     // this branch is being compiled
        bool taken;      // some branch of the group was taken
        bool sawElse;
        bool outerActive;
        SourcePos pos;
    };

    Token Raw();          // next token of the current file (End at its end, not popping)
    Token& PeekRaw();
    void PushFile(const std::string& path, SourcePos from);
    void Directive(const Token& hash);
    std::vector<Token> RestOfLine();
    bool Active() const { return conds_.empty() || conds_.back().active; }
    long long EvalCondition(std::vector<Token> line, SourcePos pos);
    std::string FindInclude(const std::string& name, bool angled, SourcePos pos);

    // Expands the macro named by t, reading its arguments from the input; the result goes to
    // the pending queue. False when t is a function-like macro not followed by "(".
    bool ExpandFromInput(const Token& t);
    std::vector<Token> ExpandList(const std::vector<Token>& in, std::vector<std::string>& disabled, int depth);
    std::vector<Token> Substitute(const Macro& m, const std::vector<std::vector<Token>>& args,
                                  std::vector<std::string>& disabled, int depth, SourcePos at);

    Diagnostics& diag_;
    std::vector<std::string> includeDirs_;
    std::string programDir_;
    std::unordered_map<std::string, Macro> macros_;
    std::vector<Input> inputs_;
    std::vector<Cond> conds_;
    std::deque<Token> pending_;
    std::vector<SourceFile> files_;
    std::vector<std::string> paths_;
    size_t expandedTokens_ = 0; // by the expansion under way: one use of a macro may not explode
};

// Finds path's file, comparing each missing component without regard to case; empty when none.
std::string FindFileNoCase(const std::string& path);
// "a\b/c" with "/" separators.
std::string SlashPath(std::string path);

} // namespace ccomp
