// ProgramWindowTab: what the Program window's sheet asks of each of its three pages.
#pragma once

#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SPDialog.h"

#include <QWidget>

#include <cstdint>

class DlgProgram;
class ProgramWindow;

class ProgramWindowTab : public SPDialog {
public:
    // The page on its template (the Russian one when that language is selected), in the sheet.
    ProgramWindowTab(DlgProgram* sheet, uint16_t resId);

    // Shows the current state in the page's controls.
    virtual void Refresh() {}
    // Rebuilds the page for the current device.
    virtual void DeviceChanged() { Refresh(); }
    // Checks and stores the page's controls; false when one is invalid.
    virtual bool Validate() { return true; }

    // Enter and Esc end here; every other key goes on to the main window's accelerators.
    bool HookKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // The Help button opens the page's topic.
    bool Find(uint32_t id, uint32_t notifyCode) override;
    // The sheet's question to its pages.
    bool CmOk() override { return Validate(); }

    ProgramWindow* window;
};

// Finds a control of a page or dialog by its id.
template <class T>
T* Control(const QWidget* page, uint32_t id)
{
    return qobject_cast<T*>(FindControl(page, id));
}

// Gives a control built in code its id, and the object name "c<id>".
template <class T>
T* WithId(T* control, uint32_t id)
{
    SetControlId(control, id);
    control->setObjectName(QStringLiteral("c%1").arg(id));
    return control;
}
