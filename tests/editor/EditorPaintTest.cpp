// What an editor window paints, read back from its picture: syntax colours by class from a
// small SYNTAX.DIC, the three kinds of block, found text, the write-up hint and bookmark marks.
#include "tests/editor/EditorWindowFixture.h"
#include "tests/editor/CSyntaxDictionary.h"
#include "editor/EditorColors.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/SyntaxDictionary.h"
#include "common/FrameOptions.h"
#include "frame/main/UtilityOps.h"
#include "frame/options/ColorSet.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/QtText.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

class EditorPaintTest : public EditorWindowFixture {
protected:
    EditorPaintTest() : EditorWindowFixture("zenta-editor-paint") {}

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        CrLfAtEOF = 0;
        dictionary = std::make_unique<CSyntaxDictionary>(dir);
    }

    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        dictionary.reset();
    }

    EditorWindow* Open(const std::string& name, const std::string& bytes)
    {
        const auto file = dir / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return OpenPane(file.string());
    }

    // The whole view painted now, as the screen would show it.
    static QImage Picture(EditorWindow* pane)
    {
        EXPECT_TRUE(pane->PaintOffscreen(pane->viewport()->rect()));
        return pane->OffscreenPicture().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static QColor Color(uint16_t id) { return ColorOf(EditorColorSet().GetColor(id)); }

    // Pixels of the cell in exactly that colour.
    static int CellPixels(const QImage& picture, EditorWindow* pane, uint32_t column, uint32_t row, const QColor& color)
    {
        const int x0 = pane->grid.CellX(column), y0 = pane->grid.CellY(row);
        int count = 0;
        for (int y = y0; y < y0 + static_cast<int>(pane->grid.charHeight); ++y)
            for (int x = x0; x < x0 + static_cast<int>(pane->grid.charWidth); ++x)
                if (x < picture.width() && y < picture.height() && QColor(picture.pixel(x, y)) == color)
                    ++count;
        return count;
    }

    // The colour id whose ink the cell's darkest pixel shows on the white background: an
    // antialiased glyph blends its colour with the background, so the direction of the pixel
    // away from white tells its colour; 0 for a blank cell.
    static uint16_t InkOf(const QImage& picture, EditorWindow* pane, uint32_t column, uint32_t row)
    {
        const int x0 = pane->grid.CellX(column), y0 = pane->grid.CellY(row);
        int best = 0;
        QColor ink;
        for (int y = y0; y < y0 + static_cast<int>(pane->grid.charHeight); ++y)
            for (int x = x0; x < x0 + static_cast<int>(pane->grid.charWidth); ++x) {
                const QColor p(picture.pixel(x, y));
                const int depth = 765 - p.red() - p.green() - p.blue();
                if (depth > best) {
                    best = depth;
                    ink = p;
                }
            }
        if (best < 60)
            return 0;
        auto direction = [](const QColor& c) {
            const double r = 255 - c.red(), g = 255 - c.green(), b = 255 - c.blue();
            const double n = std::sqrt(r * r + g * g + b * b);
            return std::array<double, 3>{r / n, g / n, b / n};
        };
        const auto d = direction(ink);
        uint16_t nearest = 0;
        double closest = -2;
        for (const uint16_t id : {20772, 20773, 20774, 20775, 20776, 20777, 20778, 21882}) {
            const auto e = direction(Color(id));
            const double cosine = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
            if (cosine > closest) {
                closest = cosine;
                nearest = id;
            }
        }
        return nearest;
    }

    // Much of the cell lies on that background.
    static bool CellOn(const QImage& picture, EditorWindow* pane, uint32_t column, uint32_t row, const QColor& color)
    {
        return CellPixels(picture, pane, column, row, color) * 4 >
               static_cast<int>(pane->grid.charWidth * pane->grid.charHeight);
    }

    std::unique_ptr<CSyntaxDictionary> dictionary;
};

