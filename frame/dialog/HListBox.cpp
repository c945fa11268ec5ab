// The list box that measures its lines for its horizontal extent.
#include "frame/dialog/HListBox.h"

#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/ListRows.h"

#include <algorithm>
#include <vector>

// Fills a list widget and tracks in widest the pixel width of its widest line. AddString,
// InsertString and an inward Transfer pass lines through Measure, which can raise the value but
// not lower it, so Clear and an inward Transfer start again from 0.
HListBox::HListBox(QWidget* parent, uint16_t controlId)
{
    list_ = qobject_cast<QListWidget*>(FindControl(parent, controlId));
    if (list_)
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void HListBox::Measure(const std::string& line)
{
    if (!list_)
        return;
    const int width = QFontMetrics(list_->font()).horizontalAdvance(ToQ(line));
    // Capped before the cast, so that a width of 70000 becomes 65535 instead of wrapping round to
    // 4464.
    widest = static_cast<uint16_t>(std::max<int>(widest, std::min(width, 0xFFFF)));
}

void HListBox::Clear()
{
    widest = 0;
    if (list_)
        list_->clear();
}

void HListBox::AddString(const std::string& line)
{
    Measure(line);
    if (list_)
        list_->addItem(ToQ(line));
}

void HListBox::InsertString(const std::string& line, int index)
{
    Measure(line);
    if (list_)
        InsertListRow(list_, line, index);
}

void HListBox::Transfer(ListBoxData& data, TransferDirection direction)
{
    if (!list_)
        return;
    if (direction == tdGetData) {
        ReadListRows(list_, data);
        return;
    }
    widest = 0;
    for (std::string& line : data.strings) {
        // The conversion works in place on a terminated buffer; its result goes back into the
        // caller's data and is what gets measured and shown.
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        ConvertDosToWin(text.data(), 1);
        line = text.data();
        Measure(line);
    }
    FillListRows(list_, data);
}
