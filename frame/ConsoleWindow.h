// ConsoleWindow (window kind 7): shows the console list, one colour per message kind.
#pragma once

#include "frame/ActiveWindows.h"
#include "frame/ConsoleList.h"

#include <QAbstractScrollArea>

class QAction;

enum : uint32_t { ConsoleWindowKind = 7, CM_CONSOLE_HELP = 20611, CM_CONSOLE_CLEAR = 20684 };

class ConsoleWindow : public QAbstractScrollArea, public MdiPane {
public:
    explicit ConsoleWindow(QWidget* parent = nullptr);

    uint32_t WindowKind() const override { return ConsoleWindowKind; }

    // New lines: scrolls to the newest and repaints.
    void Refresh();
    void CmClear();
    // The help topic of the current line's message; nothing when the list is empty.
    void ContextHelp();
    // The commands' enabler: both need lines.
    bool CommandsEnabled() const;
    // The desktop file restores no scroll state for the Console.
    bool LoadState() { view_.topLine = view_.leftColumn = 0; return true; }

    const ConsoleView& View() const { return view_; }
    size_t VisibleRows() const;
    int LineHeight() const;
    QAction* HelpAction() const { return help_; }
    QAction* ClearAction() const { return clear_; }

protected:
    QWidget* PaneWidget() const override { return const_cast<ConsoleWindow*>(this); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateScrollBars();
    void UpdateEnablers();
    size_t RowAt(int y) const;

    ConsoleView view_;
    QAction* help_ = nullptr;
    QAction* clear_ = nullptr;
};

// Lists the message and refreshes an open, not minimised Console window.
void AddConsoleMessage(const char* text, uint32_t kindIndex, uint32_t helpId);
// Create function of kind 7 and the command that opens the Console: an open one comes to the
// top, else a new one opens in the main window's MDI area.
void OpenConsoleWindow();

struct ColorSet;
// The Console's colour set "Console window".
ColorSet& ConsoleColorSet();

// Registers window kind 7 and the Console's colour set; start-up calls it once, after
// RegisterFrameColorSets.
void RegisterFrameWindowKinds();
