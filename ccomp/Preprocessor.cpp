// Preprocessing: directives, conditional compilation and macro expansion over the lexer.
#include "ccomp/Preprocessor.h"

#include "common/FileIo.h"
#include "common/Paths.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ccomp {

namespace {

// Counts open inputs with the main source among them, so at most 63 include files can be open
// inside one another.
constexpr size_t kMaxIncludeDepth = 64;
// Bounds the recursion of ExpandList. Macro arguments and rescans both go one level deeper, so
// they share this limit.
constexpr int kMaxExpansionDepth = 200;
// Bounds the tokens ExpandList visits for one use of a macro or one directive; the callers reset
// the count. Depth alone would not do: 20 macros that each name the previous one twice nest only
// about 20 deep but give 2^20 tokens.
constexpr size_t kMaxExpandedTokens = 200000;

// Cuts at semicolons, trims blanks and drops empty items: "a; b ;;c" gives "a", "b" and "c". No
// item returned is empty, which the constructor needs when it looks at dir.back().
std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string item(text.substr(start, end - start));
        size_t a = item.find_first_not_of(" \t");
        size_t b = item.find_last_not_of(" \t");
        if (a != std::string::npos)
            out.push_back(item.substr(a, b - a + 1));
        start = end + 1;
    }
    return out;
}

// Keeps the trailing slash so a file name can be appended directly: "inc/a.h" gives "inc/". A bare
// name gives an empty string, which stands for the current directory.
std::string DirOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Packs the modification time, in local time, into the two 16-bit DOS words. Seconds are stored in
// units of two and years from 1980: 13:45:30 becomes 13<<11 | 45<<5 | 15 = 28079. Years before
// 1980 are stored as 1980, and both words stay 0 when the file cannot be examined.
void DosTime(const std::string& path, uint16_t& time, uint16_t& date)
{
    struct stat st;
    time = date = 0;
    if (stat(path.c_str(), &st) != 0)
        return;
    std::tm tm{};
    localtime_r(&st.st_mtime, &tm);
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    int year = tm.tm_year + 1900 - 1980;
    date = static_cast<uint16_t>((std::max(year, 0) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// Joins the spellings of an argument into one string literal. Whitespace between two tokens
// becomes a single space, and space before the first is dropped. Quotes and backslashes are
// escaped only inside string and character tokens, so the argument "a\n" keeps its own quotes and
// backslash as visible text.
std::string Stringize(const std::vector<Token>& tokens)
{
    std::string s = "\"";
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && tokens[i].spaceBefore)
            s += ' ';
        for (char c : tokens[i].text) {
            if ((tokens[i].kind == Tok::String || tokens[i].kind == Tok::Char) && (c == '"' || c == '\\'))
                s += '\\';
            s += c;
        }
    }
    return s + "\"";
}

} // namespace

std::string SlashPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Returns the path as it exists on disk, or an empty string when there is no such regular file.
// The exact spelling is tried first, so directories are read only when it fails.
std::string FindFileNoCase(const std::string& path)
{
    if (path.empty())
        return {};
    if (IsFile(path))
        return path;
    // Walk the components, matching each missing one without regard to case.
    std::string built = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = built + part;
            struct stat st;
            // A component that exists as spelled is kept; only a missing one is searched for, and
            // the first match in directory order wins. The walk does not go back to try another
            // match if a later component fails.
            if (stat(candidate.c_str(), &st) != 0) {
                // The first component of a relative path has nothing before it, and opendir needs
                // a real name.
                std::string dir = built.empty() ? "." : built;
                DIR* d = opendir(dir.c_str());
                if (!d)
                    return {};
                std::string found;
                while (dirent* e = readdir(d)) {
                    if (strcasecmp(e->d_name, part.c_str()) == 0) {
                        found = e->d_name;
                        break;
                    }
                }
                closedir(d);
                if (found.empty())
                    return {};
                candidate = built + found;
            }
            built = candidate;
            if (end < path.size())
                built += '/';
        }
        start = end + 1;
    }
    return IsFile(built) ? built : std::string();
}

