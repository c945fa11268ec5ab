// The source pane: name=value pairs beside the visible source lines, descriptions on hover.
#include "editor/SourceRightPane.h"

#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "frame/options/ColorSet.h"
#include "programmer/Chip.h"
#include "symbols/SfrList.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <algorithm>
#include <cctype>

namespace {

// Splits the visible source lines into names, looks the names up as symbols and paints a row of
// name=value pairs beside each line. A paint begins with EmptyLines and one AddLineWords per
// visible line, which fill words_ and names_; DrawContents then has FillValueTexts cut names_ down
// to the names that have a value, and records in positions_ where each name landed. GetHoverText
// reads only positions_, so it answers for the last paint. ValuesUnavailable chooses the mode:
// while it returns true, as it does here, drawing, clicks and WriteUp go to EditorRightPane, and
// the value path runs only for a subclass that overrides it.
enum : uint16_t { ColorNames = 21326 };

// Bytes from 0x80 up count as name characters; the range test also keeps them away from ispunct,
// whose answer for them depends on the locale.
bool IsNameSeparator(unsigned char c)
{
    return c == ' ' || c == 0x7F || (c < 0x80 && std::ispunct(c) && c != '_');
}

bool IsFunctionSymbol(const SSymbol& symbol)
{
    const STypeIndex* record = symbol.Record();
    return record && record->tag == TagFunction;
}

} // namespace

