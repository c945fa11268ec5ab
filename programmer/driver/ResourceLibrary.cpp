// How a text library is read: "id<TAB>text" strings and "RCDATA id<TAB>hex bytes" raw data.
#include "programmer/driver/ResourceLibrary.h"

#include "common/Numbers.h"
#include "common/Paths.h"

#include <cerrno>
#include <cstring>

namespace {

// Reads a text file whole, cuts it into lines and fills two maps keyed by id, one for unescaped
// strings and one for raw bytes. Load must succeed before the lookups find anything, and a failed
// parse empties both maps again. The lookups hand out pointers and views into the maps' own
// storage, so these hold only until the next Load or the object's end.
std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            // After a backslash, n and t give newline and tab, and another character stands for
            // itself, so two backslashes give one. A lone backslash at the end of the text is kept
            // by the other branch.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// 'text' followed by what is wrong with it.
std::string Quoted(std::string_view text, std::string_view what)
{
    std::string out;
    out.reserve(text.size() + what.size() + 2);
    out.push_back('\'');
    out.append(text);
    out.push_back('\'');
    out.append(what);
    return out;
}

} // namespace

bool ResourceLibrary::Load(const std::string& systemName, std::string& error)
{
    strings_.clear();
    data_.clear();
    path_ = systemName;
    FILE* f = OpenPath(systemName, "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    // fread returns 0 at the end and on failure alike; only ferror tells them apart, and it must
    // be asked before fclose.
    bool readFailed = std::ferror(f) != 0;
    std::fclose(f);
    if (readFailed) {
        error = systemName + ": read error";
        return false;
    }
    // Drops the entries of the earlier lines too, so a damaged file never leaves half a library.
    auto fail = [&](size_t line, const std::string& what) {
        error = systemName + "(" + std::to_string(line) + "): " + what;
        strings_.clear();
        data_.clear();
        return false;
    };
    size_t lineNo = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts; start then passes the end and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        bool raw = line.starts_with("RCDATA ");
        if (raw)
            line.remove_prefix(7);
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            return fail(lineNo, "no tab after the id");
        uint32_t id = 0;
        if (!ParseUInt32(line.substr(0, tab), id, 0) || id > 0xFFFF)
            return fail(lineNo, Quoted(line.substr(0, tab), " is not an id"));
        std::string_view value = line.substr(tab + 1);
        if (!raw) {
            if (strings_.count(id))
                return fail(lineNo, "string " + std::to_string(id) + " given twice");
            strings_[id] = Unescape(value);
            continue;
        }
        // Unlike strings, a repeated id is no error here: further lines append to the same bytes.
        // A line with no bytes still makes an entry, which is found as an empty span.
        auto& bytes = data_[id];
        size_t i = 0;
        while (i < value.size()) {
            if (value[i] == ' ') {
                ++i;
                continue;
            }
            size_t j = value.find(' ', i);
            std::string_view pair = value.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
            uint32_t byte = 0;
            if (pair.size() != 2 || !ParseUInt32(pair, byte, 16))
                return fail(lineNo, Quoted(pair, " is not a hex byte"));
            bytes.push_back(static_cast<unsigned char>(byte));
            // Stops on the space or the end: in "0A FF" i goes from 0 to 2, the space moves it to
            // 3, and FF is read next.
            i += pair.size();
        }
    }
    return true;
}

const char* ResourceLibrary::FindString(uint32_t id) const
{
    auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : it->second.c_str();
}

std::optional<std::span<const unsigned char>> ResourceLibrary::FindRcData(uint32_t id) const
{
    auto it = data_.find(id);
    if (it == data_.end())
        return std::nullopt;
    return std::span<const unsigned char>(it->second);
}
