// The file-position history: where each file's view and caret were when its editor window let
// go of it, kept in FILESDB.HST in the program directory.
#pragma once

#include "editor/EditorDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A file position: a bookmark with the file's path. Equal only when the paths are equal byte
// for byte: on this system Notes.txt and notes.txt are two files.
struct GlobalBookMark : BookMark {
    std::string path;

    GlobalBookMark() = default;
    explicit GlobalBookMark(std::string p) : path(std::move(p)) {}
    GlobalBookMark(std::string p, uint32_t startV, uint32_t startH, uint32_t caretX, uint32_t caretY);
    bool SamePath(std::string_view other) const;
};

// One token in C notation: decimal, "0x" hexadecimal, a leading 0 octal; no number gives 0.
uint32_t FileNumber(std::string_view text);

class FileHistory {
public:
    // Replaces the list with the records of the text; lines that are not 5 tokens are skipped.
    void Parse(std::string_view text);
    // One line per record: the quoted path and the four numbers.
    std::string Text() const;

    // The window let go of the file at this position; all zeros remove the file's record.
    void Record(const std::string& path, uint32_t top, uint32_t left, uint32_t caretX, uint32_t caretY);
    const GlobalBookMark* Find(std::string_view path) const;

    std::vector<GlobalBookMark> records;
};

// The process-wide history.
FileHistory& FilePositionHistory();
// At start: read FILESDB.HST from the program directory (a missing file gives an empty list).
void LoadFileHistory();
// At exit: write it back unless the list is empty; nothing is reported.
void SaveFileHistory();
