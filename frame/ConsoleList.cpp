// Console lines: splitting a message into lines and keeping the newest 256.
#include "frame/ConsoleList.h"

#include "frame/ConsoleLog.h"

#include <algorithm>

// Turns message text into list lines and holds the scroll arithmetic of a window that shows them.
// LogConsoleMessage gives the text to the log and then to Add, which appends to the list. A view
// learns of new lines in Refresh, which compares the count it remembers with the present one. Line
// numbers in a view are plain indexes into the deque, and dropping old lines shifts what they
// point at, so the methods check them against the count before indexing.
void ConsoleList::Add(std::string_view text, uint8_t kind, uint16_t helpId)
{
    std::string line;
    auto flush = [&] {
        lines_.push_back(ConsoleItem{line, kind, helpId});
        line.clear();
    };
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            flush();
        else
            line += c;
    }
    // Runs for empty text too: "" adds one empty line, and "a\n" adds "a" and an empty line.
    flush();
    // A message of many lines may carry the list past its size: the oldest lines make room.
    while (lines_.size() > MaxLines)
        lines_.pop_front();
}

std::optional<ConsoleItem> ConsoleList::TakeLast()
{
    if (lines_.empty())
        return std::nullopt;
    ConsoleItem last = std::move(lines_.back());
    lines_.pop_back();
    return last;
}

size_t ConsoleList::Width() const
{
    size_t width = 0;
    for (const ConsoleItem& item : lines_)
        width = std::max(width, item.text.size());
    return width;
}

uint16_t ConsoleView::TextColorOfKind(uint8_t kind)
{
    switch (kind) {
    case ConsoleInformation:
        return ColorInformation;
    case ConsoleUserOutput:
        return ColorUserOutput;
    default:
        return ColorError;
    }
}

void ConsoleView::Setup(const ConsoleList& list)
{
    topLine = 0;
    leftColumn = 0;
    shownCount = list.Count();
    currentLine = 0;
    if (!list.Empty()) {
        // One less than the real count, so that the first Refresh sees a difference and scrolls to
        // the end.
        shownCount = list.Count() - 1;
        currentLine = list.Count() - 1;
    }
}

void ConsoleView::Refresh(const ConsoleList& list, size_t visibleRows)
{
    const size_t count = list.Count();
    // Keep the scroll state inside the list: it may have lost old lines meanwhile.
    if (topLine >= count)
        topLine = count ? count - 1 : 0;
    if (currentLine >= count)
        currentLine = count ? count - 1 : 0;
    if (leftColumn > list.Width())
        leftColumn = list.Width();
    if (shownCount != count) {
        shownCount = count;
        if (visibleRows < count)
            topLine = count - visibleRows;
        currentLine = count ? count - 1 : 0;
    }
}

void ConsoleView::Clear(ConsoleList& list)
{
    list.Clear();
    shownCount = 0;
    topLine = 0;
    currentLine = 0;
    leftColumn = 0;
}

bool ConsoleView::SelectRow(const ConsoleList& list, size_t row)
{
    size_t line = topLine + row;
    if (line >= list.Count())
        return false;
    currentLine = line;
    return true;
}

std::optional<uint16_t> ConsoleView::CurrentHelpId(const ConsoleList& list) const
{
    if (list.Empty() || currentLine >= list.Count())
        return std::nullopt;
    return list[currentLine].helpId;
}

std::string ConsoleView::VisiblePart(const ConsoleList& list, size_t line, size_t leftColumn)
{
    // A line scrolled out completely on the left gives empty text; substr would throw for a start
    // beyond the end.
    if (line >= list.Count() || list[line].text.size() <= leftColumn)
        return {};
    return list[line].text.substr(leftColumn);
}

ConsoleList& TheConsoleList()
{
    static ConsoleList list;
    return list;
}

void LogConsoleMessage(ConsoleList& list, std::string_view text, uint8_t kind, uint16_t helpId)
{
    TheConsoleLog().Write(text);
    list.Add(text, kind, helpId);
}
