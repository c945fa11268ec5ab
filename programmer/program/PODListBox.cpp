// The option list's drawing.
#include "programmer/program/PODListBox.h"

#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Draws each option row as a name and a value in two columns, and a separator row as a plain line.
// The view asks sizeHint for a row's size and paint for its pixels; both look the row up by its
// index in the page's vector and measure it the same way, so that layout and drawing agree. Both
// also raise one running extent, which is never lowered here.
const QString kNameEnd = QStringLiteral(":  ");

QFont BoldCopy(const QFont& font)
{
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    return bold;
}

} // namespace

PODListBox::PODListBox(QListWidget* list, const std::vector<ProgOptionDescr>* rows) : QStyledItemDelegate(list), rows_(rows)
{
    list->setItemDelegate(this);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// An index beyond the page's vector gives null instead of a read past its end; paint then draws
// nothing and sizeHint keeps the base class's size.
const ProgOptionDescr* PODListBox::RowAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= rows_->size())
        return nullptr;
    return &(*rows_)[static_cast<size_t>(index.row())];
}

// Measured anew over the rows at each call, so changed names need no reset, and in the unbolded
// font that the names are drawn in. With a widest name of 80 pixels and a suffix of 9, values
// start at 89.
int PODListBox::ValueColumn(const QFont& font) const
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const ProgOptionDescr& row : *rows_)
        if (row.rowKind != OptNoValue)
            widest = std::max(widest, metrics.horizontalAdvance(ToQ(row.name)));
    return widest + metrics.horizontalAdvance(kNameEnd);
}

int PODListBox::RowWidth(const ProgOptionDescr& row, const QFont& font) const
{
    // A changed value is drawn bold and so must be measured bold, or its end could be cut off.
    const QFont valueFont = row.isDefault ? font : BoldCopy(font);
    return ValueColumn(font) + QFontMetrics(valueFont).horizontalAdvance(ToQ(row.value));
}

void PODListBox::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ProgOptionDescr* row = RowAt(index);
    if (!row)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor name = selected ? palette.color(QPalette::HighlightedText) : ColorOf(OptionNameColor);
    // A changed value keeps its own colour even on a selected row; only the name and a default
    // value switch to the highlighted text colour.
    QColor value = ColorOf(OptionChangedColor);
    if (row->isDefault)
        value = selected ? palette.color(QPalette::HighlightedText) : ColorOf(OptionDefaultColor);
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    if (row->rowKind == OptNoValue) {
        // A separator: one line across the item, nothing else.
        painter->setPen(name);
        // QRect's bottom is the last row inside it, hence the 1: top 20 and bottom 35 give 28.
        const int middle = (r.top() + r.bottom() + 1) / 2;
        painter->drawLine(r.left(), middle, r.right(), middle);
        painter->restore();
        return;
    }
    const int column = ValueColumn(option.font);
    painter->setFont(option.font);
    painter->setPen(name);
    painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ToQ(row->name) + kNameEnd);
    painter->setFont(row->isDefault ? option.font : BoldCopy(option.font));
    painter->setPen(value);
    painter->drawText(r.adjusted(column, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ToQ(row->value));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the base part only, rectangle and state included; backgroundColor is the focus
        // option's own field and is set separately.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
    horizontalExtent_ = std::max(horizontalExtent_, static_cast<uint32_t>(RowWidth(*row, option.font)));
}

QSize PODListBox::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const ProgOptionDescr* row = RowAt(index); row && row->rowKind != OptNoValue) {
        // The view's horizontal scroll range follows the widest row.
        const int width = RowWidth(*row, option.font) + 2;
        // The extent leaves out the 2 spare pixels, so that paint and sizeHint record the same
        // number: 119 for a row whose hint is 121 wide.
        horizontalExtent_ = std::max(horizontalExtent_, static_cast<uint32_t>(width - 2));
        size.setWidth(width);
    }
    return size;
}
