// ProgramWindow (window kind 23): the property sheet of the Program, Programming Modes and
// Addresses pages, with the Stop button that stays usable while the sheet is disabled.
#pragma once

#include "common/Format.h"
#include "frame/window/PWindow.h"

#include <QRect>

#include <cstdint>
#include <string>

class DlgMiscTab;
class DlgModesTab;
class DlgProgram;
class DlgProgramTab;
class MessageWindow;
class ProgramWindowTab;
class QPushButton;

enum : uint32_t { ProgramWindowKind = 23, CM_PROGRAM_STOP = 21076, CM_BUFFERS_CHANGED = 21879 };

// A pane of a kind-23 frame, so that the desktop file keeps it with the other windows.
class ProgramWindow : public PWindow {
public:
    explicit ProgramWindow(const WindowKindDescr* descr = nullptr, QWidget* parent = nullptr);
    ~ProgramWindow() override;

    uint32_t WindowKind() const override { return ProgramWindowKind; }

    // The sheet is made, and the Stop button of the Program page becomes the window's own.
    void SetupWindow() override;
    // Every page rebuilt for the device, in page order; false: the window stays open.
    bool DeviceChanged() override;
    // Every page shows its state again.
    void RefreshPages();
    void ShowPage(int index);
    void CmStop();
    // The response table: Stop and the buffers' change, then the pane's.
    bool EvCommand(uint32_t id, bool fromAccelerator = false) override;
    // The focus goes on to the active page.
    void EvSetFocus() override;
    // The run's engine lives in the Program page: a close during a run stops the run as the
    // operator's Stop does and closes the window once the run has ended.
    bool CanClose() override;
    // No local toolbar; a refresh without full redraw leaves the pages as they are.
    void ToggleToolbar() override {}
    void Invalidate(bool) override {}
    void SetSheetEnabled(bool enabled);
    // At every size change: the frame (or the window standing alone) takes the size whose client
    // area is exactly the sheet's, a frame that grew is kept inside the main window's client
    // area, and the Stop button moves to the Run button's place.
    void SizeChanged(QPainter& dc) override;
    void FitFrameToSheet();

    ProgramWindowTab* Page(int index) const;
    DlgProgramTab* ProgramTab() const;
    DlgModesTab* ModesTab() const;
    DlgMiscTab* MiscTab() const;
    MessageWindow* Pane() const;
    DlgProgram* Sheet() const { return sheet_; }
    QPushButton* StopButton() const { return stop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceStopButton();
    void KeepFrameInClientArea();
    void CloseAfterRun();

    DlgProgram* sheet_ = nullptr;
    QPushButton* stop_ = nullptr;
    // The sheet's client rectangle, in the window's client coordinates.
    QRect sheetRect_;
    bool fitting_ = false;
    bool closeAfterRun_ = false;
};

// The open Program window, or null.
ProgramWindow* TheProgramWindow();
// Brings an open one to the top, else opens it (in the main window's MDI area when there is
// one); the window.
ProgramWindow* OpenProgramWindow();
// The kind's create function.
void CreateProgramWindow();
// Window kind 23 and its colour set "Program window colors".
void RegisterProgramWindow();

// Writes text unchanged into the message pane in colour (0x00BBGGRR), opening the window first.
void PrintProgramText(const std::string& text, uint32_t color);
template <class... A>
void PrintProgramLog(const void* /*message*/, uint32_t color, const char* format, const A&... args)
{
    std::string text = Format(format, args...);
    if (text.size() > 255)
        text.resize(255);
    PrintProgramText(text, color);
}

// Installs the Program window into the device selection, the driver host and the commands. A
// device change reaches the window through the window list, as it reaches every window.
void InstallProgramWindow();
