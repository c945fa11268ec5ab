// Real mouse work on a scroll bar: the thumb pressed and dragged by the mouse, clicks on the
// arrows and the trough, each at the rectangle the bar's style draws it in.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace scrolldrag {

inline QStyleOptionSlider OptionOf(const QScrollBar& bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    opt.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return opt;
}

// Where the bar's style draws one of its parts, in the bar's coordinates.
inline QRect PartRect(const QScrollBar& bar, QStyle::SubControl part)
{
    const QStyleOptionSlider opt = OptionOf(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, &bar);
}

inline QRect ThumbRect(const QScrollBar& bar) { return PartRect(bar, QStyle::SC_ScrollBarSlider); }

// A thumb held down by the mouse. Moves go along the bar by a fraction of the groove (0 = the
// thumb at the start, 1 = at the end), in several steps as a hand would make them.
class ThumbDrag {
public:
    explicit ThumbDrag(QScrollBar& bar) : bar_(bar)
    {
        grab_ = ThumbRect(bar).center();
        thumbStart_ = Along(ThumbRect(bar).topLeft());
        QTest::mousePress(&bar_, Qt::LeftButton, {}, grab_);
    }
    ~ThumbDrag()
    {
        if (held_)
            Release();
    }
    ThumbDrag(const ThumbDrag&) = delete;
    ThumbDrag& operator=(const ThumbDrag&) = delete;

    void MoveTo(double fraction)
    {
        const QRect groove = PartRect(bar_, QStyle::SC_ScrollBarGroove);
        const int thumbLength = Along(ThumbRect(bar_).size());
        const int first = Along(groove.topLeft());
        const int last = first + Along(groove.size()) - thumbLength;
        const int wanted = first + static_cast<int>(fraction * (last - first) + 0.5);
        const QPoint target = Shifted(grab_, wanted - thumbStart_);
        const QPoint from = point_.isNull() ? grab_ : point_;
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&bar_, from + (target - from) * step / 4);
        point_ = target;
    }
    void Release()
    {
        QTest::mouseRelease(&bar_, Qt::LeftButton, {}, point_.isNull() ? grab_ : point_);
        held_ = false;
        QApplication::processEvents();
    }

private:
    int Along(const QPoint& p) const { return bar_.orientation() == Qt::Horizontal ? p.x() : p.y(); }
    int Along(const QSize& s) const { return bar_.orientation() == Qt::Horizontal ? s.width() : s.height(); }
    QPoint Shifted(const QPoint& p, int by) const
    {
        return bar_.orientation() == Qt::Horizontal ? QPoint(p.x() + by, p.y()) : QPoint(p.x(), p.y() + by);
    }

    QScrollBar& bar_;
    QPoint grab_;
    QPoint point_;
    int thumbStart_ = 0;
    bool held_ = true;
};

// A click of the mouse on a part of the bar: an arrow or the trough beside the thumb.
inline void ClickPart(QScrollBar& bar, QStyle::SubControl part)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, PartRect(bar, part).center());
    QApplication::processEvents();
}

} // namespace scrolldrag
