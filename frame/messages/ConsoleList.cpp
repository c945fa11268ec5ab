// Console lines: splitting a message into lines and keeping the newest 256.
#include "frame/messages/ConsoleList.h"

#include "frame/messages/ConsoleLog.h"

#include <algorithm>

// "a\r\nb\n" gives three lines, "a", "b" and an empty one; an empty text still gives one empty
// line. All pieces share the kind and help id.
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
    flush();
    // A message of many lines may carry the list past its size: the oldest lines make room.
    while (lines_.size() > MaxLines)
        lines_.pop_front();
}

std::optional<ConsoleItem> ConsoleList::TakeLast()
{
    if (lines_.empty())
        return std::nullopt;
    // Moved out before pop_back destroys the element.
    ConsoleItem last = std::move(lines_.back());
    lines_.pop_back();
    return last;
}

// Counted in bytes by scanning the whole list; 0 when it is empty.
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
    // An unknown kind is shown in the error colour.
    default:
        return ColorError;
    }
}

void ConsoleView::Setup(const ConsoleList& list, CellGrid& grid)
{
    const uint32_t count = static_cast<uint32_t>(list.Count());
    grid.UpdateScrollBars(count, 0, false);
    shownCount = count;
    if (count) {
        // One less than the real count, so that the first Refresh sees a difference and scrolls to
        // the end. An empty list keeps 0 and has nothing to scroll to.
        shownCount = count - 1;
        grid.CurItem = count - 1;
    }
}

void ConsoleView::Refresh(const ConsoleList& list, CellGrid& grid)
{
    const uint32_t count = static_cast<uint32_t>(list.Count());
    const uint32_t width = static_cast<uint32_t>(list.Width());
    grid.UpdateScrollBars(count, width, true);
    // A left column past the longest line would show nothing and could not be scrolled back.
    const uint32_t rightmost = width > grid.visibleColumns ? width - grid.visibleColumns : 0;
    // With a longest line of 120 and 80 visible columns, the left column is at most 40; when every
    // line fits it returns to 0.
    grid.StartHItem = std::min(grid.StartHItem, rightmost);
    if (shownCount != count) {
        shownCount = count;
        if (grid.visibleRows < count)
            grid.StartItem = count - grid.visibleRows;
        grid.CurItem = count ? count - 1 : 0;
    }
    // The scroll positions follow the top line and the left column.
    grid.UpdateScrollBars(count, width, false);
}

void ConsoleView::Clear(ConsoleList& list, CellGrid& grid)
{
    list.Clear();
    // Reset with the list, so that the next message differs from the shown count and is taken as
    // new.
    shownCount = 0;
    grid.StartItem = 0;
    grid.StartHItem = 0;
    grid.CurItem = 0;
    grid.UpdateScrollBars(0, 0, false);
}

std::optional<uint16_t> ConsoleView::CurrentHelpId(const ConsoleList& list, const CellGrid& grid) const
{
    // The current line can lie past the end after the list has shrunk, since it belongs to the
    // grid and not to the list.
    if (list.Empty() || grid.CurItem >= list.Count())
        return std::nullopt;
    return list[grid.CurItem].helpId;
}

std::string ConsoleView::VisiblePart(const ConsoleList& list, size_t line, size_t leftColumn)
{
    // substr throws when the start lies past the end, so a line shorter than the left column gives
    // an empty text here.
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
    // The log receives the text whole, before it is split and before old lines are dropped.
    TheConsoleLog().Write(text);
    list.Add(text, kind, helpId);
}