namespace {

// Bits of the flags byte in a packed macro body; SetBody writes them and Body reads them back.
enum : uint8_t { kBol = 1, kSpaceBefore = 2, kNoExpand = 4 };

// Appends the raw bytes of the value in the machine's own order, with no padding or alignment.
// GetField has to read with the same type at the same place.
template <class T>
void PutField(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Reads one field and moves the offset past it. The caller must keep to the order in which SetBody
// wrote and have a whole field left. The memcpy is needed because fields follow texts of any
// length and so may be unaligned.
template <class T>
T GetField(const std::string& in, size_t& at)
{
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

} // namespace

// Names lie in one string, each closed by a zero byte: "x" and "y" take four bytes. The order of
// calls is the order in which arguments are matched.
void Preprocessor::Macro::AddParam(const std::string& name)
{
    params_ += name;
    params_ += '\0';
    ++paramCount_;
}

std::vector<std::string> Preprocessor::Macro::Params() const
{
    std::vector<std::string> names;
    names.reserve(paramCount_);
    for (size_t at = 0; at < params_.size();) {
        const size_t end = params_.find('\0', at);
        names.emplace_back(params_, at, end - at);
        at = end + 1;
    }
    return names;
}

// Packs the tokens one after another into a single string: kind, flags, file, line, text length,
// then the text. Body reads this as 1+1+2+4+4 = 12 bytes plus the text, so a change to the order
// or to a field's width must be made in both.
void Preprocessor::Macro::SetBody(std::vector<Token>::const_iterator first, std::vector<Token>::const_iterator last)
{
    body_.clear();
    for (auto it = first; it != last; ++it) {
        // Space before the first token only separates the body from the macro's name, so it is not
        // kept. Expansion gives the first token the spacing of the name it replaces.
        const uint8_t flags = static_cast<uint8_t>((it->bol ? kBol : 0) | (it == first || !it->spaceBefore ? 0 : kSpaceBefore) |
                                                   (it->noExpand ? kNoExpand : 0));
        PutField(body_, static_cast<uint8_t>(it->kind));
        PutField(body_, flags);
        PutField(body_, it->pos.file);
        PutField(body_, it->pos.line);
        PutField(body_, static_cast<uint32_t>(it->text.size()));
        body_ += it->text;
    }
    body_.shrink_to_fit();
}

// Unpacks a fresh set of tokens on each call, so a caller should hold on to the result instead of
// calling this in a loop.
std::vector<Token> Preprocessor::Macro::Body() const
{
    std::vector<Token> tokens;
    for (size_t at = 0; at < body_.size();) {
        Token t;
        t.kind = static_cast<Tok>(GetField<uint8_t>(body_, at));
        const auto flags = GetField<uint8_t>(body_, at);
        t.bol = flags & kBol;
        t.spaceBefore = flags & kSpaceBefore;
        t.noExpand = flags & kNoExpand;
        t.pos.file = GetField<uint16_t>(body_, at);
        t.pos.line = GetField<uint32_t>(body_, at);
        const auto length = GetField<uint32_t>(body_, at);
        t.text.assign(body_, at, length);
        at += length;
        tokens.push_back(std::move(t));
    }
    return tokens;
}

Preprocessor::Preprocessor(Diagnostics& diag, std::string includes, std::string programDir)
    : diag_(diag), programDir_(SlashPath(std::move(programDir)))
{
    for (std::string& dir : SplitList(includes)) {
        dir = SlashPath(dir);
        // Every directory ends in a slash, because FindInclude simply puts the file name behind
        // it.
        if (dir.back() != '/')
            dir += '/';
        includeDirs_.push_back(dir);
    }
    if (!programDir_.empty() && programDir_.back() != '/')
        programDir_ += '/';
    // No file is open yet, so the address of the list is passed; PushFile adds the names later,
    // and a token's file number is an index into it.
    diag_.SetFiles(&paths_);
}

// Handles a list such as "DEBUG;LEVEL=3;EMPTY=": DEBUG becomes 1, LEVEL becomes 3 and EMPTY gets
// an empty body. Only macros without parameters can be made here, and a later item replaces an
// earlier one of the same name.
void Preprocessor::Define(std::string_view definesText)
{
    for (const std::string& item : SplitList(definesText)) {
        size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        std::string value = eq == std::string::npos ? "1" : item.substr(eq + 1);
        Macro m;
        // The value is tokenized from a copy that lives as long as the tokens need it: tokens own
        // their text, so a temporary source is enough.
        std::string source = value;
        Lexer lex(source, 0, diag_);
        std::vector<Token> body;
        for (Token t = lex.Next(); t.kind != Tok::End; t = lex.Next())
            body.push_back(t);
        m.SetBody(body.begin(), body.end());
        macros_[name] = std::move(m);
    }
}

// The first file opened becomes paths_[0], whose directory FindInclude searches for quoted names.
void Preprocessor::Open(const std::string& path)
{
    PushFile(SlashPath(path), {});
}

// Reads the whole file and puts it on top of the input stack, so the next raw token comes from it.
// The position is that of the include directive and is used only for errors; for the main source,
// which has none, a failed read is reported without it.
void Preprocessor::PushFile(const std::string& path, SourcePos from)
{
    if (inputs_.size() >= kMaxIncludeDepth)
        diag_.Error(from, "Include files nested too deeply");
    // A pipe or a device named as a source would hold the compile up; only files are read.
    const int fd = OpenRegularFile(path, O_RDONLY);
    std::string text;
    const bool read = fd >= 0 && ReadAll(fd, text);
    if (fd >= 0)
        ::close(fd);
    if (!read) {
        if (inputs_.empty())
            diag_.Fail("Unable to open source file '" + path + "'");
        diag_.Error(from, "Unable to open include file '" + path + "'");
    }
    std::ostringstream content;
    content << text;
    uint16_t index = 0;
    // A file included again keeps its first number, so it has one entry in paths_ and one in
    // files_. The two lists grow together and share their indexes.
    auto known = std::find(paths_.begin(), paths_.end(), path);
    if (known != paths_.end()) {
        index = static_cast<uint16_t>(known - paths_.begin());
    } else {
        // File numbers are 16 bits wide, so the list must stop growing before an index could wrap.
        if (paths_.size() >= 0xFFFF)
            diag_.Error(from, "Too many source files");
        index = static_cast<uint16_t>(paths_.size());
        paths_.push_back(path);
        SourceFile f;
        f.path = path;
        DosTime(path, f.dosTime, f.dosDate);
        files_.push_back(f);
    }
    Input input;
    // The text sits on the heap so that its address stays the same when the Input is moved into
    // the stack or the stack grows; the lexer is built over that address.
    input.text = std::make_unique<std::string>(content.str());
    input.lexer = std::make_unique<Lexer>(*input.text, index, diag_);
    input.dir = DirOf(path);
    // Remembers how many conditionals were open on entry. Next uses it to find an #if left open in
    // this file, and Directive to keep an #else or #endif from closing one of the including file.
    input.condDepth = conds_.size();
    inputs_.push_back(std::move(input));
}

// The token looked at is kept in its own input. An include can therefore be pushed after the next
// line has been peeked at, and that token is still waiting when the included file ends.
Token& Preprocessor::PeekRaw()
{
    Input& in = inputs_.back();
    if (!in.hasAhead) {
        in.ahead = in.lexer->Next();
        in.hasAhead = true;
    }
    return in.ahead;
}

Token Preprocessor::Raw()
{
    Token t = PeekRaw();
    inputs_.back().hasAhead = false;
    return t;
}

// Stops before the first token that begins a line and leaves it unread. Nothing else ends the
// loop, so the End token must also carry bol when a directive is the last line of a file.
std::vector<Token> Preprocessor::RestOfLine()
{
    std::vector<Token> out;
    while (!PeekRaw().bol)
        out.push_back(Raw());
    return out;
}

// Hands out tokens already expanded first, then reads raw ones. Raw tokens pass through
// directives, then the conditional check, then expansion; the order matters, because directives
// must be seen in skipped regions too for #if and #endif to pair up.
Token Preprocessor::Next()
{
    for (;;) {
        if (!pending_.empty()) {
            Token t = std::move(pending_.front());
            pending_.pop_front();
            return t;
        }
        if (inputs_.empty())
            return Token{};
        Token t = Raw();
        if (t.kind == Tok::End) {
            if (conds_.size() > inputs_.back().condDepth)
                diag_.Error(conds_.back().pos, "#if without #endif");
            // The End of the main source is handed to the caller with the input left in place; the
            // End of an included file is swallowed and reading goes on in the includer.
            if (inputs_.size() == 1)
                return t;
            inputs_.pop_back();
            continue;
        }
        // Only raw tokens get here, so a "#" that comes out of a macro never starts a directive.
        if (t.bol && t.Is("#")) {
            Directive(t);
            continue;
        }
        if (!Active())
            continue;
        // When a function-like macro has no "(" after it, the expansion returns false and the name
        // goes out as a plain identifier.
        if (t.kind == Tok::Ident && !t.noExpand && macros_.count(t.text) && ExpandFromInput(t))
            continue;
        return t;
    }
}

// Expands a macro met in the file itself, reading its arguments straight from the input, and
// queues the result in pending_. It returns false, with nothing consumed, if the name turns out
// not to be a call.
bool Preprocessor::ExpandFromInput(const Token& t)
{
    const Macro& m = macros_.at(t.text);
    std::vector<std::vector<Token>> args;
    if (m.functionLike) {
        // The "(" may follow on a later line, but never across a directive.
        Token& next = PeekRaw();
        // The token was only peeked at, so it stays in the input.
        if (!next.Is("("))
            return false;
        Raw();
        int depth = 0;
        args.emplace_back();
        for (;;) {
            Token a = Raw();
            if (a.kind == Tok::End)
                diag_.Error(t.pos, "Unterminated argument list of macro '" + t.text + "'");
            if (a.bol && a.Is("#"))
                diag_.Error(a.pos, "Directive inside the arguments of macro '" + t.text + "'");
            if (a.Is("(")) {
                ++depth;
            } else if (a.Is(")")) {
                if (depth == 0)
                    break;
                // Commas inside parentheses do not separate arguments: F((a,b),c) has two. Once a
                // variadic macro has as many arguments as parameters, the last takes further
                // commas too: with (fmt, ...), the call (x, 1, 2) gives "x" and "1, 2".
                --depth;
            } else if (a.Is(",") && depth == 0 && !(m.variadic && args.size() == m.ParamCount())) {
                args.emplace_back();
                continue;
            }
            args.back().push_back(a);
        }
    }
    std::vector<std::string> disabled;
    expandedTokens_ = 0;
    std::vector<Token> out = Substitute(m, args, disabled, 0, t.pos);
    // The name is disabled only now, after the arguments were expanded, so F(F(1)) expands both
    // uses. During the rescan it must be off: a macro X defined as X+1 would otherwise never end.
    disabled.push_back(t.text);
    out = ExpandList(out, disabled, 1);
    // Tokens get the place where the macro was used, so later errors point there and not at the
    // definition.
    for (Token& o : out)
        o.pos = t.pos;
    if (!out.empty())
        out[0].spaceBefore = t.spaceBefore;
    // Next returns these tokens without another look for macros, so the expansion has to be
    // complete by now.
    pending_.insert(pending_.begin(), out.begin(), out.end());
    return true;
}

// Replaces the parameters in one macro body, handling # and ##. The result is not yet rescanned
// for further macros; both callers do that with ExpandList after disabling the macro's name.
std::vector<Token> Preprocessor::Substitute(const Macro& m, const std::vector<std::vector<Token>>& argsIn,
                                            std::vector<std::string>& disabled, int depth, SourcePos at)
{
    std::vector<std::vector<Token>> args = argsIn;
    const std::vector<std::string> params = m.Params();
    if (m.functionLike) {
        // The call F() is collected as one empty argument. For a macro without parameters that
        // means no argument at all; for one with a single parameter it stays an empty argument.
        if (args.size() == 1 && args[0].empty() && params.empty())
            args.clear();
        size_t need = params.size();
        // The variable part may be left out: with (fmt, ...), the call (x) has 1 argument where 2
        // are needed, so an empty one is added.
        if (m.variadic && args.size() + 1 == need)
            args.emplace_back();
        if (args.size() != need)
            diag_.Error(at, "Wrong number of macro arguments");
    }
    auto paramIndex = [&](const Token& t) -> int {
        if (t.kind != Tok::Ident)
            return -1;
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i] == t.text)
                return static_cast<int>(i);
        return -1;
    };
    std::vector<Token> out;
    const std::vector<Token> body = m.Body();
    for (size_t i = 0; i < body.size(); ++i) {
        const Token& b = body[i];
        // The argument is taken as written, before any expansion. A "#" not followed by a
        // parameter, or in a macro without a parameter list, stays an ordinary token.
        if (m.functionLike && b.Is("#") && i + 1 < body.size() && paramIndex(body[i + 1]) >= 0) {
            Token s;
            s.kind = Tok::String;
            s.text = Stringize(args[paramIndex(body[i + 1])]);
            s.spaceBefore = b.spaceBefore;
            out.push_back(s);
            ++i;
            continue;
        }
        bool pasteNext = i + 1 < body.size() && body[i + 1].Is("##");
        bool pastedPrev = i > 0 && body[i - 1].Is("##");
        if (b.Is("##"))
            continue;
        int p = paramIndex(b);
        std::vector<Token> piece;
        if (p >= 0) {
            // Operands of ## are used as written; elsewhere an argument is fully expanded before
            // it goes in. The macro being replaced is not yet in the disabled list at this point.
            piece = (pasteNext || pastedPrev) ? args[p] : ExpandList(args[p], disabled, depth + 1);
            if (!piece.empty())
                piece[0].spaceBefore = b.spaceBefore;
        } else {
            piece.push_back(b);
        }
        if (pastedPrev && !out.empty() && !piece.empty()) {
            Token joined = out.back();
            joined.text += piece[0].text;
            std::string source = joined.text;
            Lexer lex(source, 0, diag_);
            Token first = lex.Next();
            // The joined spelling is read again and must be exactly one token: "x" and "1" give
            // x1, while "+" and "x" give two tokens and an error.
            if (lex.Next().kind != Tok::End)
                diag_.Error(at, "Pasting does not give a valid token");
            first.spaceBefore = joined.spaceBefore;
            out.back() = first;
            // Only the first token of the right operand is joined; pasting x with the argument 1+2
            // gives x1, + and 2.
            out.insert(out.end(), piece.begin() + 1, piece.end());
        } else {
            out.insert(out.end(), piece.begin(), piece.end());
        }
    }
    return out;
}

