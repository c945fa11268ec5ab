// The editor's line limit: a line list refuses a line past it, or when memory gives out.
#include "editor/LineCapacity.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/EditorHost.h"

#include <new>
#include <stdexcept>

namespace {

// Adds lines up to EditorLineCapacity and turns a failed allocation into an answer instead of an
// exception. InsertLineWithin and AppendLineWithin test the count before they touch the list,
// while LoadEditorFileWithin loads first and cuts the excess afterwards. None of them reports a
// refusal; the caller does that with ReportTooManyLines. Zero here means that no test limit is
// set.
uint32_t g_capacityForTests = 0;

} // namespace

uint32_t EditorLineCapacity()
{
    return g_capacityForTests ? g_capacityForTests : MaxEditorLines;
}

void SetEditorLineCapacityForTests(uint32_t capacity)
{
    g_capacityForTests = capacity;
}

bool InsertLineWithin(EditorLines& lines, uint32_t index, EditorLine line)
{
    if (lines.Count() >= EditorLineCapacity())
        return false;
    // A list that cannot grow throws before it changes.
    try {
        // An index past the end appends too: index 7 in a list of 3 lines makes the fourth line.
        if (index >= lines.Count())
            lines.Append(std::move(line));
        else
            lines.Insert(index, std::move(line));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool AppendLineWithin(std::vector<std::string>& lines, std::string line)
{
    if (lines.size() >= EditorLineCapacity())
        return false;
    try {
        lines.push_back(std::move(line));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void ReportTooManyLines(EditorHost& host, uint32_t count)
{
    host.Message(Format(LoadResString(6392), count, host.TextFileName()), false);
}

bool LoadEditorFileWithin(const std::string& path, uint32_t tabSize, DecodedFile& out, uint64_t& bytes,
                          bool& refused)
{
    refused = false;
    bool read = false;
    try {
        read = LoadEditorFile(path, tabSize, out, bytes);
    } catch (const std::bad_alloc&) {
        // The load counts as read, so the caller keeps the lines that arrived and learns from
        // refused that some are missing.
        refused = read = true;
    } catch (const std::length_error&) {
        refused = read = true;
    }
    EditorLines& lines = out.text.lines;
    while (lines.Count() > EditorLineCapacity()) {
        lines.Remove(lines.Count() - 1);
        refused = true;
    }
    return read;
}
