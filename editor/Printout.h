// The printout of an editor text: how its lines, or its block, fall on pages.
#pragma once

#include "editor/EditorLines.h"

#include <cstdint>
#include <string>
#include <vector>

class Printout {
public:
    // selection: only the block is printed (the window has one).
    Printout(const EditorLines& lines, const BlockState& block, bool selection);

    // Whole rows of the font fit on the page; at least one, so that every line is printed.
    void SetPage(int pageHeight, int fontHeight);
    uint32_t LinesPerPage() const { return linesPerPage_; }
    uint32_t PageCount() const;
    bool HasPage(uint32_t page) const { return page >= 1 && page <= PageCount(); }
    // The texts of the page's rows (page from 1), cut to the block in selection mode. Lines are
    // not wrapped: a long one runs off the page.
    std::vector<std::string> PageRows(uint32_t page) const;
    // The status once the last page is out.
    const char* DoneText() const { return selection_ ? "Block printed." : "File printed."; }

private:
    std::string RowText(uint32_t line) const;

    const EditorLines& lines_;
    BlockState block_;
    bool selection_;
    uint32_t linesPerPage_ = 1;
};