TEST_F(EditorPaintTest, ACLineIsColouredByTheClassesOfItsWords)
{
    // UTF-8 with Cyrillic in the string and the comment: a column is a character.
    EditorWindow* pane = Open("прим.c", "int x = printf(\"Да\"); // Привет\n    return x;\n");
    ASSERT_EQ(pane->SyntaxClass(), dictionary->Get());
    const QImage picture = Picture(pane);
    struct Cell {
        uint32_t column, row;
        uint16_t color;
    };
    const Cell cells[] = {
        {0, 0, 20774},  // int: a type
        {4, 0, 20772},  // x: a word of no list is text
        {6, 0, 20778},  // =: a symbol
        {9, 0, 20775},  // printf: a library function
        {15, 0, 20776}, // "Да": a string
        {16, 0, 20776}, //
        {22, 0, 20777}, // // Привет: a comment
        {27, 0, 20777}, //
        {5, 1, 20773},  // return: a keyword
        {12, 1, 20778}, // ;
    };
    for (const Cell& c : cells)
        EXPECT_EQ(InkOf(picture, pane, c.column, c.row), c.color) << "column " << c.column << " row " << c.row;

    // Scrolled right, a word cut by the view's edge keeps its class.
    pane->Perform([&] { pane->doc.View().SetLeft(10); });
    const QImage scrolled = Picture(pane);
    EXPECT_EQ(InkOf(scrolled, pane, 0, 0), 20775); // "intf" of printf
    EXPECT_EQ(InkOf(scrolled, pane, 12, 0), 20777);

    // A file of no language is plain text.
    EditorWindow* plain = Open("notes.txt", "int return\n");
    EXPECT_EQ(plain->SyntaxClass(), nullptr);
    const QImage text = Picture(plain);
    for (uint32_t column : {0u, 1u, 2u, 4u, 5u})
        EXPECT_EQ(InkOf(text, plain, column, 0), ColorText) << column;
}

TEST_F(EditorPaintTest, ScrolledRightEachRowShowsWhatIsLeftOfItsLineAndNothingPastIt)
{
    // The longest line first: the lines painted after it are shorter than the left column
    // long before it is.
    const std::vector<std::string> lines = {
        "int main(void) { return printf(\"%d\", 42); } // the longest line of all",
        "int x = 1;",
        "",
        "/* комментарий */ return x;",
        "    \"строка\"",
        "x",
    };
    std::string text;
    size_t longest = 0;
    for (const std::string& line : lines) {
        text += line + "\n";
        longest = std::max(longest, FromQ(QString::fromUtf8(line)).size());
    }
    for (const char* name : {"table.c", "table.txt"}) {
        EditorWindow* pane = Open(name, text);
        const uint32_t columns = pane->grid.visibleColumns;
        ASSERT_GT(columns, 20u);
        for (uint32_t left = 0; left <= longest + 2; ++left) {
            pane->Perform([&] { pane->doc.View().SetLeft(left); });
            const QImage picture = Picture(pane);
            for (uint32_t row = 0; row < lines.size(); ++row) {
                const std::string line = FromQ(QString::fromUtf8(lines[row]));
                const uint32_t shown = line.size() > left ? static_cast<uint32_t>(line.size()) - left : 0;
                // What is left of the line keeps its ink; the cells past it stay blank (but for
                // the one right after it, which an italic glyph may reach into).
                for (uint32_t column = 0; column < std::min(shown + 4, columns); ++column) {
                    if (column < shown && line[left + column] != ' ') {
                        ASSERT_NE(InkOf(picture, pane, column, row), 0)
                            << name << " left " << left << " row " << row << " column " << column;
                    }
                    if (column >= shown + (shown ? 1 : 0)) {
                        ASSERT_EQ(InkOf(picture, pane, column, row), 0)
                            << name << " left " << left << " row " << row << " column " << column;
                    }
                }
            }
        }
    }
}

TEST_F(EditorPaintTest, EachKindOfBlockCoversItsCells)
{
    const QColor block = Color(ColorActiveBackground);
    struct Row {
        const char* name;
        BlockState state;
        uint32_t left;
        std::vector<std::pair<uint32_t, uint32_t>> marked, plain;
    };
    const Row rows[] = {
        // A lines block: the text of its lines, not the row beyond it.
        {"lines", {BlockLines, 0, 1, 0, 0}, 0, {{0, 0}, {5, 0}, {0, 1}, {5, 1}}, {{7, 0}, {0, 2}}},
        {"column", {BlockColumn, 0, 2, 1, 2}, 0, {{1, 0}, {2, 2}, {2, 1}}, {{0, 1}, {3, 1}, {1, 3}}},
        // Partly left of the view: painted from the view's first column.
        {"column scrolled", {BlockColumn, 0, 1, 1, 3}, 2, {{0, 0}, {1, 1}}, {{2, 0}}},
        // Up to the view's edge on every line but the last; nothing on a last line ending at 0.
        {"stream to column 0", {BlockStream, 0, 2, 2, 0}, 0, {{2, 0}, {30, 0}, {0, 1}, {30, 1}}, {{1, 0}, {0, 2}}},
        {"stream", {BlockStream, 0, 1, 4, 3}, 0, {{4, 0}, {0, 1}, {2, 1}}, {{3, 0}, {3, 1}}},
    };
    EditorWindow* pane = Open("block.txt", "абвгде\nghijkl\nmnop\nqrst\n");
    for (const Row& row : rows) {
        pane->Perform([&] {
            pane->doc.View().SetLeft(row.left);
            pane->doc.View().SetBlock(row.state);
        });
        const QImage picture = Picture(pane);
        for (const auto& [column, r] : row.marked)
            EXPECT_TRUE(CellOn(picture, pane, column, r, block)) << row.name << " " << column << "," << r;
        for (const auto& [column, r] : row.plain)
            EXPECT_FALSE(CellOn(picture, pane, column, r, block)) << row.name << " " << column << "," << r;
    }
}