// Expands every macro in a list and rescans each result. The disabled list works as a stack of the
// macros now being rescanned, and the caller must find it unchanged on return. No directive can
// run meanwhile, so references into macros_ stay valid.
std::vector<Token> Preprocessor::ExpandList(const std::vector<Token>& in, std::vector<std::string>& disabled, int depth)
{
    if (depth > kMaxExpansionDepth)
        diag_.Error(in.empty() ? SourcePos{} : in[0].pos, "Macro expansion nested too deeply");
    std::vector<Token> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        if (++expandedTokens_ > kMaxExpandedTokens)
            diag_.Error(t.pos, "Macro expansion too large");
        auto it = t.kind == Tok::Ident && !t.noExpand ? macros_.find(t.text) : macros_.end();
        if (it == macros_.end()) {
            out.push_back(t);
            continue;
        }
        if (std::find(disabled.begin(), disabled.end(), t.text) != disabled.end()) {
            // The mark stays on the token for good, even after the name is enabled again. With A
            // defined as B and B as A, the use of A ends as an A that no later pass will expand.
            Token painted = t;
            painted.noExpand = true;
            out.push_back(painted);
            continue;
        }
        const Macro& m = it->second;
        std::vector<std::vector<Token>> args;
        if (m.functionLike) {
            // The search for "(" ends with this list; a name in last place is left as it is.
            if (i + 1 >= in.size() || !in[i + 1].Is("(")) {
                out.push_back(t);
                continue;
            }
            size_t j = i + 2;
            int level = 0;
            args.emplace_back();
            for (;; ++j) {
                if (j >= in.size())
                    diag_.Error(t.pos, "Unterminated argument list of macro '" + t.text + "'");
                const Token& a = in[j];
                if (a.Is("(")) {
                    ++level;
                } else if (a.Is(")")) {
                    if (level == 0)
                        break;
                    --level;
                } else if (a.Is(",") && level == 0 && !(m.variadic && args.size() == m.ParamCount())) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(a);
            }
            // Continues after the closing parenthesis, since the loop itself steps past j.
            i = j;
        }
        std::vector<Token> sub = Substitute(m, args, disabled, depth, t.pos);
        disabled.push_back(t.text);
        std::vector<Token> expanded = ExpandList(sub, disabled, depth + 1);
        // Takes the name off again so that a second use beside the first, as in "X X", is expanded
        // as well.
        disabled.pop_back();
        for (Token& e : expanded)
            e.pos = t.pos;
        if (!expanded.empty())
            expanded[0].spaceBefore = t.spaceBefore;
        out.insert(out.end(), expanded.begin(), expanded.end());
    }
    return out;
}

