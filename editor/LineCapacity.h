// How many lines an editor text and a block buffer hold, and adding a line within that.
#pragma once

#include "editor/EditorFile.h"
#include "editor/EditorLines.h"

#include <cstdint>
#include <string>
#include <vector>

class EditorHost;

// Line numbers, line counts and the block fields are 32-bit: a text holds as many lines as they
// can count. Memory for the list usually gives out long before, and refuses a line the same way.
inline constexpr uint32_t MaxEditorLines = UINT32_MAX;

// The limit in force: MaxEditorLines unless a test made it smaller.
uint32_t EditorLineCapacity();
// For tests only: a limit that a few lines reach. 0 restores MaxEditorLines.
void SetEditorLineCapacityForTests(uint32_t capacity);

// Inserts line at index (the count appends). False when the text is full or memory for the list
// gives out; the lines are unchanged then.
bool InsertLineWithin(EditorLines& lines, uint32_t index, EditorLine line);
// The same for a block buffer's lines, at their end.
bool AppendLineWithin(std::vector<std::string>& lines, std::string line);

// "Number of lines (%u) in the file '%s' exceeds editor's capacity", with the count reached and
// the text's file, through the host's message path.
void ReportTooManyLines(EditorHost& host, uint32_t count);

// Loads a file as LoadEditorFile does, keeping to the limit: the lines past it are dropped, and
// when memory gives out on the way the lines read so far stay. refused tells whether either
// happened.
bool LoadEditorFileWithin(const std::string& path, uint32_t tabSize, DecodedFile& out, uint64_t& bytes,
                          bool& refused);