TEST_F(EditorPaintTest, CondensedModeShowsNeitherBlockNorFoundTextNorHint)
{
    EditorWindow* pane = Open("condensed.txt", "ghij\nсекунда\nghkl\n");
    CndnsType = 0;
    std::strcpy(CndnsString, "gh");
    pane->EvCommand(21804, false);
    ASSERT_TRUE(pane->doc.condensed);
    ASSERT_EQ(pane->doc.LineCount(), 2u);
    pane->doc.View().SetBlock(BlockState{BlockLines, 0, 1, 0, 0});
    pane->doc.View().Mark(1, 0, UINT32_MAX);
    pane->doc.View().SetHint("_hint", pane->doc.View().HintRow());
    const QImage picture = Picture(pane);
    for (uint32_t column : {0u, 1u, 6u})
        for (uint32_t row : {0u, 1u}) {
            EXPECT_FALSE(CellOn(picture, pane, column, row, Color(ColorActiveBackground))) << column << "," << row;
            EXPECT_FALSE(CellOn(picture, pane, column, row, Color(ColorFoundBackground))) << column << "," << row;
        }
    EXPECT_EQ(InkOf(picture, pane, 0, 1), ColorText);
    pane->EvCommand(21808, false);
}

TEST_F(EditorPaintTest, FoundTextAndTheHintShowForOnePaint)
{
    const auto name = "found.c";
    EditorWindow* pane = Open(name, "first\nсекунда\nthird\n");
    const QColor found = Color(ColorFoundBackground);
    // A reported line is marked across the whole row, once.
    ASSERT_EQ(ShowEditorLine((dir / name).string(), 2), pane);
    const QImage once = Picture(pane);
    EXPECT_TRUE(CellOn(once, pane, 0, 1, found));
    EXPECT_TRUE(CellOn(once, pane, 40, 1, found));
    EXPECT_FALSE(CellOn(once, pane, 0, 0, found));
    EXPECT_FALSE(CellOn(Picture(pane), pane, 0, 1, found));

    // A found span: its columns only.
    pane->doc.View().Mark(2, 1, 3);
    const QImage span = Picture(pane);
    EXPECT_FALSE(CellOn(span, pane, 0, 2, found));
    EXPECT_TRUE(CellOn(span, pane, 1, 2, found));
    EXPECT_TRUE(CellOn(span, pane, 3, 2, found));
    EXPECT_FALSE(CellOn(span, pane, 4, 2, found));

    // The write-up hint at the caret, in its colour on the row's background.
    pane->Perform([&] { pane->doc.PlaceCaret(5, 0); });
    pane->doc.View().SetHint("_line", pane->doc.View().HintRow());
    // In a colour of the operator's choice, told apart from the text's black.
    ColorEntry* writeUp = EditorColorSet().FindEntry(ColorWriteUpText);
    ASSERT_NE(writeUp, nullptr);
    const uint32_t kept = writeUp->value;
    writeUp->value = RGB(0, 0, 255);
    const QImage hinted = Picture(pane);
    EXPECT_EQ(InkOf(hinted, pane, 6, 0), ColorWriteUpText);
    writeUp->value = kept;
    EXPECT_TRUE(CellOn(hinted, pane, 6, 0, Color(ColorBackground)));
    EXPECT_EQ(pane->doc.View().ShownHint(), "_line");
    EXPECT_TRUE(pane->doc.View().Hint().empty());
}

TEST_F(EditorPaintTest, ABookmarkIsMarkedInTheMarginWhileItsLineIsInView)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "строка " + std::to_string(i) + "\n";
    EditorWindow* pane = Open("marks.txt", text);
    pane->doc.bookmarks[3] = BookMark{0, 0, 0, 2, &pane->doc};
    const QColor mark(0, 96, 200);
    auto marked = [&](uint32_t row) {
        const QImage picture = Picture(pane);
        const int y0 = pane->grid.CellY(row);
        for (int y = y0; y < y0 + static_cast<int>(pane->grid.charHeight); ++y)
            for (int x = 0; x < static_cast<int>(pane->grid.marginLeft); ++x)
                if (QColor(picture.pixel(x, y)) == mark)
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(1));
    EXPECT_FALSE(marked(3));
    // Scrolled out of view the mark goes; scrolled back it returns.
    pane->Perform([&] { pane->doc.SetTopLine(10); });
    for (uint32_t row = 0; row < pane->grid.visibleRows; ++row)
        EXPECT_FALSE(marked(row)) << row;
    pane->Perform([&] { pane->doc.SetTopLine(1); });
    EXPECT_TRUE(marked(1));
}

} // namespace
