// Write-up: the words of the text that complete the one before the caret.
#include "editor/EditorDocument.h"

#include "editor/EditorOptions.h"

#include <algorithm>

// Completes the identifier that ends at the caret. CmWriteUpWord first inserts a hint that is
// already there; without one it calls CollectWords, which leaves the candidates in wrUp and the
// typed part in wrUpPrefix and hands the list to the host. One candidate is taken at once, several
// go to the host for a choice, and what is inserted is the word without its typed part.
bool EditorDocument::OnlyBlanksAfterCaret() const
{
    const LineText& t = lines[CaretLine()].text;
    for (size_t i = CaretColumn(); i < t.size(); ++i)
        if (t[i] != ' ')
            return false;
    return true;
}

void EditorDocument::CollectWords()
{
    wrUp.clear();
    wrUpPrefix.clear();
    const LineText& t = lines[CaretLine()].text;
    const uint32_t c = CaretColumn();
    // The caret must stand right behind a word: in column 0, after a blank or inside "co|unt" the
    // host gets an empty list.
    if (c > t.size() || c == 0 || !IsIdentChar(static_cast<unsigned char>(t[c - 1])) ||
        (c < t.size() && IsIdentChar(static_cast<unsigned char>(t[c])))) {
        host_->WordsCollected(wrUp);
        return;
    }
    uint32_t s = c;
    while (s > 0 && IsIdentChar(static_cast<unsigned char>(t[s - 1])))
        --s;
    wrUpPrefix = t.substr(s, std::min<uint32_t>(c - s, 79));
    const uint32_t L = CaretLine();
    const uint32_t from = L > WriteUpScanRange ? L - WriteUpScanRange : 0;
    // The sum is made in 64 bits, as a caret line near the 32-bit limit would wrap to a small
    // number.
    const uint32_t to = std::min<uint64_t>(lines.Count() - 1, static_cast<uint64_t>(L) + WriteUpScanRange);
    auto add = [this](std::string word) {
        // Keeps wrUp sorted and free of duplicates; the binary search relies on that order.
        auto at = std::lower_bound(wrUp.begin(), wrUp.end(), word);
        if (at == wrUp.end() || *at != word)
            wrUp.insert(at, std::move(word));
    };
    for (uint32_t l = from; l <= to; ++l) {
        const LineText& text = lines[l].text;
        size_t i = 0;
        while (i < text.size()) {
            if (!IsIdentChar(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            size_t e = i;
            while (e < text.size() && IsIdentChar(static_cast<unsigned char>(text[e])))
                ++e;
            // Long words count in pieces of at most 79 characters.
            for (size_t p = i; p < e; p += 79) {
                std::string piece = text.substr(p, std::min<size_t>(79, e - p));
                // Strictly longer, so the typed word itself is not offered.
                if (piece.size() > wrUpPrefix.size() && piece.compare(0, wrUpPrefix.size(), wrUpPrefix) == 0)
                    add(std::move(piece));
            }
            i = e;
        }
    }
    if (ERPAddSFRs) {
        std::vector<std::string> names;
        host_->SymbolNames(wrUpPrefix, names);
        for (std::string& n : names)
            add(std::move(n));
    }
    host_->WordsCollected(wrUp);
}

void EditorDocument::CmWriteUpWord()
{
    Batch batch(*this);
    LeaveCondensedKeepPosition();
    const std::string shown = !view_.hint.empty() ? view_.hint : view_.shownHint;
    if (!shown.empty()) {
        InsertText(shown);
        view_.hint.clear();
        view_.shownHint.clear();
        Status("Word completed.");
        return;
    }
    CollectWords();
    if (wrUp.empty()) {
        Status("No matching words.");
        return;
    }
    std::string word;
    if (wrUp.size() == 1) {
        word = wrUp[0];
    } else if (host_->ChooseWordInPane()) {
        // The pane has taken over the choice, so nothing is inserted here.
        return;
    } else {
        const int chosen = host_->ChooseFromList("Choose word:", wrUp);
        if (chosen < 0 || static_cast<size_t>(chosen) >= wrUp.size())
            return;
        word = wrUp[static_cast<size_t>(chosen)];
    }
    const std::string prefix = wrUpPrefix;
    // With prefix "cou" and word "counter" this inserts "nter". The length test matters because
    // substr throws when it starts past the end.
    if (word.size() > prefix.size())
        InsertText(std::string_view(word).substr(prefix.size()));
    Status("Word completed.");
}
