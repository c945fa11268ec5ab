// What Qt's own file dialog shows, read off its widgets: the labels of its type box and the names
// it lists in its folder.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QStringList>
#include <QThread>

// The labels of the type box, in order.
inline QStringList FilterLabels(QFileDialog* dialog)
{
    QStringList labels;
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            labels << types->itemText(i);
    return labels;
}

// The user picks the type box's entry of that index.
inline void PickFilter(QFileDialog* dialog, int index)
{
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setCurrentIndex(index);
        emit types->activated(index);
    }
}

// The names listed in the dialog's folder once the folder is read, sorted.
inline QStringList ListedNames(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model())
        return {};
    QElapsedTimer waited;
    waited.start();
    // The folder is read on a thread of the model's own: the list fills as it goes.
    for (int seen = -1; waited.elapsed() < 5000;) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const int rows = view->model()->rowCount(view->rootIndex());
        if (rows > 0 && rows == seen)
            break;
        seen = rows;
        QThread::msleep(50);
    }
    QStringList names;
    for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
        names << view->model()->index(i, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}
