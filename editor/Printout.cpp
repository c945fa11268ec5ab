// Laying an editor text out on pages: rows of one font height, the block's columns in selection mode.
#include "editor/Printout.h"

#include <algorithm>

// Splits a text into printed pages by arithmetic on line numbers. SetPage fixes how many rows fit,
// PageCount rounds the lines up to pages, and PageRows picks a page's lines and sends each through
// RowText, which trims it to the block. Until SetPage is called a page holds one row. The block is
// copied but the lines are only referenced, so they must outlive the printout.
Printout::Printout(const EditorLines& lines, const BlockState& block, bool selection)
    : lines_(lines), block_(block), selection_(selection && block.BlockStat != BlockNone)
{
}

void Printout::SetPage(int pageHeight, int fontHeight)
{
    linesPerPage_ = fontHeight > 0 && pageHeight > fontHeight ? static_cast<uint32_t>(pageHeight / fontHeight) : 1;
}

uint32_t Printout::PageCount() const
{
    uint32_t count = lines_.Count();
    if (selection_)
        count = block_.BlockLine2 >= block_.BlockLine1 ? block_.BlockLine2 - block_.BlockLine1 + 1 : 0;
    // Rounds up: 101 lines at 50 a page give (101 + 49) / 50 = 3 pages. No lines give 0, and then
    // HasPage refuses every page.
    return (count + linesPerPage_ - 1) / linesPerPage_;
}

std::vector<std::string> Printout::PageRows(uint32_t page) const
{
    std::vector<std::string> rows;
    if (!HasPage(page))
        return rows;
    uint32_t first = (page - 1) * linesPerPage_;
    uint32_t last = lines_.Count() - 1;
    if (selection_) {
        first += block_.BlockLine1;
        last = std::min(block_.BlockLine2, last);
    }
    for (uint32_t r = 0; r < linesPerPage_ && first + r <= last; ++r)
        rows.push_back(RowText(first + r));
    return rows;
}

std::string Printout::RowText(uint32_t line) const
{
    const LineText& text = lines_[line].text;
    if (!selection_)
        return std::string(text.view());
    switch (block_.BlockStat) {
    case BlockColumn:
        if (text.size() < block_.BlockCol1)
            return {};
        return text.substr(block_.BlockCol1, block_.BlockCol2 >= block_.BlockCol1 ? block_.BlockCol2 - block_.BlockCol1 + 1 : 0);
    case BlockStream: {
        std::string part(text.view());
        // BlockCol2 counts from the uncut line, so the end goes first. A one-line block from 3 to
        // 7 turns "abcdefghij" into "abcdefg", then "defg".
        if (line == block_.BlockLine2)
            part.resize(std::min<size_t>(part.size(), block_.BlockCol2));
        if (line == block_.BlockLine1)
            part.erase(0, std::min<size_t>(part.size(), block_.BlockCol1));
        return part;
    }
    default:
        return std::string(text.view());
    }
}
