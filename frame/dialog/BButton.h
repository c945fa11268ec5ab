// BButton: a push button drawn with a bitmap and a bilingual caption.
#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>

#include <QPushButton>
class QPainter;

class BButton : public QObject {
public:
    // bitmapId 0 means controlId + 10000.
    BButton(QWidget* parent, uint16_t controlId, uint16_t bitmapId);

    QPushButton* Button() const { return button_; }
    // The caption drawn: string textId (control id + 10000 when -1) unless the window text is
    // asked for or the string is empty.
    std::string Caption() const;
    // Where Paint puts the bitmap in a button of that size.
    QRect BitmapRect(const QSize& button, bool pressed) const;
    // Makes the button at least wide and high enough for its bitmap and its caption; asked again
    // whenever the caption's source changes.
    void FitCaption();
    // The smallest size that shows the bitmap and the whole caption in the button's font.
    QSize NeededSize() const;
    void Paint(QPainter& painter);

    bool eventFilter(QObject* watched, QEvent* event) override;

    uint16_t controlId;
    uint16_t bitmapId;
    QImage bitmap;
    int32_t textId = -1;
    uint8_t useWindowCaption = 0;

    // The dialog's font, or the shared proportional font where that one is of fixed pitch.
    QFont PaintFont() const;

private:
    QPointer<QPushButton> button_;
};

// The caption's width as drawn: each single "&" is left out, "&&" counts as one.
std::string CaptionWithoutMnemonics(const std::string& caption);
