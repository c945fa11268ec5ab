// Editor texts written in tests as lines joined by '\n', with '|' marking the caret.
#pragma once

#include "editor/EditorDocument.h"

#include <sstream>
#include <string>

// Gives the document the lines of text (held as they stand: already in the editor's code page)
// and puts the caret where the '|' was.
inline void GiveCaretText(EditorDocument& doc, const std::string& text)
{
    EditorLines lines;
    uint32_t caretLine = 0, caretCol = 0, n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (size_t bar = line.find('|'); bar != std::string::npos) {
            caretLine = n;
            caretCol = static_cast<uint32_t>(bar);
            line.erase(bar, 1);
        }
        lines.Append(line);
        ++n;
    }
    doc.SetLines(std::move(lines));
    doc.GotoLine(caretLine);
    doc.GotoColumn(caretCol, 1);
}
