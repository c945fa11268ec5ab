// UTF-8 files to the editor's code-page text and back, exact for every character the code page holds.
#include "editor/TextEncoding.h"

#include "common/CodePage.h"
#include "common/Paths.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

LoadedText DecodeFileBytes(std::string_view bytes)
{
    LoadedText out;
    std::string_view body = bytes;
    const bool mark = body.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (mark)
        body.remove_prefix(kByteOrderMark.size());
    std::string text;
    text.reserve(body.size());
    bool lossy = false;
    for (size_t i = 0; i < body.size();) {
        // Runs of ASCII are the same in both forms.
        size_t run = i;
        while (run < body.size() && static_cast<unsigned char>(body[run]) < 0x80)
            ++run;
        text.append(body, i, run - i);
        i = run;
        if (i == body.size())
            break;
        char32_t cp = 0;
        const size_t len = Utf8SequenceAt(body, i, cp);
        if (len == 0) {
            // Not UTF-8: the file is its bytes.
            out.text.assign(bytes);
            return out;
        }
        const unsigned char c = cp <= 0xFFFF ? UnicodeToCp1251(static_cast<char16_t>(cp)) : '?';
        // The code page's one unassigned byte must not stand for a character either.
        if (c == '?' || c == kNameEscape) {
            lossy = true;
            text += '?';
        } else {
            text += static_cast<char>(c);
        }
        i += len;
    }
    out.text = std::move(text);
    out.encoding = TextEncoding::Utf8;
    out.byteOrderMark = mark;
    out.lossy = lossy;
    return out;
}

std::string EncodeFileBytes(std::string_view text, TextEncoding encoding, bool byteOrderMark)
{
    if (encoding == TextEncoding::Bytes)
        return std::string(text);
    // The text holds no escaped character (they are refused on the way in), so its native
    // form is its UTF-8 form.
    std::string out = SystemToNative(text);
    if (byteOrderMark)
        out.insert(0, kByteOrderMark);
    return out;
}

bool HoldsForeignCharacters(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (NameEscapeLength(text, i))
            return true;
    return false;
}
