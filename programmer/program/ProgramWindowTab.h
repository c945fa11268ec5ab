// ProgramWindowTab: what the Program window's sheet asks of each of its three pages.
#pragma once

#include "frame/dialog/ControlIds.h"

#include <QWidget>

#include <cstdint>

class ProgramWindow;
class QPushButton;

class ProgramWindowTab : public QWidget {
public:
    ProgramWindowTab(ProgramWindow* window, uint32_t resId) : window(window), resId(resId) {}

    // Shows the current state in the page's controls.
    virtual void Refresh() {}
    // Rebuilds the page for the current device.
    virtual void DeviceChanged() { Refresh(); }
    // Checks and stores the page's controls; false when one is invalid.
    virtual bool Validate() { return true; }
    // True when the key was handled here.
    virtual bool HookKeyDown(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

    ProgramWindow* window;
    uint32_t resId;
};

// Finds a page's control by its id (every control carries its id as its object name).
template <class T>
T* Control(const QWidget* page, uint32_t id)
{
    return page->findChild<T*>(QStringLiteral("c%1").arg(id));
}

// Gives a control its id, and the object name "c<id>" that Control() and tests find it by.
template <class T>
T* WithId(T* control, uint32_t id)
{
    SetControlId(control, id);
    control->setObjectName(QStringLiteral("c%1").arg(id));
    return control;
}
