// The run takes only the first hit of each line, so a replacement never feeds a later match
// on its own line; a hit's length is held whole, so a replacement removes exactly the hit.
#include "editor/SearchReplace.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "editor/EditorDocument.h"
#include "editor/EditorOptions.h"
#include "editor/SearchPattern.h"

#include <algorithm>
#include <memory>

// Runs one search or replace over a document and leaves the hit, its line and the number of
// replacements in LastSearch. SearchReplace derives the first and last line from the caret and the
// block, narrows each line to the columns from start up to but not including end, and has
// RegExprMatch look there. Replacements collect in one UndoReplace, handed to the document after
// the loop, so a single undo takes back the run. The flags stop and noMorePrompts are set here but
// not cleared, so they last until a caller resets them.
SearchShared LastSearch;

namespace {

constexpr UndoKind UndoReplaceKind = static_cast<UndoKind>(13);

// The replacements of one run, undone newest first. Each keeps only what it replaced and where:
// a replace over every line of a long text holds one small record a line, and the view and
// caret come back from the group's own snapshot.
struct UndoReplace : UndoItem {
    explicit UndoReplace(const EditorDocument& doc) : UndoItem(UndoReplaceKind, doc) {}
    void Undo(EditorDocument& doc) override
    {
        // Replacing "cat" at column 4 by "horse" left column 4, newLength 5 and "cat": undo
        // deletes five characters at 4 and puts "cat" back. Note the argument orders: DeleteAt
        // takes the count first, InsertAt the column.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->line >= doc.lines.Count())
                continue;
            EditorLine& line = doc.lines[it->line];
            line.DeleteAt(it->newLength, it->column);
            // The line had this length before the replacement: it fits again.
            line.InsertAt(it->column, it->replaced);
            doc.NotifyLineChanged(it->line);
        }
        Restore(doc);
    }
    struct Item {
        uint32_t line, column, newLength;
        std::string replaced;
    };
    std::vector<Item> items;
};

std::string CountsText(uint32_t hits, uint32_t replaces)
{
    return Format("%lu occurences found, %lu replaces were made.", static_cast<unsigned long>(hits),
                  static_cast<unsigned long>(replaces));
}

} // namespace

