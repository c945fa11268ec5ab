// Condensed mode: only the lines that meet the filter are shown, and every edit leaves it first.
#include "editor/EditorDocument.h"

#include "common/LangText.h"
#include "editor/CondensedFilter.h"

// Switches between the full text and a filtered view of it. Going in swaps the full text into
// fullLines and fills lines with copies of the matching ones, while lineMap gives each shown
// line's full-text number. Leaving throws the shown lines away, so an edit made to them would be
// lost; that is why editing commands call LeaveCondensedKeepPosition first, which rewrites the
// saved view so that the caret lands on the same line in the full text.
void EditorDocument::CmCondensedMode()
{
    Batch batch(*this);
    if (condensed) {
        LeaveCondensedMode();
        return;
    }
    savedTop = view_.top;
    savedLeft = view_.left;
    savedCaretX = view_.caretX;
    savedCaretY = view_.caretY;
    const uint32_t caretLine = CaretLine();
    condensed = true;
    NotifyCondensed(true);
    fullLines.Clear();
    lineMap.clear();
    fullLines.Swap(lines);
    CondensedFilter filter(host_);
    if (!filter.Valid()) {
        LeaveCondensedMode();
        return;
    }
    host_->Wait("Searching...");
    for (uint32_t i = 0; i < fullLines.Count() && filter.Valid(); ++i) {
        if (filter.Qualifies(fullLines[i].text)) {
            lines.Append(fullLines[i]);
            lineMap.push_back(i);
        }
    }
    host_->Wait("");
    if (!filter.Valid()) {
        LeaveCondensedMode();
        return;
    }
    if (lines.Empty()) {
        host_->Message(LoadResString(6452), true);
        LeaveCondensedMode();
        return;
    }
    uint32_t k = 0;
    while (k + 1 < lineMap.size() && lineMap[k + 1] <= caretLine)
        ++k;
    if (lineMap[0] > caretLine)
        k = static_cast<uint32_t>(lineMap.size() - 1);
    const uint32_t half = view_.visibleRows / 2;
    if (k < half) {
        view_.top = 0;
        view_.caretY = k;
    } else {
        view_.top = k - half;
        view_.caretY = half;
    }
    NotifyTextReplaced();
    PlaceCaret(view_.caretX, view_.caretY);
    view_.Tell();
    Status("Condensed mode on.");
}

void EditorDocument::LeaveCondensedMode()
{
    Batch batch(*this);
    if (!condensed)
        return;
    lines.Clear();
    lines.Swap(fullLines);
    condensed = false;
    NotifyCondensed(false);
    fullLines.Clear();
    lineMap.clear();
    view_.top = savedTop;
    view_.left = savedLeft;
    view_.caretX = savedCaretX;
    view_.caretY = savedCaretY;
    if (view_.top >= lines.Count())
        view_.top = 0;
    NotifyTextReplaced();
    PlaceCaret(view_.caretX, view_.caretY);
    view_.Tell();
    Status("Condensed mode off.");
}

void EditorDocument::LeaveCondensedKeepPosition()
{
    if (!condensed)
        return;
    const uint32_t n = FullLineNumber(CaretLine());
    const uint32_t q = view_.visibleRows / 4;
    if (n < q) {
        savedTop = 0;
        savedCaretY = n;
    } else {
        savedTop = n - q;
        savedCaretY = q;
    }
    savedLeft = view_.left;
    savedCaretX = view_.caretX;
    LeaveCondensedMode();
}