// Searches quoted names in the directory of the including file, then that of the main source, then
// the include directories and last the program directory; names in angle brackets skip the first
// two. The first hit wins, and absolute names are not searched for.
std::string Preprocessor::FindInclude(const std::string& nameIn, bool angled, SourcePos pos)
{
    std::string name = SlashPath(nameIn);
    if (!name.empty() && name[0] == '/') {
        std::string found = FindFileNoCase(name);
        if (!found.empty())
            return found;
        diag_.Error(pos, "Unable to find include file '" + nameIn + "'");
    }
    std::vector<std::string> dirs;
    if (!angled) {
        dirs.push_back(inputs_.back().dir);
        if (!paths_.empty())
            dirs.push_back(DirOf(paths_[0]));
    }
    dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
    if (!programDir_.empty())
        dirs.push_back(programDir_);
    for (const std::string& dir : dirs) {
        std::string found = FindFileNoCase(dir + name);
        if (!found.empty())
            return found;
    }
    // No value is returned after this, so the function depends on Error not coming back.
    diag_.Error(pos, "Unable to find include file '" + nameIn + "'");
}

// Carries out one directive after its "#" was read. The whole line is consumed before anything is
// decided, so none of it reaches the parser even when the directive is skipped or ignored.
void Preprocessor::Directive(const Token& hash)
{
    // The next token already belongs to the following line and must not be consumed.
    if (PeekRaw().bol)
        return; // the null directive
    Token d = Raw();
    std::string name = d.kind == Tok::Ident ? d.text : std::string();
    std::vector<Token> line = RestOfLine();
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool outer = Active();
        bool value = false;
        // Inside a skipped region the condition is not evaluated, so it cannot raise an error
        // there, but the entry is still pushed so that the matching #endif has something to close.
        if (outer) {
            if (name == "if") {
                value = EvalCondition(line, d.pos) != 0;
            } else {
                if (line.empty() || line[0].kind != Tok::Ident)
                    diag_.Error(d.pos, "Macro name expected after #" + name);
                value = (macros_.count(line[0].text) != 0) == (name == "ifdef");
            }
        }
        conds_.push_back({outer && value, outer && value, false, outer, hash.pos});
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conds_.size() <= inputs_.back().condDepth)
            diag_.Error(d.pos, "#" + name + " without #if");
        Cond& c = conds_.back();
        if (name == "endif") {
            conds_.pop_back();
            return;
        }
        if (c.sawElse)
            diag_.Error(d.pos, "#" + name + " after #else");
        if (name == "else") {
            c.sawElse = true;
            // Active only if no earlier branch was taken: after "#if 0" this branch is used, after
            // "#if 1" it is not.
            c.active = c.outerActive && !c.taken;
            c.taken = c.taken || c.active;
            return;
        }
        c.active = false;
        // Once a branch was taken, later conditions are not evaluated at all.
        if (c.outerActive && !c.taken) {
            c.active = EvalCondition(line, d.pos) != 0;
            c.taken = c.active;
        }
        return;
    }
    // From here on directives have effects, so in skipped regions they are dropped, including
    // #error and unknown names.
    if (!Active())
        return;
    if (name == "define") {
        if (line.empty() || line[0].kind != Tok::Ident)
            diag_.Error(d.pos, "Macro name expected after #define");
        Macro m;
        size_t i = 1;
        // The parenthesis opens a parameter list only when it touches the name: "F(x)" has a
        // parameter, while "F (x)" defines F with the body (x).
        if (line.size() > 1 && line[1].Is("(") && !line[1].spaceBefore) {
            m.functionLike = true;
            i = 2;
            for (;;) {
                if (i >= line.size())
                    diag_.Error(d.pos, "Unterminated parameter list of macro '" + line[0].text + "'");
                if (line[i].Is(")") && m.ParamCount() == 0) {
                    ++i;
                    break;
                }
                if (line[i].Is("...")) {
                    m.variadic = true;
                    m.AddParam("__VA_ARGS__");
                } else if (line[i].kind == Tok::Ident) {
                    m.AddParam(line[i].text);
                } else {
                    diag_.Error(line[i].pos, "Invalid macro parameter '" + line[i].text + "'");
                }
                ++i;
                if (i < line.size() && line[i].Is(")")) {
                    ++i;
                    break;
                }
                // Nothing but the closing parenthesis may follow "...", which keeps the variable
                // part the last parameter, as the splitting of arguments requires.
                if (i >= line.size() || !line[i].Is(",") || m.variadic)
                    diag_.Error(d.pos, "Invalid parameter list of macro '" + line[0].text + "'");
                ++i;
            }
        }
        m.SetBody(line.begin() + static_cast<long>(i), line.end());
        // A second definition replaces the first without comparing them.
        macros_[line[0].text] = std::move(m);
        return;
    }
    if (name == "undef") {
        if (line.empty() || line[0].kind != Tok::Ident)
            diag_.Error(d.pos, "Macro name expected after #undef");
        macros_.erase(line[0].text);
        return;
    }
    if (name == "include") {
        // A line that starts with an identifier may name the file through a macro, so it is
        // expanded before its form is checked.
        if (!line.empty() && line[0].kind == Tok::Ident) {
            std::vector<std::string> none;
            expandedTokens_ = 0;
            line = ExpandList(line, none, 0);
        }
        std::string file;
        bool angled = false;
        if (line.size() == 1 && line[0].kind == Tok::String && line[0].text.size() >= 2) {
            file = line[0].text.substr(1, line[0].text.size() - 2);
        } else if (line.size() >= 3 && line[0].Is("<") && line.back().Is(">")) {
            // The lexer has split the name into tokens, so the spellings are put together again
            // without any space between them.
            angled = true;
            for (size_t i = 1; i + 1 < line.size(); ++i)
                file += line[i].text;
        } else {
            diag_.Error(d.pos, "File name expected after #include");
        }
        PushFile(FindInclude(file, angled, d.pos), d.pos);
        return;
    }
    if (name == "error") {
        std::string text;
        for (const Token& t : line)
            text += (text.empty() ? "" : t.spaceBefore ? " " : "") + t.text;
        diag_.Error(d.pos, "#error " + text);
    }
    // Accepted without effect; #line does not change the positions reported.
    if (name == "pragma" || name == "line")
        return;
    diag_.Error(d.pos, "Unknown preprocessor directive '" + (name.empty() ? d.text : name) + "'");
}

