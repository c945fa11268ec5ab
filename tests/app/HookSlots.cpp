// Reads the hook slots out of the program's headers.
#include "HookSlots.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace hookslots {
namespace {

// The program's own folders; tests, benchmarks and fuzz targets install nothing.
const char* const kFolders[] = {"app",    "common", "frame",  "programmer", "buffers",   "symbols",
                                "editor", "script", "ccomp",  "platform",   "transport", "drv"};

// A file that cannot be opened reads as an empty string, so a header that fails to open simply
// adds no slots.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trim(const std::string& s)
{
    // Text of nothing but whitespace has no first position to cut from and comes back empty.
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The declared name of one member declaration, or empty when it declares none (a method, a type,
// an access label).
std::string MemberName(std::string decl)
{
    decl = Trim(decl);
    // Access labels may stand before the declaration.
    static const std::regex label(R"(^(public|protected|private)\s*:\s*)");
    decl = std::regex_replace(decl, label, "");
    if (decl.empty())
        return {};
    // Tested after the access label is gone, because the keyword must stand at the very start of
    // the declaration.
    static const std::regex skipped(R"(^(using|typedef|friend|static_assert|static|enum|struct|class|template)\b)");
    if (std::regex_search(decl, skipped))
        return {};
    // A function pointer such as "void (*run)(int)" yields "run". This has to come before the scan
    // below, which would take its parenthesis for a method's.
    static const std::regex pointer(R"(\(\s*\*\s*([A-Za-z_]\w*)\s*\))");
    std::smatch m;
    if (std::regex_search(decl, m, pointer))
        return m[1];
    // Cut the initialiser, and see whether a parameter list follows the name: a method.
    int angle = 0;
    size_t end = decl.size();
    // Parentheses inside template arguments do not count: in "std::function<bool(int)> f =
    // nullptr" the "(" is met at angle depth 1, and the cut falls at the "=".
    for (size_t i = 0; i < decl.size(); ++i) {
        const char c = decl[i];
        if (c == '<')
            ++angle;
        else if (c == '>')
            --angle;
        else if (angle == 0 && (c == '=' || c == '{')) {
            end = i;
            break;
        } else if (angle == 0 && c == '(')
            return {};
    }
    decl = Trim(decl.substr(0, end));
    // Arrays: the name stands before the brackets.
    if (const size_t bracket = decl.find('['); bracket != std::string::npos)
        decl = Trim(decl.substr(0, bracket));
    // With initialiser and brackets gone the name is the last word, so walking back over
    // identifier characters turns "std::vector<int> items" into "items".
    size_t i = decl.size();
    while (i > 0 && (std::isalnum(static_cast<unsigned char>(decl[i - 1])) || decl[i - 1] == '_'))
        --i;
    return decl.substr(i);
}

// A parameter list outside template arguments, before any initialiser: a method's head.
bool IsMethodHead(const std::string& head)
{
    // A "=" met first means a member whose initialiser may hold a call, as in "int n = Count()",
    // so it ends the search before that parenthesis is seen.
    int angle = 0;
    for (const char c : head) {
        if (c == '<')
            ++angle;
        else if (c == '>')
            --angle;
        else if (angle == 0 && c == '=')
            return false;
        else if (angle == 0 && c == '(')
            return true;
    }
    return false;
}

} // namespace

std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Literals are copied whole before comment marks are looked for, so a "//" inside a string
        // survives. A backslash skips the next character, which keeps an escaped quote from ending
        // the literal.
        if (c == '"' || c == '\'') {
            const size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            out.append(text, start, i - start + 1);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // The skip stops on the line break and the outer loop steps over it, so the break is
            // put back; the patterns in ScanTree anchor on line starts.
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            // Leaves i on the closing slash for the loop to step past. An unclosed comment
            // swallows the rest of the text.
            i = close == std::string::npos ? text.size() : close + 1;
            // One space keeps the words on either side of the comment apart.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> StructMembers(const std::string& text, const std::string& type)
{
    // Ruling out ";" before the brace passes over forward declarations and still admits a base
    // class list.
    const std::regex head("\\b(struct|class)\\s+" + type + "\\b[^;{]*\\{");
    std::smatch m;
    if (!std::regex_search(text, m, head))
        return {};
    std::vector<std::string> members;
    // Scanning starts just behind the opening brace, so depth 0 is the type's own level and a "}"
    // met there closes the type.
    size_t i = static_cast<size_t>(m.position(0) + m.length(0));
    int depth = 0;
    std::string decl;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0)
                break;
            --depth;
            // The end of an inline method's body ends its declaration.
            if (depth == 0 && IsMethodHead(decl.substr(0, decl.find('{')))) {
                // No semicolon need follow a method body; without this the method's text would run
                // into the next member and hide it. A braced initialiser, as in "int n{0};", is
                // kept until its semicolon.
                decl.clear();
                continue;
            }
        } else if (c == ';' && depth == 0) {
            if (std::string name = MemberName(decl); !name.empty())
                members.push_back(name);
            decl.clear();
            continue;
        }
        decl += c;
    }
    return members;
}

Slots ScanTree(const fs::path& root)
{
    // "ApWindowHooks& FrameHooks();" gives the type as group 1 and the accessor as group 2; a
    // namespace before the type is left out.
    static const std::regex accessor(R"((?:^|\n)[ \t]*(?:[\w:]+::)?([A-Za-z_]\w*)\s*&\s*([A-Za-z_]\w*Hooks)\s*\(\s*\)\s*;)");
    static const std::regex setter(R"((?:^|\n)[ \t]*(?:inline\s+)?[\w:<>]+[\s\*&]+(Set\w*Hook)\s*\()");
    std::vector<std::pair<fs::path, std::string>> headers;
    for (const char* folder : kFolders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && e.path().extension() == ".h")
                headers.emplace_back(e.path(), StripComments(ReadText(e.path())));
    }
    // Directory order is unspecified; sorting by path makes the result repeatable.
    std::sort(headers.begin(), headers.end());
    Slots found;
    std::set<std::string> setters;
    for (const auto& [path, text] : headers) {
        // The expressions are slow: only a header that may hold a match is searched.
        if (text.find("Hook") == std::string::npos)
            continue;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), accessor); it != std::sregex_iterator(); ++it)
            found.tables.push_back({(*it)[2], (*it)[1], fs::relative(path, root).generic_string(), {}});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), setter); it != std::sregex_iterator(); ++it)
            setters.insert((*it)[1]);
    }
    // A second pass, since the type may be defined in a different header from its accessor. The
    // first header in path order that yields members wins.
    for (HookTable& table : found.tables)
        for (const auto& [path, text] : headers)
            if (table.members.empty() && text.find(table.type + " {") != std::string::npos)
                table.members = StructMembers(text, table.type);
    // The set has already merged setters seen more than once and put them in alphabetical order.
    found.setters.assign(setters.begin(), setters.end());
    return found;
}

} // namespace hookslots
