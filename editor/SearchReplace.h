// One search or replace run over an editor text, and the state that outlives a run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class EditorDocument;

// The answers of the replace prompt (each button ends the dialog with its id, "Yes" with 1).
enum : int {
    PromptReplaceYes = 1,
    PromptReplaceCancel = 2,
    PromptReplaceNo = 7,
    PromptReplaceAllFiles = 20571,
    PromptReplaceNonStop = 20733,
    PromptReplaceSkipFile = 20889,
};

struct SearchRun {
    bool replaceAll = false;
    bool report = true;
    bool prompt = false;
    bool fromCursor = true;
    bool selectedText = false;
    bool replace = false;
    bool repeat = false;
    std::string replacement;
    std::string search;
    // The window's replace-all flag, set by "Non-Stop" (may be null).
    bool* windowReplaceAll = nullptr;
    // Asks about the hit under the caret; answers one of the prompt ids above.
    std::function<int()> askReplace;
};

// Kept between runs and read by the search over many files.
struct SearchShared {
    std::string lastHit;      // at most 255 characters
    std::string lastHitLine;  // the first 127 characters of its line
    uint32_t replaces = 0;
    bool stop = false;
    bool noMorePrompts = false;
    // The last run ended at a syntax error of its pattern.
    bool invalidPattern = false;
};
extern SearchShared LastSearch;

// The hit text kept for the multi-file results and scripts.
constexpr uint32_t MaxKeptHit = 255;
constexpr uint32_t MaxKeptHitLine = 127;

// Searches (and replaces) in doc with the editor's search options; answers the number of hits.
uint32_t SearchReplace(EditorDocument& doc, const SearchRun& run);
