// HoverPopup: the value popup shown next to a resting mouse, a tooltip-style window of its own.
#pragma once

#include <QFont>
#include <QWidget>

#include <string>

// Where a popup of size w x h opens for a cursor at (x, y) on a screen of sw x sh: above the
// cursor (at the top edge when there is no room), pulled left to stay on the screen.
struct PopupPlace {
    int x, y;
};
PopupPlace HoverPopupPlace(int x, int y, int w, int h, int sw, int sh);

class HoverPopup : public QWidget {
public:
    // text is a program text (a bilingual pair is reduced to the selected half); globalCursor
    // is the mouse position on the screen.
    HoverPopup(const QFont& font, const std::string& text, const QPoint& globalCursor);

    const std::string& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    QFont font_;
    QRect textRect_;
};
