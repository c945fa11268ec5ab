// HListBox: a list box whose horizontal scroll range follows its widest line.
#pragma once

#include "frame/dialog/TransferData.h"

#include <QListWidget>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

class HListBox : public QObject {
public:
    HListBox(QWidget* parent, uint16_t controlId);

    QListWidget* List() const { return list_; }

    void Clear();
    void AddString(const std::string& line);
    void InsertString(const std::string& line, int index);
    // Into the control, each string is first converted from code page 866 unless it already
    // holds code page 1251 letters.
    void Transfer(ListBoxData& data, TransferDirection direction);

    uint16_t widest = 0; // pixels

private:
    void Measure(const std::string& line);
    QPointer<QListWidget> list_;
};
