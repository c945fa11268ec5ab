// The rows of a list box against its transfer data.
#include "frame/dialog/ListRows.h"

#include "frame/window/QtText.h"

#include <QListWidget>
#include <QSignalBlocker>

// Copies rows and selection between a list widget and a ListBoxData, with signals blocked during a
// refill so that handlers do not react to a half-filled list.
void FillListRows(QListWidget* list, const ListBoxData& data)
{
    QSignalBlocker block(list);
    list->clear();
    for (const std::string& line : data.strings)
        list->addItem(ToQ(line));
    list->setCurrentRow(data.GetSelIndex());
}

void ReadListRows(const QListWidget* list, ListBoxData& data)
{
    data.strings.clear();
    for (int i = 0; i < list->count(); ++i)
        data.strings.push_back(FromQ(list->item(i)->text()));
    data.itemDatas.resize(data.strings.size());
    data.selIndices.clear();
    // Without a current row Qt reports -1, and the selection stays empty.
    if (list->currentRow() >= 0)
        data.Select(list->currentRow());
}

void InsertListRow(QListWidget* list, const std::string& line, int index)
{
    list->insertItem(index < 0 ? list->count() : index, ToQ(line));
}
