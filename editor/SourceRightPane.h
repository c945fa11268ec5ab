// SourceRightPane: the right pane of a source window. Beside each visible source line it shows
// the values of the symbols the line names, as name=value pairs; while values cannot be had it
// is the editor's word pane.
#pragma once

#include "editor/EditorRightPane.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SourceRightPane : public EditorRightPane {
public:
    explicit SourceRightPane(EditorWindow* editor, QWidget* parent = nullptr);

    // Where a name was drawn: the name, the pane line and the column.
    struct NamePars {
        std::string name;
        uint32_t line;
        uint32_t column;
    };

    // The source window empties the lists before it paints its lines, then adds each visible line.
    void EmptyLines();
    void AddLineWords(std::string_view line);
    const std::vector<std::string>& LineWords() const { return names_; }
    const std::vector<NamePars>& NamePositions() const { return positions_; }
    // Whether the last paint showed values (rather than the words of the text).
    bool ValuesShown() const { return valuesShown_; }

    // True when the values of the editor's file cannot be shown (no debug information has the
    // file in this edition, or the text is modified).
    virtual bool ValuesUnavailable();
    // One value text per word left in the list; words without a value leave the list.
    virtual void FillValueTexts(std::vector<std::string>& out);

    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool GetHoverText(uint32_t column, uint32_t row, std::string& out) override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    // While values are shown the lines are no words to write up.
    void WriteUp() override;

protected:
    // The width of a value text: the visible columns and the scroll position, at most 513.
    uint32_t ValueWidth() const;
    // Drops word i from the list.
    void DropWord(size_t i);

    // The distinct names of the visible lines, in the order they were met.
    std::vector<std::string> names_;

private:
    std::vector<NamePars> positions_;
    bool valuesShown_ = false;
};

// Splits a line at the name separators (blank, ASCII punctuation but the underscore, 0x7F).
std::vector<std::string> SplitSourceNames(std::string_view line);
