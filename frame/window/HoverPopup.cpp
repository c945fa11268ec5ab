// HoverPopup: measured, placed and drawn in the colours of the shared set.
#include "frame/window/HoverPopup.h"

#include "common/LangText.h"
#include "frame/options/ColorSet.h"
#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// The popup sits above the point, or at the top edge when there is no room: with h 20, y 50 gives
// 30 and y 10 gives 0. At the right edge it is pushed back: x 1000 with w 100 on a width of 1024
// gives 924.
PopupPlace HoverPopupPlace(int x, int y, int w, int h, int sw, int /*sh*/)
{
    PopupPlace p{x, y < h ? 0 : y - h};
    if (p.x + w > sw)
        p.x = w > sw ? 0 : sw - w;
    return p;
}

HoverPopup::HoverPopup(const QFont& font, const std::string& text, const QPoint& globalCursor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), font_(font)
{
    const char* picked = PickLangText(text.c_str());
    text_ = picked ? picked : "";
    // Together with the window flags this keeps the keyboard focus where it was when the popup
    // appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::screenAt(globalCursor) ? QGuiApplication::screenAt(globalCursor)
                                                              : QGuiApplication::primaryScreen())
        screen = s->geometry();
    QFontMetrics fm(font_);
    // The screen's width is the wrapping limit; the 4 added below leaves the 2-pixel margin at
    // which paintEvent draws.
    textRect_ = fm.boundingRect(QRect(0, 0, screen.width(), screen.height()), Qt::TextWordWrap, ToQ(text_));
    const int w = textRect_.width() + 4, h = textRect_.height() + 4;
    // Placement works relative to the screen's corner, so the origin is subtracted here and added
    // back for setGeometry.
    PopupPlace p = HoverPopupPlace(globalCursor.x() - screen.x(), globalCursor.y() - screen.y(), w, h,
                                   screen.width(), screen.height());
    setGeometry(screen.x() + p.x, screen.y() + p.y, w, h);
    show();
}

void HoverPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor pen = ColorOf(MiscColorSet().GetColor(ColorText));
    p.setPen(pen);
    p.setBrush(ColorOf(MiscColorSet().GetColor(ColorBackground)));
    // The outline is drawn one pixel beyond the rectangle's size, so without the reduction its
    // right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font_);
    p.drawText(QRect(2, 2, textRect_.width(), textRect_.height()), Qt::TextWordWrap, ToQ(text_));
}
