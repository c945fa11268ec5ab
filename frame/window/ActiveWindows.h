// Windows as Qt holds them: the MDI area's window list, the active pane and the dialog parent.
#pragma once

#include "frame/window/WindowKinds.h"

class QWidget;
class QMdiSubWindow;

// A pane that lives in an MDI child frame; the lookups act on that frame.
class MdiPane : public KindedWindow {
public:
    bool FrameMinimised() const override;
    void RestoreFrame() override;
    void BringFrameToTop() override;
    bool ClosePending() const override;
    // The child frame that holds the pane, or null while it has none.
    QMdiSubWindow* ChildFrame() const;

protected:
    virtual QWidget* PaneWidget() const = 0;
};

// The panes of the main window's MDI area, in the order their frames were created; the
// window list provider until the global window list exists.
std::vector<KindedWindow*> MdiWindowList();

// The active pane of the active MDI child (its focused pane, else its first), or null.
KindedWindow* GetActivePWindow();
// What dialogs take as parent: the active window, else the active modal window, else the main
// frame; null before the main frame exists.
QWidget* GetDialogParent();

// The platform's fixed-pitch font as a font description.
FontSpec SystemFixedFontSpec();
// Frame construction: sorts the kinds and gives each the system's fixed font.
void FinishWindowKinds();
