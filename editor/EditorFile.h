// How an editor text is read from a file's bytes and written back to them.
#pragma once

#include "editor/EditorLines.h"
#include "editor/TextEncoding.h"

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

// CR LF and LF end a line; a lone CR and a NUL stay in the line's text. Tabs are expanded. The
// lines share one block of their texts until they are changed.
DecodedText DecodeEditorText(std::string_view bytes, uint32_t tabSize);

// A file's bytes as the window takes them: the UTF-8 edge (as DecodeFileBytes) and the lines
// (as DecodeEditorText) in one pass, without the converted text in between.
struct DecodedFile {
    DecodedText text;
    TextEncoding encoding = TextEncoding::Bytes;
    bool byteOrderMark = false;
    bool lossy = false;
};
DecodedFile DecodeEditorFile(std::string_view bytes, uint32_t tabSize);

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
// regular file or cannot be read. lastWrite, when given, receives the file's last write in
// nanoseconds as it stood when it was opened.
bool ReadEditorFile(const std::string& path, std::string& bytes, int64_t* lastWrite = nullptr);

// Reads a file straight into lines, as ReadEditorFile and DecodeEditorFile would: the file is
// read into one block, converted where it stands, and its lines are pieces of that block until
// they are changed, so the file is never held beside its lines. bytes is the file's size as read.
// False (out empty) when it is no regular file or cannot be read.
bool LoadEditorFile(const std::string& path, uint32_t tabSize, DecodedFile& out, uint64_t& bytes);

// Writes the bytes through the program's save helper to the file of that program's name (code
// page 1251, resolved as every name the program opens); false with errno-style error on failure.
bool WriteEditorFile(const std::string& path, std::string_view bytes, int& error);

// Saves the lines as the window does: EncodeEditorText, then EncodeFileBytes, written through
// the program's save helper, without the whole text in memory twice. path is a file-system path
// (as ResolvePath gives it). The lines lose their trailing blanks as with EncodeEditorText once
// the file is open for writing. False with errno-style error on failure; the old file is then
// kept.
bool SaveEditorFile(const std::string& path, EditorLines& lines, const EncodeOptions& options, TextEncoding encoding,
                    bool byteOrderMark, int& error);
