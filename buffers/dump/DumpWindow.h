// DumpWindow (window kind 22): one sub-level of one buffer as rows of units in a number format,
// with the ASCII field, edited in place; it paints its DumpModel and routes keys and commands.
#pragma once

#include "buffers/dump/DumpCells.h"
#include "buffers/dump/DumpModel.h"
#include "frame/window/PWindow.h"

#include <QPixmap>

#include <functional>

enum : uint32_t {
    DumpWindowKind = 22,
    CmDumpSetup = 20618,
    CmDumpNewAddress = 20619,
    CmDumpModifyData = 20634,
    CmDumpBlockOps = 21908,
    CmDumpSwapFields = 21497,
    CmDumpViewOnly = 21588,
    CmDumpSelectBuffer0 = 21124, // ... 21131
    CmBuffersChanged = 21879,
    CmDumpCaretInData = 21070,
    ColorStatusBackground = 20623,
    ColorStatusText = 20624,
};

class DumpWindow : public PWindow {
public:
    explicit DumpWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool DeviceChanged() override;
    void SetCaretPos(int32_t column, int32_t row) override;
    void SetFont() override;
    bool VScrollHook(uint32_t code, uint32_t position) override;
    bool RButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    bool KeyDown(uint32_t key, uint32_t flags) override;
    bool EvChar(uint8_t character, uint32_t repeat) override;
    void UpdateLocalMenu(QMenu& popup) override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;

    // Lays out for the window's columns (growing the window when one cell does not fit), sets
    // the scroll range and the title.
    void Relayout();
    void Retitle();
    // The double-click action at the caret (command 20634).
    void ModifyAtCaret();
    void CmSetup();
    void CmNewAddress();
    void CmBlockOperations();
    void CmViewOnly();
    // Shows the space and address (a search hit), the caret on the top row's first unit.
    void ShowAt(uint16_t id, uint32_t address);
    // The stored second view takes the place of the current one.
    void SwapViews();

    DumpModel model;
    // Prompts and dialogs of the window; tests answer them without a modal loop.
    std::function<bool(std::string& text)> promptValue;   // "Type new &value:", history 20632
    std::function<bool(uint32_t& address)> promptAddress; // "Type new &address to display from:"
    std::function<bool(DumpWindow&)> runSetup;
    std::function<void(DumpWindow&)> runBlockOps;

private:
    void UpdateHeaderHeight();
    void SyncCaret();
    void AfterChange();
    void UpdateThumb();

    uint32_t resizeAsked_ = 0;
    DumpCells cells_;
};

// Icon resource 208: the dump frame's icon, a page of hexadecimal rows.
QPixmap DumpWindowIcon();
// Window kind 22 with its colour set "Buffer Dump window colors".
void RegisterDumpWindow();
// A new dump window (command 20549 and the kind's create function).
void CreateDumpWindow();
// The window showing the id comes to the top (restored when iconic), else a new one opens on it.
void ShowBufferDumpWindow(uint16_t id);
// Puts the dump window into the hooks of the frame and the Program window.
void InstallDumpWindow();