// Runs of separators give no empty tokens: "a->b_1 = 0x10;" yields "a", "b_1" and "0x10".
std::vector<std::string> SplitSourceNames(std::string_view line)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : line) {
        if (IsNameSeparator(static_cast<unsigned char>(c))) {
            if (!token.empty())
                tokens.push_back(std::move(token));
            // A moved-from string has unspecified contents, so it is cleared before the next token
            // is built.
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    return tokens;
}

SourceRightPane::SourceRightPane(EditorWindow* editor, QWidget* parent) : EditorRightPane(editor, parent)
{
    LastRightPaneIsSourcePane = true;
}

void SourceRightPane::EmptyLines()
{
    words_.clear();
    names_.clear();
}

void SourceRightPane::AddLineWords(std::string_view line)
{
    // Kept whole even when blank, because the index in words_ is the pane row.
    words_.emplace_back(line);
    for (std::string& token : SplitSourceNames(line)) {
        // Numbers such as 10 or 0x10 are no names. Reading token[0] relies on the splitter
        // returning no empty token.
        if (std::isdigit(static_cast<unsigned char>(token[0])))
            continue;
        if (std::find(names_.begin(), names_.end(), token) == names_.end())
            names_.push_back(std::move(token));
    }
}

bool SourceRightPane::ValuesUnavailable()
{
    // No debug information knows the editor's file in this edition.
    return true;
}

// The scrolled-off columns count too, since drawing cuts them from the left: 80 visible columns
// scrolled by 20 give 104.
uint32_t SourceRightPane::ValueWidth() const
{
    return std::min<uint32_t>(513, grid.visibleColumns + grid.StartHItem + 4);
}

void SourceRightPane::DropWord(size_t i)
{
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Keeps out[i] the value of names_[i], which the drawing relies on; out must come in empty.
void SourceRightPane::FillValueTexts(std::vector<std::string>& out)
{
    Chip* chip = TheChip();
    const bool running = chip && chip->IsRunning();
    // No increment here: after a drop the next name has moved into index i.
    for (size_t i = 0; i < names_.size();) {
        SSymbol* symbol = ::LookupSymbol(0, names_[i].c_str());
        bool drop = !symbol;
        if (symbol && symbol->storage == StorageLocal && running)
            drop = true;
        if (symbol && ERPNoFunctions &&
            (symbol->kind == KindTypedef || symbol->resolvedType == 0 || IsFunctionSymbol(*symbol)))
            drop = true;
        if (drop) {
            DropWord(i);
            continue;
        }
        // Cleared for each symbol, so that an error left by the previous one is not taken for this
        // one's.
        if (chip)
            chip->accessError = 0;
        // The zero byte beyond the width ends the text even when the value fills the whole width.
        std::string text(ValueWidth() + 1, '\0');
        symbol->Format(ERPFormat, GetSymbolFormatFlags() | kFmtValue, ValueWidth(), text.data());
        text.resize(std::char_traits<char>::length(text.c_str()));
        out.push_back(std::move(text));
        ++i;
    }
}

void SourceRightPane::DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow)
{
    positions_.clear();
    if (ValuesUnavailable()) {
        // Back from showing values: the list holds lines, the words come again from the editor.
        if (valuesShown_) {
            // Reset here so that the words are collected once at the switch, not at every paint.
            valuesShown_ = false;
            words_.clear();
            if (editor_ && editor_->doc.LineCount())
                editor_->doc.CollectWords();
        }
        EditorRightPane::DrawContents(dc, firstRow, lastRow);
        return;
    }
    valuesShown_ = true;
    std::vector<std::string> values;
    // Must come before the rows are drawn: it removes entries from names_, and the indexes found
    // below have to match values.
    FillValueTexts(values);
    const uint32_t background = GetColor(ColorBackground), valueColor = GetColor(ColorText);
    const uint32_t nameColor =
        colorSet && colorSet->FindEntry(ColorNames) ? GetColor(ColorNames) : valueColor;
    const uint32_t left = grid.StartHItem, columns = std::max<uint32_t>(grid.visibleColumns, 1) + 1;
    const uint32_t rows = std::max<uint32_t>(grid.visibleRows, 1);
    uint32_t row = 0;
    for (; row < words_.size() && row < rows; ++row) {
        SetDCColors(dc, valueColor, background);
        PutTextEx(dc, 0, row, "", 0, PutToRightEdge);
        uint32_t column = 0;
        // Draws the part of the text right of the scroll position that starts inside the pane.
        auto draw = [&](const std::string& text, uint32_t color) {
            const uint32_t end = column + static_cast<uint32_t>(text.size());
            // With left 10, "counter" at column 6 ends at 13, so "ter" is drawn at pane column 0.
            // Taking the maximum first keeps the unsigned subtraction from wrapping.
            if (end > left && std::max(column, left) - left < columns) {
                const uint32_t start = std::max(column, left);
                const std::string shown = text.substr(start - column);
                SetDCColors(dc, color, background);
                PutTextEx(dc, start - left, row, shown.c_str(),
                          static_cast<uint16_t>(std::min<size_t>(shown.size(), 0xFFFF)), 0);
            }
            // Advances even when nothing was visible, so later texts keep their unscrolled
            // columns.
            column = end;
        };
        // Each name once a line: a name repeated on its line adds no second pair.
        std::vector<size_t> drawn;
        for (const std::string& token : SplitSourceNames(words_[row])) {
            const auto found = std::find(names_.begin(), names_.end(), token);
            if (found == names_.end())
                continue;
            const size_t i = static_cast<size_t>(found - names_.begin());
            // FillValueTexts is virtual and may return fewer values than there are names, hence
            // the bounds check.
            if (i >= values.size() || std::find(drawn.begin(), drawn.end(), i) != drawn.end())
                continue;
            const bool paired = !drawn.empty();
            drawn.push_back(i);
            if (paired)
                draw(", ", valueColor);
            // Stored after the comma is drawn and in unscrolled columns: in "x=5, y=7" x is at 0
            // and y at 5.
            positions_.push_back({token, row, column});
            draw(token, nameColor);
            draw("=", valueColor);
            draw(values[i], valueColor);
        }
    }
    SetDCColors(dc, valueColor, background);
    EraseBelow(dc, row);
}

// A name owns the columns up to the next name on its row, so in "x=5, y=7" columns 0 to 4 answer
// for x and everything from 5 on for y.
bool SourceRightPane::GetHoverText(uint32_t column, uint32_t row, std::string& out)
{
    if (!(PUD_Flags_Edit & 1))
        return false;
    const uint32_t at = column + grid.StartHItem;
    for (size_t k = 0; k < positions_.size(); ++k) {
        const NamePars& p = positions_[k];
        if (p.line != row || p.column > at)
            continue;
        const bool last = k + 1 == positions_.size() || positions_[k + 1].line != row || positions_[k + 1].column > at;
        if (!last)
            continue;
        // Looked up again by name, so a symbol gone since the paint gives null, and the cast of
        // null simply ends in no text.
        auto* sfr = dynamic_cast<SSINISfr*>(::LookupSymbol(0, p.name.c_str()));
        if (!sfr)
            return false;
        out = sfr->GetDescription(PUD_Flags_Edit);
        return !out.empty();
    }
    return false;
}

bool SourceRightPane::LButtonDown(uint32_t keys, const QPoint& point)
{
    if (ValuesUnavailable())
        return EditorRightPane::LButtonDown(keys, point);
    return true;
}

bool SourceRightPane::LButtonDblClk(uint32_t keys, const QPoint& point)
{
    if (ValuesUnavailable())
        return EditorRightPane::LButtonDblClk(keys, point);
    return true;
}

void SourceRightPane::WriteUp()
{
    if (ValuesUnavailable())
        EditorRightPane::WriteUp();
}
