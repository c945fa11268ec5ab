// Bitmap buttons: the bitmap on the left, the caption centred in the rest.
#include "frame/dialog/BButton.h"

#include "common/LangText.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

constexpr int kMaxCaption = 128;

// Light grey, black, dark grey and white of a button bitmap follow the button's colours.
QImage MapButtonColors(const QImage& source, const QPalette& palette)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb text = palette.color(QPalette::ButtonText).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only opaque pixels take the button's colours: what a bitmap leaves clear stays clear.
            if (qAlpha(line[x]) != 0xFF)
                continue;
            switch (line[x] & 0xFFFFFF) {
            case 0xC0C0C0: line[x] = face; break;
            case 0x000000: line[x] = text; break;
            case 0x808080: line[x] = shadow; break;
            case 0xFFFFFF: line[x] = light; break;
            default: break;
            }
        }
    }
    return image;
}

} // namespace

std::string CaptionWithoutMnemonics(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

BButton::BButton(QWidget* parent, uint16_t controlId, uint16_t bitmap)
    : controlId(controlId), bitmapId(bitmap ? bitmap : static_cast<uint16_t>(controlId + 10000))
{
    this->bitmap = LoadBitmapResource(bitmapId);
    button_ = qobject_cast<QPushButton*>(FindControl(parent, controlId));
    if (button_) {
        button_->installEventFilter(this);
        FitCaption();
    }
}

void BButton::FitCaption()
{
    QPushButton* b = button_;
    if (!b)
        return;
    // The template's text may be one letter: the button grows to show its bitmap and the whole
    // caption beside it. Only grows: a template may make it larger on purpose.
    const QSize needed = NeededSize();
    b->setMinimumSize(std::max(b->minimumWidth(), needed.width()), std::max(b->minimumHeight(), needed.height()));
    b->update();
}

QSize BButton::NeededSize() const
{
    // The margins that Paint leaves around the bitmap and the caption.
    const QFontMetrics fm(PaintFont(), button_.data());
    const int caption = fm.horizontalAdvance(ToQ(CaptionWithoutMnemonics(Caption())));
    return {4 + bitmap.width() + caption + 16, std::max(bitmap.height() + 6, fm.height() + 8)};
}

QFont BButton::PaintFont() const
{
    const QFont font = button_ ? button_->font() : QFont();
    if (!font.fixedPitch())
        return font;
    // Every attribute set: a painter on the button fills what is left open from the button's
    // own font, and would draw the caption in a fixed-pitch face wider than it was measured in.
    QFont shared = QFont("MS Sans Serif", 8).resolve(font);
    shared.setFixedPitch(false);
    shared.setStyleHint(QFont::SansSerif);
    return shared;
}

std::string BButton::Caption() const
{
    std::string caption;
    if (!useWindowCaption)
        caption = LoadResString(textId == -1 ? controlId + 10000u : static_cast<uint32_t>(textId));
    if ((caption.empty() || useWindowCaption) && button_) {
        std::string window = FromQ(button_->text());
        if (window.size() > kMaxCaption)
            window.resize(kMaxCaption);
        caption = PickLangText(window.c_str());
    }
    return caption;
}

QRect BButton::BitmapRect(const QSize& size, bool pressed) const
{
    const int p = pressed ? 1 : 0;
    const int height = std::min(bitmap.height(), size.height() - 4);
    return {4 + p, (size.height() - height) / 2 + p, bitmap.width(), std::max(height, 0)};
}

void BButton::Paint(QPainter& painter)
{
    QPushButton* b = button_;
    if (!b)
        return;
    const QRect r = b->rect();
    const QPalette& pal = b->palette();
    const bool pressed = b->isDown();
    const bool focus = b->hasFocus();
    const int p = pressed ? 1 : 0;
    painter.fillRect(r, pal.color(QPalette::Button));
    painter.setPen(focus ? Qt::black : pal.color(QPalette::Button));
    painter.drawRect(r.adjusted(0, 0, -1, -1));

    int bitmapRight = 0;
    if (!bitmap.isNull()) {
        QRect target = BitmapRect(r.size(), pressed);
        painter.drawImage(target, MapButtonColors(bitmap, pal));
        bitmapRight = target.right() + 1;
    }

    // The 3-D border one pixel inside.
    QRect border = r.adjusted(1, 1, -2, -2);
    painter.setPen(pressed ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
    painter.drawLine(border.topLeft(), border.topRight());
    painter.drawLine(border.topLeft(), border.bottomLeft());
    painter.setPen(pressed ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
    painter.drawLine(border.bottomLeft(), border.bottomRight());
    painter.drawLine(border.topRight(), border.bottomRight());

    painter.setFont(PaintFont());
    const std::string caption = Caption();
    // The metrics of the font as the button's screen draws it, which the caption is measured in.
    const QFontMetrics fm = painter.fontMetrics();
    const int width = fm.horizontalAdvance(ToQ(CaptionWithoutMnemonics(caption)));
    const int height = fm.height();
    const int x = (r.right() + 1 - bitmapRight - width) / 2 + bitmapRight + p;
    const int y = (r.bottom() + 1 - height) / 2 + p;
    painter.setPen(pal.color(b->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(x - 2, y - 1, width + 4, height),
                     Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, ToQ(caption));
    if (focus) {
        painter.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(QRect(x - 4, y - 2, width + 4, height + 2));
    }
}

bool BButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == button_ && event->type() == QEvent::Paint) {
        QPainter painter(button_);
        Paint(painter);
        return true;
    }
    // The font the caption is drawn in can change after the button was fitted (a window of a
    // kind with its own font around the page): fitted again, the caption stays whole.
    if (watched == button_ && (event->type() == QEvent::FontChange || event->type() == QEvent::Polish))
        FitCaption();
    return false;
}
