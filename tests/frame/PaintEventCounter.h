// Counts the paint events a widget gets: whether a change reached the screen, or waits.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintEventCounter : public QObject {
public:
    // Owned by the widget it watches.
    explicit PaintEventCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};
