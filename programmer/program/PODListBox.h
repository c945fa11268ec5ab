// PODListBox: draws the Programming Modes page's option list: each option's name, and its value
// in a column of its own, green at the default and bold red when changed; a separator row is a
// line.
#pragma once

#include "programmer/program/OptionList.h"

#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

class QListWidget;

class PODListBox : public QStyledItemDelegate {
public:
    // Draws list's items from rows, one row per item in the same order; the page keeps rows.
    PODListBox(QListWidget* list, const std::vector<ProgOptionDescr>* rows);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the values start: the widest name of all rows and ":  ".
    int ValueColumn(const QFont& font) const;
    // The widest row drawn or measured so far, in pixels: the list scrolls that far.
    uint32_t HorizontalExtent() const { return horizontalExtent_; }

private:
    const ProgOptionDescr* RowAt(const QModelIndex& index) const;
    int RowWidth(const ProgOptionDescr& row, const QFont& font) const;

    const std::vector<ProgOptionDescr>* rows_;
    mutable uint32_t horizontalExtent_ = 0;
};

// The colours of a row's name and value (0x00BBGGRR), unselected.
enum : uint32_t { OptionNameColor = 0xF00000, OptionDefaultColor = 0x008000, OptionChangedColor = 0x0000F0 };
