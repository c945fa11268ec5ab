// ConsoleWindow (window kind 7): shows the console list, one colour per message kind.
#pragma once

#include "frame/messages/ConsoleList.h"
#include "frame/window/PWindow.h"

enum : uint32_t { ConsoleWindowKind = 7, CM_CONSOLE_HELP = 20611, CM_CONSOLE_CLEAR = 20684 };

class ConsoleWindow : public PWindow {
public:
    explicit ConsoleWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    // New lines: scrolls to the newest and redraws.
    void Refresh();
    void CmClear();
    // The enabler of both commands: they need lines.
    bool CommandsEnabled() const;
    const ConsoleView& View() const { return view_; }

    void SetupWindow() override;
    // The desktop file restores no scroll state for the Console.
    bool LoadState(INIStream& ini) override;
    void SizeChanged(QPainter& dc) override;
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    // The help topic of the current line's message; nothing when the list is empty.
    void ContextHelp() override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;
    // Catches up with the lines listed while the frame was minimised.
    bool IdleAction(long count) override;

private:
    ConsoleView view_;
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
