// ListRows: moving a list box's lines and selection to and from its transfer data.
#pragma once

#include "frame/dialog/TransferData.h"

#include <string>

class QListWidget;

// Replaces the rows with the data's strings and selects its index, without signals.
void FillListRows(QListWidget* list, const ListBoxData& data);
// Reads the rows and the current row of a single-selection list back into the data.
void ReadListRows(const QListWidget* list, ListBoxData& data);
// Inserts a row at index, or at the end when index is negative.
void InsertListRow(QListWidget* list, const std::string& line, int index);
