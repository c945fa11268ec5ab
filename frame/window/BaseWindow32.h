// BaseWindow32: the MDI child frame holding one or more panes in a splitter; saves its placement.
#pragma once

#include "common/SContainer.h"
#include "frame/window/Placement.h"
#include "frame/window/WindowKinds.h"

#include <QMdiSubWindow>
#include <QRect>

#include <cstdint>
#include <functional>

class INIStream;
class PFrameWindow;
class PWindow;
class QSplitter;

// Window styles as the desktop file records them.
enum : uint32_t {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_EX_MDICHILD = 0x00000040,
    WS_EX_WINDOWEDGE = 0x00000100,
};

// Split directions.
enum : uint32_t { SplitHorizontal = 0, SplitVertical = 1, SplitNone = 2 };

// The desktop reader installs the readers of the older form's placement and font records.
struct OlderFormReaders {
    std::function<bool(INIStream&, WindowPlacement&)> readPlacement16;
    std::function<bool(INIStream&, LogFont&)> readLogFont16;
};
OlderFormReaders& OlderReaders();

// While the desktop file loads, frames are not brought to the top when displayed.
extern bool DesktopLoading;

// BaseObject comes first: the program's containers hand out their items by the base's address.
class BaseWindow32 : public BaseObject, public QMdiSubWindow {
public:
    explicit BaseWindow32(const WindowKindDescr* descr, QWidget* parent = nullptr);
    ~BaseWindow32() override;

    virtual void SetupWindow();
    virtual void CleanupWindow();
    virtual void RemoveChild(QWidget* child);
    // With the frame's section current.
    virtual bool SaveState(INIStream& ini);
    virtual bool LoadState(INIStream& ini, bool olderForm);

    void SplitPane(PWindow* pane, PFrameWindow* reference, uint32_t direction, uint32_t percent);
    // Shows the frame (sets up the panes first); with resize, every pane is sized to its size
    // in characters.
    void Display(bool resize);
    void SetTitleBar(bool show);
    void ToggleTitleBar();
    bool TitleBarShown() const;
    void ClearActivePane();
    PWindow* GetActivePane() const;
    bool AllPanesCanSave() const;
    // Whether every pane would let the frame close (the panes are only asked).
    bool PanesCanClose();
    // Closes the frame whose panes agreed just before, without asking them again.
    void CloseAgreed();
    // A close asked for now and carried out once the running step has returned (a script's
    // CloseWindow). Until then the frame is on its way out: the lookups that hand windows out
    // pass it by.
    void PostClose();
    bool ClosePending() const { return pendingCloses_ > 0; }
    // Carries out the pending close now, for whoever would otherwise be handed the frame: true
    // when the frame closed, false when it had no close pending or its panes refused (it then
    // stays, with no close pending).
    bool SettlePendingClose();

    WindowPlacement GetPlacement() const;
    void SetPlacement(const WindowPlacement& placement);
    uint32_t Style() const;
    uint32_t ExStyle() const { return WS_EX_MDICHILD | WS_EX_WINDOWEDGE; }
    void SetStyle(uint32_t style);
    // Resizes the frame by the difference, keeping its place.
    void ResizeBy(int dw, int dh);

    QSplitter* Splitter() const { return splitter_; }
    bool IsSetUp() const { return setUp_; }

    uint32_t kind = 0;
    PSContainer<PWindow> panes{32, SContainer::Unowned};
    const WindowKindDescr* descr = nullptr;
    uint8_t displayed = 0;
    uint8_t isMaximized = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RememberNormalGeometry();
    // A new frame that the client placed partly outside its area is moved (and, only when
    // larger than the area, shrunk) into it.
    void KeepInWorkArea();

    QSplitter* splitter_ = nullptr;
    QRect normalGeometry_;
    bool setUp_ = false;
    bool cleanedUp_ = false;
    bool closeAgreed_ = false;
    uint32_t pendingCloses_ = 0;
};

// The pending close of the pane's frame, carried out now: true when the frame closed.
bool SettlePendingClose(PWindow& pane);

// A pane's keys in its own section "<frame section>_Pane_<index>", then its own state.
void SavePaneState(PWindow& pane, INIStream& ini, uint32_t index);
// With the pane's section (newer form) or the frame's section (older form) current.
void LoadPaneState(PWindow& pane, INIStream& ini, bool olderForm);
