// How an editor text is read from a file's bytes and written back to them.
#pragma once

#include "editor/EditorLines.h"

#include <cstdint>
#include <string>
#include <string_view>

struct DecodedText {
    EditorLines lines;
    // Every line break was a lone LF: the text is saved with LF alone.
    bool lfOnly = false;
    // Physical lines longer than a line may be, cut into several lines.
    uint32_t splitLines = 0;
};

// CR LF and LF end a line; a lone CR and a NUL stay in the line's text. Tabs are expanded.
DecodedText DecodeEditorText(std::string_view bytes, uint32_t tabSize);

struct EncodeOptions {
    bool lfOnly = false;
    bool keepTrailingBlanks = false;
    bool crLfAtEof = true;
};
// Every line followed by its line break; without keepTrailingBlanks the trailing blanks are
// removed from the lines themselves first. With crLfAtEof a non-empty last line gets one more
// line break.
std::string EncodeEditorText(EditorLines& lines, const EncodeOptions& options);

// The whole file in one buffer, read with as few calls as its size allows; false when it is no
// regular file or cannot be read.
bool ReadEditorFile(const std::string& path, std::string& bytes);

// Writes the bytes through the program's save helper to the file of that program's name (code
// page 1251, resolved as every name the program opens); false with errno-style error on failure.
bool WriteEditorFile(const std::string& path, std::string_view bytes, int& error);
