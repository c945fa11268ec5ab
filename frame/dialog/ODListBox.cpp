// Owner-drawn column lists: measuring, transfer and drawing of the tab-separated parts.
#include "frame/dialog/ODListBox.h"

#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/ListRows.h"

#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Shows tab-separated lines as columns in a list widget. ODListBox measures lines as they arrive
// and keeps the widest pixel width seen per column; ColumnDelegate paints a row by asking
// ColumnStarts for positions based on those widths. SplitColumns is the shared parser, so
// measuring and painting agree on what a column is. Lines have to be measured before they are
// painted, or their columns start too close together.
QColor FromColorRef(uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Belongs to the list widget and reads widths and colours from the ODListBox at paint time. Once
// that object is gone it falls back to Qt's own drawing.
class ColumnDelegate : public QStyledItemDelegate {
public:
    ColumnDelegate(ODListBox* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!owner_) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(option.rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setFont(option.font);
        std::string line = FromQ(index.data().toString());
        if (line.size() > 2048)
            line.resize(2048);
        const std::vector<std::string> parts = SplitColumns(line);
        const auto* list = qobject_cast<const QListWidget*>(option.widget);
        // The visible width is wanted here, since a row's rectangle can be wider than the viewport
        // when the list scrolls sideways.
        const int client = list ? list->viewport()->width() : option.rect.width();
        const auto starts = owner_->ColumnStarts(line, client);
        // SplitColumns gives at most 16 parts, which keeps i inside starts and columnColor.
        for (size_t i = 0; i < parts.size(); ++i) {
            painter->setPen(selected ? pal.color(QPalette::HighlightedText) : FromColorRef(owner_->columnColor[i]));
            // The y coordinate is the text baseline, hence the ascent added to the top.
            painter->drawText(QPoint(option.rect.left() + starts[i], option.rect.top() + option.fontMetrics.ascent()),
                              ToQ(parts[i]));
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!owner_)
            return QStyledItemDelegate::sizeHint(option, index);
        // Rows one font line high; the width is the horizontal extent.
        return {static_cast<int>(owner_->totalWidth) + 2, option.fontMetrics.height()};
    }

private:
    // The list box object may go before its control.
    QPointer<ODListBox> owner_;
};

} // namespace

// Empty parts are kept: an empty line gives one empty part, and two tabs in a row give an empty
// column between them. Text after the sixteenth tab is dropped.
std::vector<std::string> SplitColumns(const std::string& line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < ODListBox::kColumns) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return parts;
}

ODListBox::ODListBox(QWidget* parent, uint16_t controlId)
{
    const QColor text = QPalette().color(QPalette::Text);
    // Red goes in the low byte, the order that FromColorRef unpacks.
    const uint32_t windowText = static_cast<uint32_t>(text.red() | (text.green() << 8) | (text.blue() << 16));
    columnColor.fill(windowText);
    columnColor[0] = DialogColor(kColorListText1);
    columnColor[1] = DialogColor(kColorListText2);
    list_ = qobject_cast<QListWidget*>(FindControl(parent, controlId));
    if (list_) {
        list_->setItemDelegate(new ColumnDelegate(this, list_));
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void ODListBox::Measure(const std::string& line)
{
    if (!list_)
        return;
    const QFontMetrics fm(list_->font());
    const std::vector<std::string> parts = SplitColumns(line);
    for (size_t i = 0; i < parts.size(); ++i)
        columnWidth[i] = std::max(columnWidth[i], static_cast<uint32_t>(fm.horizontalAdvance(ToQ(parts[i]))));
    uint32_t sum = 0;
    // The sum stops at the first column without width, so widths 40, 0, 30 count as 40. Like the
    // columns, totalWidth can grow here but not shrink.
    for (uint32_t w : columnWidth) {
        if (w == 0)
            break;
        sum += w;
    }
    totalWidth = std::max(totalWidth, sum);
}

std::array<int, ODListBox::kColumns> ODListBox::ColumnStarts(const std::string& line, int clientWidth) const
{
    std::array<int, kColumns> starts{};
    const int half = clientWidth / 2;
    const std::vector<std::string> parts = SplitColumns(line);
    const QFontMetrics fm(list_ ? list_->font() : QFont());
    int x = 1;
    for (size_t i = 0; i < parts.size(); ++i) {
        starts[i] = x;
        const int column = static_cast<int>(columnWidth[i]);
        const int own = fm.horizontalAdvance(ToQ(parts[i]));
        // With a client width of 200, half is 100. A column 40 wide moves x from 1 to 47. A next
        // column 150 wide takes 100 if this line's own part fits in that, giving 147, but a part
        // 120 wide takes 126, giving 173.
        if (column < half)
            x += column + 6;
        else if (own > half)
            x += own + 6;
        else
            x += half;
    }
    return starts;
}

void ODListBox::Clear()
{
    columnWidth.fill(0);
    totalWidth = 0;
    if (list_)
        list_->clear();
}

void ODListBox::AddString(const std::string& line)
{
    Measure(line);
    if (list_)
        list_->addItem(ToQ(line));
}

void ODListBox::InsertString(const std::string& line, int index)
{
    Measure(line);
    if (list_)
        InsertListRow(list_, line, index);
}

void ODListBox::Transfer(ListBoxData& data, TransferDirection direction)
{
    if (!list_)
        return;
    if (direction == tdGetData) {
        ReadListRows(list_, data);
        return;
    }
    // Widths are not reset first, so columns stay at least as wide as before; Clear resets them.
    // Measuring comes before filling because the delegate's size hints use totalWidth.
    for (const std::string& line : data.strings)
        Measure(line);
    FillListRows(list_, data);
}
