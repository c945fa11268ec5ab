// DocWatcher: what a watcher of an editor text hears, each change after it was made.
#pragma once

#include <cstdint>

class DocWatcher {
public:
    virtual ~DocWatcher() = default;
    // count lines were inserted at line: they are the lines line to line + count - 1 now.
    virtual void LinesInserted(uint32_t /*line*/, uint32_t /*count*/) {}
    // count lines were removed at line.
    virtual void LinesRemoved(uint32_t /*line*/, uint32_t /*count*/) {}
    // The text of the line changed; the count of lines did not.
    virtual void LineChanged(uint32_t /*line*/) {}
    // Every line was replaced: a text was given, or condensed mode began or ended.
    virtual void TextReplaced() {}
    // The text came to differ from its file, or to equal it again.
    virtual void ModifiedChanged(bool /*modified*/) {}
    // The view changed; the ViewChange bits (editor/EditorView.h) say what.
    virtual void ViewChanged(uint32_t /*changes*/) {}
    // Condensed mode began or ended.
    virtual void CondensedChanged(bool /*on*/) {}
};
