// How a file's bytes become the editor's one-byte-a-column text and back: UTF-8 files are
// converted at the edges, every other file is taken byte for byte.
#pragma once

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
