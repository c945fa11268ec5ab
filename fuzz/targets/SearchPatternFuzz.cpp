// Fuzzes the editor's pattern syntax: a pattern compiled with the flags the first byte names and
// matched over one line from a start column. Byte 0: bit 0 whole words, bit 1 case sensitive,
// bit 2 regular expressions; byte 1: the start column; then the pattern up to the first NUL and
// the line after it.
#include "editor/EditorHost.h"
#include "editor/EditorLines.h"
#include "editor/SearchPattern.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The longest pattern the search dialogs and the script built-ins hand over is far shorter; a
// longer one only slows the run down.
constexpr size_t kMaxPattern = 1024;

class CountingHost : public EditorHost {
public:
    void Message(const std::string& text, bool) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// A copy of exactly the line's bytes, so that a read past its end is seen by the sanitizer.
struct ExactLine {
    explicit ExactLine(std::string_view text) : size(text.size()), bytes(new char[text.size() ? text.size() : 1])
    {
        if (size)
            std::memcpy(bytes.get(), text.data(), size);
    }
    std::string_view View() const { return {bytes.get(), size}; }
    size_t size;
    std::unique_ptr<char[]> bytes;
};

bool FoldedEqual(std::string_view a, std::string_view b, bool caseSensitive)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) {
            x = (x >= 'a' && x <= 'z') ? x - 0x20 : (x >= 0xE0 ? x - 0x20 : x);
            y = (y >= 'a' && y <= 'z') ? y - 0x20 : (y >= 0xE0 ? y - 0x20 : y);
        }
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool words = data[0] & 1, cases = data[0] & 2, regular = data[0] & 4;
    const uint32_t start = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t nul = rest.find('\0');
    std::string_view patternText = rest.substr(0, nul);
    std::string_view lineText = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    if (patternText.size() > kMaxPattern)
        patternText = patternText.substr(0, kMaxPattern);
    if (lineText.size() > MaxLineLength)
        lineText = lineText.substr(0, MaxLineLength);

    CountingHost host;
    SearchPattern pattern(words, cases, regular, patternText, &host);
    const ExactLine line(lineText);
    const size_t n = line.size;
    // The run matches each line once from its start column and later lines from 0; a repeat
    // starts further on. Every walk of the same pattern counts towards the one report.
    const uint32_t starts[] = {start, 0, start + 1, static_cast<uint32_t>(n)};
    for (uint32_t from : starts) {
        pattern.matchOffset = 0xDEADBEEF;
        const uint32_t length = RegExprMatch(pattern, from, line.View());
        if (length == 0)
            continue;
        fuzz::Check(pattern.valid, "only a valid pattern matches");
        fuzz::Check(from < n, "a hit lies in the searched text");
        const uint64_t at = uint64_t{from} + pattern.matchOffset;
        fuzz::Check(at >= from && at + length <= n, "a hit lies within the line");
        if (!regular)
            fuzz::Check(FoldedEqual(line.View().substr(at, length), patternText, cases),
                        "a plain hit is the pattern's text");
        // Leftmost, then pattern order: matching again from the hit finds the same hit there.
        // ('%' and whole words depend on where the search began.)
        if (!words && patternText.find('%') == std::string_view::npos) {
            SearchPattern again(words, cases, regular, patternText);
            const uint32_t repeat = RegExprMatch(again, static_cast<uint32_t>(at), line.View());
            fuzz::Check(repeat == length && again.matchOffset == 0, "a hit is found again from its column");
        }
    }
    fuzz::Check(host.messages.size() == (pattern.valid ? 0u : 1u), "a syntax error is reported once");
    for (const std::string& text : host.messages)
        fuzz::Check(text == "Invalid regular expression", "a syntax error is reported as 6455");
    fuzz::Check(regular || pattern.valid, "a plain pattern has no syntax");
    return 0;
}
