// The frame's bars: control bars with their buttons, the status line, and their layout.
#pragma once

#include "frame/main/Toolbar.h"

#include <QToolBar>
#include <QWidget>

#include <cstdint>
#include <vector>

class ApWindow;
class QToolButton;

// Saved in the desktop file.
extern uint8_t EditToolbar;       // editor toolbar shown
extern uint32_t StatusLine;       // 0 none, 1 bottom, 2 top
extern uint8_t FlatMainToolbar;   // main and editor toolbars built from flat buttons
extern uint8_t FlatLocalToolbars; // local toolbars built from flat buttons

enum : uint32_t { MainControlBarId = 20639, EditControlBarId = 20640 };

// A bar of buttons built from a table. Keys go on to the window the bar belongs to.
class HControlBar : public QToolBar {
public:
    // parentWindow: the main frame for the main and editor toolbars, else the pane.
    HControlBar(QWidget* parentWindow, Qt::Orientation direction, uint32_t id);

    void Build(const GadgetDescr* table);
    void SetButtonDown(uint16_t command, uint16_t down);
    // The first button (not a separator) with this face bitmap and no standard image.
    void RemoveGadget(uint16_t bitmap);
    void Invalidate(bool erase);
    // Enables the buttons and repaints the bar at once (the busy-text scopes: their text shows
    // while the work runs).
    void Update();
    // Enables the buttons and has the bar repainted with the next paint (a script run's pumps).
    void Refresh();
    // Each button enabled as its command's enabler says: the frame's for the main and editor
    // bars (the same that the menu and the keys ask), the pane's own for a local bar.
    void EnableButtons();
    // The bar's share of each idle pass: its buttons follow their enablers. Wants no further pass.
    bool IdleAction(long count);
    void CalcButtonsWidth();
    void SetMargins(int top, int bottom);

    bool IsFrameBar() const;
    bool Flat() const;
    uint32_t Id() const { return id_; }
    int ButtonsWidth() const { return buttonsWidth_; }
    // Where the laid-out buttons end: the tool bar's own margins and spacing move them right of
    // the width they add up to.
    int ButtonsRight() const;
    int TopMargin() const { return top_; }
    int BottomMargin() const { return bottom_; }

    struct Gadget {
        GadgetDescr descr;
        QWidget* widget; // a QToolButton, or an empty spacer for a separator
    };
    const std::vector<Gadget>& Gadgets() const { return gadgets_; }
    QToolButton* Button(uint16_t command) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Drawn after the bar's own painting.
    virtual void PaintMore(class QPainter& /*dc*/) {}

private:
    void Clear();
    void Pressed(uint16_t command);

    QWidget* parentWindow_;
    uint32_t id_;
    int buttonsWidth_ = 0;
    int top_ = 0;
    int bottom_ = 0;
    std::vector<Gadget> gadgets_;
    QWidget* dragged_ = nullptr;
    QPoint dragOffset_;
};

// The editor toolbar: insert or overwrite and the editor's status text after the buttons.
class EControlBar : public HControlBar {
public:
    explicit EControlBar(QWidget* frame);

protected:
    void PaintMore(class QPainter& dc) override;
};

class StatusLineWindow : public QWidget {
public:
    explicit StatusLineWindow(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The text of the busy box at the right end of the main toolbar: where it starts and its inset.
struct BusyBoxLayout {
    int left;
    int inset;
    int width;
};
BusyBoxLayout LayOutBusyBox(int innerWidth, int innerHeight, int textWidth, int textHeight, int buttonsWidth);

// Right after the frame became the main window: the main bar, "Ready " and the frame's icon.
void CreateMainControlBar(ApWindow& frame);
// The editor toolbar and the status line laid out for EditToolbar and StatusLine.
void RebuildBars(ApWindow& frame);
void RebuildControlBars(ApWindow& frame, bool recreateLocal, bool recreateMain);
HControlBar* MainControlBar();
HControlBar* EditorControlBar();
StatusLineWindow* StatusLineWidget();

// The busy box of the main control bar says "Running" while shown (a script run that pumps).
void ShowRunningIndicator(bool shown);
bool RunningIndicatorShown();
// Whether a pump's idle pass and button refresh are due: always, but during a script run (while
// the running indicator shows) at most once per screen interval, the first pump's at once.
bool RunningPassDue();
constexpr int kRunningPassIntervalMs = 50;

// Installs the control-bar factory, the local toolbar factory and the bar hooks.
void InstallControlBars();
