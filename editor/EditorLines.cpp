// The line operations: each lengthening one checks the limit first and keeps the line on refusal.
#include "editor/EditorLines.h"

// A column past the end is reached by padding with blanks: length 3, column 5 and count 2 give 2
// blanks and a length of 7.
bool EditorLine::InsertRun(uint32_t count, uint32_t column, char c)
{
    const size_t fill = column > text.size() ? column - text.size() : 0;
    if (!LineLengthAllowed(text.size() + fill + count))
        return false;
    std::string& own = text.str();
    if (fill)
        own.append(fill, ' ');
    own.insert(column, count, c);
    return true;
}

bool EditorLine::InsertAt(uint32_t column, std::string_view t)
{
    // Returning here means an empty insert past the end adds no padding either.
    if (t.empty())
        return true;
    const size_t fill = column > text.size() ? column - text.size() : 0;
    if (!LineLengthAllowed(text.size() + fill + t.size()))
        return false;
    const LineText::KeepBlock keep = text.Keep();
    std::string& own = text.str();
    if (fill)
        own.append(fill, ' ');
    own.insert(column, t);
    return true;
}

// With length 5 and column 3, two characters end at 5 and replace in place; four end at 7, so the
// tail is cut and the text appended.
bool EditorLine::OverwriteAt(uint32_t column, std::string_view t)
{
    if (column >= text.size())
        return InsertAt(column, t);
    const size_t end = column + t.size();
    const LineText::KeepBlock keep = text.Keep();
    if (end <= text.size()) {
        text.str().replace(column, t.size(), t);
        return true;
    }
    if (!LineLengthAllowed(end))
        return false;
    std::string& own = text.str();
    own.resize(column);
    own.append(t);
    return true;
}

void EditorLine::DeleteAt(uint32_t count, uint32_t column)
{
    // Past this check the subtraction below cannot wrap, and no sum of count and column can
    // overflow.
    if (column >= text.size())
        return;
    // Cutting the line's end shortens a shared text without copying it.
    if (count >= text.size() - column)
        text.resize(column);
    else
        text.str().erase(column, count);
}

// Neighbouring lines of one block are released in a single call: blocks A, A, B, none, A give A 2,
// B 1, A 1.
void EditorLines::ReleaseShared() noexcept
{
    LineBlock* run = nullptr;
    size_t count = 0;
    for (EditorLine& line : lines_) {
        LineBlock* block = line.text.Detach();
        if (block != run) {
            if (run)
                run->Release(count);
            run = block;
            count = 0;
        }
        count += block != nullptr;
    }
    // The last run has no block change after it to release it.
    if (run)
        run->Release(count);
}