namespace {

// Integer constant expressions of #if, over tokens whose macros are expanded.
class CondEval {
public:
    // Keeps a reference to the tokens, so the list must outlive the object. The read position is
    // never reset, so an object serves for one Run.
    CondEval(const std::vector<Token>& t, Diagnostics& diag, SourcePos pos) : t_(t), diag_(diag), pos_(pos) {}

    long long Run()
    {
        long long v = Conditional();
        if (i_ != t_.size())
            diag_.Error(pos_, "Invalid #if expression");
        return v;
    }

private:
    bool Accept(const char* p)
    {
        if (i_ < t_.size() && t_[i_].Is(p)) {
            ++i_;
            return true;
        }
        return false;
    }
    // Counts depth together with Unary. A nested parenthesis costs two, one in each, so the 100th
    // is refused here, while a chain of plain unary operators can go on to the limit of 400.
    long long Conditional()
    {
        if (++depth_ > 200)
            diag_.Error(pos_, "#if expression nested too deeply");
        long long c = Binary(0);
        if (Accept("?")) {
            long long a = Conditional();
            if (!Accept(":"))
                diag_.Error(pos_, "':' expected in #if expression");
            long long b = Conditional();
            c = c ? a : b;
        }
        --depth_;
        return c;
    }
    // Gives 1 for "||" up to 10 for "*", "/" and "%". 0 means no binary operator, which is how
    // ")", "?" and ":" end an operand. Unused places in a row are null, hence the test before
    // comparing.
    static int Prec(const std::string& op)
    {
        static const char* const levels[][4] = {{"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="},
                                                {"<", "<=", ">", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        for (int l = 0; l < 10; ++l)
            for (const char* o : levels[l])
                if (o && op == o)
                    return l + 1;
        return 0;
    }
    // Takes operators that bind tighter than minPrec. In 1+2*3 the right side of "+" is read with
    // 9, so "*" with 10 is taken inside and the result is 7. An equal level stops the inner call,
    // so 10-4-3 groups from the left and gives 3.
    long long Binary(int minPrec)
    {
        long long left = Unary();
        for (;;) {
            if (i_ >= t_.size() || t_[i_].kind != Tok::Punct)
                return left;
            std::string op = t_[i_].text;
            int p = Prec(op);
            if (p == 0 || p <= minPrec)
                return left;
            ++i_;
            long long right = Binary(p);
            left = Apply(op, left, right);
        }
    }
    long long Apply(const std::string& op, long long a, long long b)
    {
        if (op == "||") return a || b;
        if (op == "&&") return a && b;
        if (op == "|") return a | b;
        if (op == "^") return a ^ b;
        if (op == "&") return a & b;
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        if (op == ">=") return a >= b;
        // Done unsigned because overflow of signed values is undefined; the count is cut to 0..63,
        // since shifting by the full width or more is undefined too.
        if (op == "<<") return static_cast<long long>(static_cast<unsigned long long>(a) << (b & 63));
        if (op == ">>") return a >> (b & 63);
        if (op == "+") return static_cast<long long>(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b));
        if (op == "-") return static_cast<long long>(static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b));
        if (op == "*") return static_cast<long long>(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b));
        // The lowest value divided by -1 does not fit in 64 bits and is undefined just like a zero
        // divisor, so both are stopped.
        if (b == 0 || (a == INT64_MIN && b == -1))
            diag_.Error(pos_, "Division by zero in #if expression");
        return op == "/" ? a / b : a % b;
    }
    long long Unary()
    {
        if (++depth_ > 400)
            diag_.Error(pos_, "#if expression nested too deeply");
        long long v = 0;
        if (Accept("-"))
            v = static_cast<long long>(0ULL - static_cast<unsigned long long>(Unary()));
        else if (Accept("+"))
            v = Unary();
        else if (Accept("!"))
            v = !Unary();
        else if (Accept("~"))
            v = ~Unary();
        else if (Accept("(")) {
            v = Conditional();
            if (!Accept(")"))
                diag_.Error(pos_, "')' expected in #if expression");
        } else if (i_ < t_.size() && t_[i_].kind == Tok::Number) {
            const std::string& s = t_[i_++].text;
            char* end = nullptr;
            // Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8. Values above the signed
            // range turn negative, so sixteen F digits after 0x give -1.
            v = static_cast<long long>(std::strtoull(s.c_str(), &end, 0));
            while (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L')
                ++end;
            if (*end)
                diag_.Error(pos_, "Invalid number '" + s + "' in #if expression");
        } else if (i_ < t_.size() && t_[i_].kind == Tok::Char) {
            const std::string& s = t_[i_++].text;
            // The text still has its quotes, so the character is at index 1, or at 2 after a
            // backslash: 'A' gives 65 and '\n' gives 10. The cast keeps characters above 127
            // positive.
            v = s.size() >= 3 ? static_cast<unsigned char>(s[1] == '\\' ? (s[2] == 'n' ? '\n' : s[2] == 't' ? '\t' : s[2] == '0' ? 0 : s[2]) : s[1]) : 0;
        } else if (i_ < t_.size() && t_[i_].kind == Tok::Ident) {
            ++i_; // an identifier that is no macro counts as 0
        } else {
            diag_.Error(pos_, "Invalid #if expression");
        }
        --depth_;
        return v;
    }

    const std::vector<Token>& t_;
    Diagnostics& diag_;
    SourcePos pos_;
    size_t i_ = 0;
    int depth_ = 0;
};

} // namespace