uint32_t SearchReplace(EditorDocument& doc, const SearchRun& run)
{
    LastSearch.lastHit.clear();
    LastSearch.lastHitLine.clear();
    LastSearch.replaces = 0;
    LastSearch.invalidPattern = false;
    if (run.replace)
        doc.LeaveCondensedKeepPosition();
    if (doc.lines.Empty())
        return 0;
    const BlockState b = doc.View().Block();
    const bool hasBlock = b.BlockStat != BlockNone;
    const bool selected = run.selectedText && hasBlock;
    const bool fromCursor = run.fromCursor || run.repeat;
    const uint32_t lastLineOfText = doc.LineCount() - 1;
    const uint32_t caretLine = std::min(doc.CaretLine(), lastLineOfText);
    // A run with a hit leaves the caret on the hit's first column, so a repeat must begin one
    // further or it would find the same hit again. Overlapping hits are still found: 'aa' in 'aaa'
    // at 0, then at 1.
    uint32_t caretCol = doc.CaretColumn() + (run.repeat ? 1 : 0);

    uint32_t first = 0;
    if (fromCursor)
        first = selected && (caretLine < b.BlockLine1 || caretLine > b.BlockLine2) ? b.BlockLine1 : caretLine;
    else if (selected)
        first = b.BlockLine1;
    const uint32_t last = selected ? std::min(b.BlockLine2, lastLineOfText) : lastLineOfText;

    SearchPattern pattern(SrcWholeWords, SrcCaseSensitive, SrcRegExprs, run.search, &doc.Host());
    if (!pattern.valid) {
        LastSearch.invalidPattern = true;
        return 0;
    }

    bool prompting = run.prompt && run.replace;
    bool replaceAll = run.replaceAll;
    uint32_t hits = 0;
    uint32_t hitLine = 0, hitCol = 0, hitLength = 0;
    std::unique_ptr<UndoReplace> group;
    bool skipped = false;

    for (uint32_t l = first; l <= last && l < doc.LineCount(); ++l) {
        const LineText& text = doc.lines[l].text;
        const uint32_t length = doc.lines[l].Length();
        uint32_t start = 0;
        // The caret's column matters only on the first line, and in a block only when the caret
        // lies inside it. With a column block from 5 to 9 and the caret at column 2, the search
        // begins at 5.
        if (l == first) {
            if (!fromCursor)
                start = selected ? b.BlockCol1 : 0;
            else if (!selected)
                start = caretCol;
            else if (b.BlockStat == BlockLines)
                start = caretLine >= b.BlockLine1 && caretLine <= b.BlockLine2 ? caretCol : 0;
            else if (b.BlockStat == BlockColumn)
                start = caretLine >= b.BlockLine1 && caretLine <= b.BlockLine2 && caretCol >= b.BlockCol1 &&
                                caretCol <= b.BlockCol2
                            ? caretCol
                            : b.BlockCol1;
            else if (first != b.BlockLine1)
                start = caretCol;
            else
                start = caretLine >= b.BlockLine1 && caretLine <= b.BlockLine2 && caretCol >= b.BlockCol1 ? caretCol
                                                                                                         : b.BlockCol1;
        } else if (selected && b.BlockStat == BlockColumn) {
            start = b.BlockCol1;
        }
        // The caret or the block can lie to the right of a short line's end. The range then comes
        // out empty and the line is passed over below.
        start = std::min(start, length);
        uint32_t end = length;
        // In a column block BlockCol2 is the last column inside, in a stream block the first one
        // outside: with BlockCol2 = 9, end is 10 for the former and 9 on the last line of the
        // latter.
        if (selected && b.BlockStat == BlockColumn && length > b.BlockCol2)
            end = b.BlockCol2 + 1;
        else if (selected && b.BlockStat == BlockStream && l == b.BlockLine2)
            end = std::min(b.BlockCol2, length);
        if (start >= end)
            continue;
        // Only the right side is cut off. The text before start stays, so that '%' can tell
        // whether start is the line's beginning, while '$' also matches at the block's right edge.
        const uint32_t hit = RegExprMatch(pattern, start, std::string_view(text).substr(0, end));
        if (!pattern.valid)
            break;
        if (!hit)
            continue;
        ++hits;
        hitLine = l;
        hitCol = start + pattern.matchOffset;
        hitLength = hit;
        doc.View().Mark(l, hitCol, hitCol + hit - 1);
        // Assigned in place: a replace over every line of a long text reuses the two buffers.
        LastSearch.lastHit.assign(text, hitCol, std::min(hit, MaxKeptHit));
        LastSearch.lastHitLine.assign(text, 0, MaxKeptHitLine);
        if (!run.replace)
            break;
        if (prompting && run.askReplace) {
            doc.GotoLine(l);
            doc.GotoColumn(hitCol, hit);
            doc.View().Mark(l, hitCol, hitCol + hit - 1);
            doc.Status(CountsText(hits, LastSearch.replaces));
            const int answer = run.askReplace();
            if (answer == PromptReplaceNo) {
                // "No" passes over one line in a replace-all run; in a single replace it ends the
                // run and, through stop, tells the caller.
                if (replaceAll)
                    continue;
                LastSearch.stop = true;
                break;
            }
            if (answer == PromptReplaceCancel) {
                LastSearch.stop = true;
                break;
            }
            // Leaves this text without setting stop. Replacements already made stay and can be
            // undone, but the closing caret move and status are left out.
            if (answer == PromptReplaceSkipFile) {
                skipped = true;
                break;
            }
            if (answer == PromptReplaceAllFiles)
                LastSearch.noMorePrompts = true;
            if (answer == PromptReplaceAllFiles || answer == PromptReplaceNonStop) {
                if (run.windowReplaceAll)
                    *run.windowReplaceAll = true;
                prompting = false;
            } else if (answer != PromptReplaceYes) {
                continue;
            }
        }
        // Tested before anything is changed, so a line that would grow too long stays whole. The
        // hit lies within the line, so the subtraction cannot wrap.
        if (!LineLengthAllowed(static_cast<size_t>(length) - hit + run.replacement.size())) {
            doc.Host().Message(LoadResString(6388), false);
            break;
        }
        // Made with the first replacement, so a run that changes nothing adds no undo step. The
        // item must be stored before DeleteAt, which removes the text it copies.
        if (!group)
            group = std::make_unique<UndoReplace>(doc);
        group->items.push_back({l, hitCol, static_cast<uint32_t>(run.replacement.size()),
                                doc.lines[l].text.substr(hitCol, hit)});
        EditorLine& line = doc.lines[l];
        line.DeleteAt(hit, hitCol);
        line.InsertAt(hitCol, run.replacement);
        doc.NotifyLineChanged(l);
        ++LastSearch.replaces;
        // Mark takes the last column inclusively, and an empty replacement has none: at column 0
        // the subtraction would wrap.
        if (run.replacement.empty())
            doc.View().Unmark();
        else
            doc.View().Mark(l, hitCol, hitCol + static_cast<uint32_t>(run.replacement.size()) - 1);
        if (!replaceAll)
            break;
    }
    // Replacements made before a syntax error came to light stay undoable.
    if (group)
        doc.AddUndo(std::move(group));
    // The answer is 0 even when earlier lines had hits; LastSearch.replaces still tells how many
    // were changed.
    if (!pattern.valid) {
        LastSearch.invalidPattern = true;
        return 0;
    }

    if (hits && !skipped) {
        doc.GotoLine(hitLine);
        doc.GotoColumn(hitCol, hitLength);
        if (run.report)
            doc.Status(run.replace ? CountsText(hits, LastSearch.replaces) : std::string("String found."));
    } else if (!hits && run.report) {
        doc.Host().Message(LoadResString(5031), true);
        doc.Status("String not found.");
    }
    return hits;
}
