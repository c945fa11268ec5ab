// ODListBox: a list box that shows tab-separated columns, each in its own colour.
#pragma once

#include "frame/dialog/TransferData.h"

#include <QListWidget>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class ODListBox : public QObject {
public:
    static constexpr int kColumns = 16;

    ODListBox(QWidget* parent, uint16_t controlId);

    QListWidget* List() const { return list_; }

    void Clear();
    void AddString(const std::string& line);
    void InsertString(const std::string& line, int index);
    void Transfer(ListBoxData& data, TransferDirection direction);
    // Widens the columns for the line; the horizontal extent follows their sum.
    void Measure(const std::string& line);

    // Where each part of a line starts, for a list of that client width.
    std::array<int, kColumns> ColumnStarts(const std::string& line, int clientWidth) const;

    std::array<uint32_t, kColumns> columnWidth{};
    std::array<uint32_t, kColumns> columnColor{}; // 0x00BBGGRR
    uint32_t totalWidth = 0;

private:
    QPointer<QListWidget> list_;
};

// A line split at tabs into at most 16 parts.
std::vector<std::string> SplitColumns(const std::string& line);