// Evaluates the line of an #if or #elif; any value but 0 counts as true. The defined operator is
// resolved before macros are expanded, since its operand would otherwise be replaced: with FOO
// defined as 0, defined(FOO) must still give 1.
long long Preprocessor::EvalCondition(std::vector<Token> line, SourcePos pos)
{
    std::vector<Token> resolved;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i].kind == Tok::Ident && line[i].text == "defined") {
            bool paren = i + 1 < line.size() && line[i + 1].Is("(");
            size_t n = i + (paren ? 2 : 1);
            if (n >= line.size() || line[n].kind != Tok::Ident || (paren && (n + 1 >= line.size() || !line[n + 1].Is(")"))))
                diag_.Error(pos, "Invalid use of defined");
            Token v;
            v.kind = Tok::Number;
            v.text = macros_.count(line[n].text) ? "1" : "0";
            v.pos = line[i].pos;
            resolved.push_back(v);
            // Leaves i on the last token used, the name or its closing parenthesis, because the
            // loop steps on by itself.
            i = n + (paren ? 1 : 0);
        } else {
            resolved.push_back(line[i]);
        }
    }
    std::vector<std::string> disabled;
    expandedTokens_ = 0;
    std::vector<Token> expanded = ExpandList(resolved, disabled, 0);
    // Also met when the line consists only of macros with empty bodies.
    if (expanded.empty())
        diag_.Error(pos, "Expression expected after #if");
    return CondEval(expanded, diag_, pos).Run();
}

} // namespace ccomp
