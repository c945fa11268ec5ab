// The line operations: each lengthening one checks the limit first and keeps the line on refusal.
#include "editor/EditorLines.h"

bool EditorLine::InsertRun(uint32_t count, uint32_t column, char c)
{
    const size_t fill = column > text.size() ? column - text.size() : 0;
    if (!LineLengthAllowed(text.size() + fill + count))
        return false;
    if (fill)
        text.append(fill, ' ');
    text.insert(column, count, c);
    return true;
}

bool EditorLine::InsertAt(uint32_t column, std::string_view t)
{
    if (t.empty())
        return true;
    const size_t fill = column > text.size() ? column - text.size() : 0;
    if (!LineLengthAllowed(text.size() + fill + t.size()))
        return false;
    if (fill)
        text.append(fill, ' ');
    text.insert(column, t);
    return true;
}

bool EditorLine::OverwriteAt(uint32_t column, std::string_view t)
{
    if (column >= text.size())
        return InsertAt(column, t);
    const size_t end = column + t.size();
    if (end <= text.size()) {
        text.replace(column, t.size(), t);
        return true;
    }
    if (!LineLengthAllowed(end))
        return false;
    text.resize(column);
    text.append(t);
    return true;
}

void EditorLine::DeleteAt(uint32_t count, uint32_t column)
{
    if (column >= text.size())
        return;
    text.erase(column, count);
}
