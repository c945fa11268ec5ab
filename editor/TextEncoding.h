// How a file's bytes become the editor's one-byte-a-column text and back: UTF-8 files are
// converted at the edges, every other file is taken byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class TextEncoding {
    Bytes, // the file's bytes are the text (code page 1251 or anything else)
    Utf8,  // the file is UTF-8; the text holds its code-page-1251 form
};

struct LoadedText {
    std::string text;                       // one byte a column
    TextEncoding encoding = TextEncoding::Bytes;
    bool byteOrderMark = false;             // a UTF-8 file began with one: it is written back
    // The file holds characters the code page lacks: its text shows them as '?', and saving it
    // would lose them.
    bool lossy = false;
};

// A file that is valid UTF-8 is read as UTF-8 (plain ASCII included, so that characters typed
// into it are saved as UTF-8); anything else is taken byte for byte.
LoadedText DecodeFileBytes(std::string_view bytes);
// The file's bytes for the editor's text: its UTF-8 form, or the text itself.
std::string EncodeFileBytes(std::string_view text, TextEncoding encoding, bool byteOrderMark);
// True when a text from outside (typed, pasted) holds a character the code page lacks.
bool HoldsForeignCharacters(std::string_view text);

// The byte-order mark a UTF-8 file may begin with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The pieces both directions are built of, for callers that convert a text piece by piece.
// Converts UTF-8 into out, which has room for utf8.size() bytes (the code-page form is never
// longer); answers the bytes written, or npos when utf8 is no UTF-8 (a character cut at the
// end of the piece included). A character the code page lacks becomes '?' and sets lossy.
size_t Utf8ToCodePage(std::string_view utf8, char* out, bool& lossy);
// The code-page byte of each character below U+10000, 0 where the code page lacks it.
const unsigned char* CodePageByteTable();
// The character of 2 to 4 bytes at text[i] of the n bytes at text (text[i] is 0x80 or above):
// its code-page byte in c ('?', setting lossy, where the code page lacks it). Answers its length,
// or 0 when the bytes there are no UTF-8 character (one cut by the end of the text included).
size_t Utf8CharToCodePage(const unsigned char* text, size_t i, size_t n, unsigned char& c, bool& lossy);
// The most bytes the UTF-8 form of n code-page bytes can take.
constexpr size_t MaxUtf8Size(size_t n) { return 3 * n; }
// Writes the UTF-8 form of code-page text into out, which has room for MaxUtf8Size(text.size())
// bytes; answers the bytes written.
size_t CodePageToUtf8(std::string_view text, char* out);
