// The program's bitmaps: toolbar faces and the status line's figure, drawn on demand.
#pragma once

#include <QPixmap>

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
