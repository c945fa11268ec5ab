// The program's bitmaps: toolbar faces, the status line's figure and the frame's icon, drawn on demand;
// and the icons that every window showing one picture shares.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>

#include <cstdint>

// The face of a bitmap id (16 x 15); an id without its own drawing gets a plain framed face.
QPixmap ToolbarBitmap(uint16_t id);
// The status line's two animation frames (22206 and 22207), of equal size.
QPixmap StatusFigureBitmap(uint16_t id);
// The bitmaps of the dialogs' bitmap buttons (control id + 10000), as bitmap resources; the
// resource registry asks for them before its first lookup.
void RegisterButtonBitmaps();
// Icon resource 1: the frame's icon.
QPixmap ProgramIcon();

// The one icon of a picture, whoever drew it: Qt keeps the sizes it draws of an icon in its
// global pixmap cache under the picture's identity, so an icon made anew for each window would
// leave its copies there after the window is gone. Windows take their icons from here.
QIcon SharedIcon(const QImage& picture);
QIcon SharedIcon(const QPixmap& picture);
// The style's standard icon, made once: the style makes a new one, with new pictures, at each call.
QIcon SharedIcon(QStyle::StandardPixmap standard);
