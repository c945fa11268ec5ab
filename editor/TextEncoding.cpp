// UTF-8 files to the editor's code-page text and back, exact for every character the code page holds.
#include "editor/TextEncoding.h"

#include "common/CodePage.h"
#include "editor/ByteWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The code-page byte of every character below U+10000, 0 where the code page has none. The
// code page's one unassigned byte stands for no character either: a file that holds U+0098 would
// otherwise turn into an escaped name character.
struct CodePageOfTable {
    std::array<unsigned char, 0x10000> byte{};
    CodePageOfTable()
    {
        for (unsigned c = 0; c < 0x80; ++c)
            byte[c] = static_cast<unsigned char>(c);
        for (unsigned c = 0x80; c < 0x100; ++c)
            if (c != kNameEscape)
                byte[Cp1251ToUnicode(static_cast<unsigned char>(c))] = static_cast<unsigned char>(c);
    }
};

const CodePageOfTable& CodePageOf()
{
    static const CodePageOfTable table;
    return table;
}

// The UTF-8 form of every code-page byte.
struct Utf8OfTable {
    struct Form {
        unsigned char length;
        char bytes[3];
    };
    std::array<Form, 256> form{};
    Utf8OfTable()
    {
        for (unsigned c = 0; c < 0x100; ++c) {
            const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(c));
            Form& f = form[c];
            if (u < 0x80) {
                f = {1, {static_cast<char>(u), 0, 0}};
            } else if (u < 0x800) {
                f = {2, {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0}};
            } else {
                f = {3,
                     {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (u & 0x3F))}};
            }
        }
    }
};

const Utf8OfTable& Utf8Of()
{
    static const Utf8OfTable table;
    return table;
}

// The length of the run of ASCII bytes at the start of text, eight bytes at a time.
size_t AsciiRun(const char* text, size_t n)
{
    size_t i = 0;
    if constexpr (byteblocks::kUsable) {
        for (; i + byteblocks::kSize <= n; i += byteblocks::kSize)
            if (const byteblocks::Mask high = byteblocks::High(byteblocks::Load(text + i)))
                return i + byteblocks::First(high);
    }
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Sequence answers this when the text ends inside the sequence.
constexpr size_t kCut = ~size_t{0};

// The multi-byte sequence at in[i] (in[i] is 0x80 or above): its length with its code-page
// byte in c, 0 when it is no character, or kCut. Overlong forms, surrogates and values past
// Unicode are no characters.
size_t Sequence(const unsigned char* in, size_t i, size_t n, unsigned char& c, bool& lossy)
{
    const unsigned char lead = in[i];
    const size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0)
        return 0;
    const size_t have = std::min(length, n - i);
    for (size_t k = 1; k < have; ++k)
        if (!IsContinuation(in[i + k]))
            return 0;
    if (have < length)
        return kCut;
    char32_t cp = 0;
    if (length == 2) {
        cp = (char32_t(lead & 0x1F) << 6) | (in[i + 1] & 0x3F);
    } else if (length == 3) {
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
    } else {
        cp = (char32_t(lead & 0x07) << 18) | (char32_t(in[i + 1] & 0x3F) << 12) | (char32_t(in[i + 2] & 0x3F) << 6) |
             (in[i + 3] & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
    }
    c = cp <= 0xFFFF ? CodePageOf().byte[cp] : 0;
    if (c == 0) {
        lossy = true;
        c = '?';
    }
    return length;
}

} // namespace

size_t Utf8ToCodePage(std::string_view utf8, char* out, bool& lossy)
{
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0, o = 0;
    while (i < n) {
        // Runs of ASCII are the same in both forms.
        const size_t run = AsciiRun(utf8.data() + i, n - i);
        std::memcpy(out + o, in + i, run);
        i += run;
        o += run;
        if (i == n)
            break;
        unsigned char c = 0;
        const size_t length = Sequence(in, i, n, c, lossy);
        if (length == 0 || length == kCut)
            return std::string_view::npos;
        out[o++] = static_cast<char>(c);
        i += length;
    }
    return o;
}

const unsigned char* CodePageByteTable() { return CodePageOf().byte.data(); }

size_t Utf8CharToCodePage(const unsigned char* text, size_t i, size_t n, unsigned char& c, bool& lossy)
{
    const size_t length = Sequence(text, i, n, c, lossy);
    return length == kCut ? 0 : length;
}

size_t CodePageToUtf8(std::string_view text, char* out)
{
    const auto& forms = Utf8Of().form;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0, o = 0;
    for (;;) {
        if constexpr (byteblocks::kUsable) {
            // Blocks of ASCII are copied whole (the output is never shorter than the input, so
            // the room is there); a block that holds another byte is taken up to it.
            for (; i + byteblocks::kSize <= n; i += byteblocks::kSize, o += byteblocks::kSize) {
                const byteblocks::Block block = byteblocks::Load(in + i);
                byteblocks::Store(out + o, block);
                if (const byteblocks::Mask high = byteblocks::High(block)) {
                    const unsigned at = byteblocks::First(high);
                    i += at;
                    o += at;
                    break;
                }
            }
        }
        while (i < n && in[i] < 0x80)
            out[o++] = static_cast<char>(in[i++]);
        if (i == n)
            return o;
        // Characters come in words: they are taken one after another before the next block.
        do {
            // An escaped character goes back as the bytes it came with.
            if (in[i] == kNameEscape) {
                if (const size_t length = NameEscapeLength(text, i)) {
                    std::memcpy(out + o, in + i + 1, length - 1);
                    o += length - 1;
                    i += length;
                    continue;
                }
            }
            const Utf8OfTable::Form& f = forms[in[i++]];
            std::memcpy(out + o, f.bytes, 3);
            o += f.length;
        } while (i < n && in[i] >= 0x80);
    }
}

LoadedText DecodeFileBytes(std::string_view bytes)
{
    LoadedText out;
    std::string_view body = bytes;
    const bool mark = body.starts_with(kUtf8ByteOrderMark);
    if (mark)
        body.remove_prefix(kUtf8ByteOrderMark.size());
    std::string text(body.size(), '\0');
    bool lossy = false;
    const size_t length = Utf8ToCodePage(body, text.data(), lossy);
    if (length == std::string_view::npos) {
        // Not UTF-8: the file is its bytes.
        out.text.assign(bytes);
        return out;
    }
    text.resize(length);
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
    // The text holds no escaped character (they are refused on the way in); one that got in
    // anyway goes back as the bytes it stands for.
    const size_t mark = byteOrderMark ? kUtf8ByteOrderMark.size() : 0;
    std::string out(mark + MaxUtf8Size(text.size()), '\0');
    if (byteOrderMark)
        out.replace(0, mark, kUtf8ByteOrderMark);
    out.resize(mark + CodePageToUtf8(text, out.data() + mark));
    return out;
}

bool HoldsForeignCharacters(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (NameEscapeLength(text, i))
            return true;
    return false;
}
