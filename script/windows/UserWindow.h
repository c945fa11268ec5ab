// UserWindow (window kind 20): a picture that scripts draw into, with push buttons they add and
// sixteen numbered toolbar buttons; the operator's clicks become the window's events.
#pragma once

#include "script/windows/BaseUserWindow.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPushButton>

#include <string>
#include <vector>

class UserWindow;

enum : uint32_t { CM_USER_BUTTON_FIRST = 21372, CM_USER_BUTTON_LAST = 21387 };

// A push button that a script added to a user window.
class UButton : public QPushButton {
public:
    UButton(UserWindow& window, uint16_t id, const std::string& caption, int x, int y, int width, int height);
    uint16_t Id() const { return id_; }
    bool IsEqual(const std::string& caption, int x, int y, int width, int height) const;

private:
    uint16_t id_;
    std::string caption_;
    int x_, y_, width_, height_;
};

class UserWindow : public BaseUserWindow {
public:
    explicit UserWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    // ---- Drawing: into the picture; shown at once unless the update mode says otherwise --------
    void MoveTo(uint16_t x, uint16_t y);
    void LineTo(uint16_t x, uint16_t y);
    void FillRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void Rectangle(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void FrameRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void InvertRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void Ellipse(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void Circuit(uint16_t l, uint16_t t, uint16_t r, uint16_t b);
    void SetPixel(uint16_t x, uint16_t y, uint32_t colour);
    void Polyline(const std::vector<QPoint>& points);
    void DisplayText(const std::string& text, uint16_t column, uint16_t row);
    void DisplayTextF(const std::string& text, uint16_t x, uint16_t y);
    void Clear();

    void SelectPen(uint32_t colour, int width, int style);
    void SelectBrush(uint32_t colour);
    // The painter's own font choice stays reachable beside the script's.
    using PWindow::SelectFont;
    void SelectFont(const std::string& face, int height);
    void SetTextColor(uint32_t colour);
    void SetBkColor(uint32_t colour);
    // 1 transparent, 2 opaque.
    void SetBkMode(int mode) { opaqueText_ = mode == 2; }
    void SetUpdateMode(uint8_t mode) { updateMode_ = mode; }
    uint16_t AddButton(const std::string& caption, int x, int y, int width, int height);
    void RemoveButtons();
    size_t ButtonCount() const { return buttons_.size(); }
    const QImage& Picture() const { return picture_; }

    // Queues the event and delivers it; the window may be gone afterwards.
    void Raise(uint8_t type, uint16_t int1 = 0, uint16_t int2 = 0, uint16_t int3 = 0, uint16_t int4 = 0);

    void SetupWindow() override;
    // Queues the repaint event, invalidates and delivers.
    void Invalidate(bool erase) override;
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    void Paint(QPainter& dc, bool erase, const QRect& area) override;
    void SetFont() override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool Find(uint32_t id) override;
    bool CanClose() override;

protected:
    bool TakesWait(WaitPredicate wait) const override { return wait == &WindowEventWait; }

private:
    void Resized();
    // Shows the area when the update mode is 0 and the frame is not minimised.
    void Refresh(const QRect& area);
    void RefreshAll();
    QRect Box(uint16_t l, uint16_t t, uint16_t r, uint16_t b) const;

    uint8_t updateMode_ = 0;
    bool userFontChosen_ = false;
    std::vector<QPointer<UButton>> buttons_;
    QImage picture_;
    uint32_t background_ = 0, foreground_ = 0, textColour_ = 0;
    QPen pen_;
    QBrush brush_;
    QFont userFont_;
    bool opaqueText_ = false;
    uint16_t x_ = 0, y_ = 0;
};

// Registers window kind 20 and its colour set "User window".
void RegisterUserWindowKind();
// The user window titled so (its repaint event queued), else a new one; null when the kind is
// not registered.
UserWindow* OpenUserWindow(const std::string& title);
