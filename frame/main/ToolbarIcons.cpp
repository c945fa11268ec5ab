// The program's bitmaps, drawn with simple shapes so that no image files need to ship, and the icons
// that windows share.
#include "frame/main/ToolbarIcons.h"

#include "frame/dialog/DialogServices.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <unordered_map>

namespace {

// Paints small pictures in code from a table that gives a bitmap id its shape and colour, and lets
// callers that show the same picture share one QIcon. ToolbarBitmap looks the id up in Recipes and
// passes the entry to DrawShape, which paints on a transparent pixmap; RegisterButtonBitmaps
// offers some of these faces as bitmap resources. The SharedIcon overloads keep their icons in one
// table that is made on first use and deleted by a Qt post routine. Pixmaps and icons need a
// running QApplication, so nothing here may be called before it exists.
enum class Shape { Folder, Reload, Disk, DiskAs, Chip, History, ChipArrowDown, Eraser, Blank, Check, ChipArrowUp,
                   Bolt, Page, Printer, Copy, Cut, Paste, Block, Find, FindNext, Replace, Bookmark, Tools, Undo,
                   Plus, Minus, Cross, Pencil, Question, Broom, Play, Stop, Step, Dot, Arrow, Lines, Split, Glass };

// The colour is the main one of the picture. DrawShape adds fixed colours of its own to some
// shapes, such as the white label of a disk, and the arrow and eraser shapes keep the chip dark
// grey and use this colour for the strokes on top.
struct Recipe {
    Shape shape;
    QColor color;
};

// Ids may share a shape and differ only in colour, as 21796 and 21797 do. The map keeps one entry
// per id, so an id listed twice would lose one of its drawings without an error.
const std::map<uint16_t, Recipe>& Recipes()
{
    // Built at the first call and kept until the program ends, so the returned reference and
    // iterators into it stay valid.
    static const std::map<uint16_t, Recipe> recipes = {
        {20673, {Shape::Folder, QColor(200, 160, 0)}},    {20674, {Shape::Reload, QColor(0, 128, 0)}},
        {21301, {Shape::Disk, QColor(0, 0, 160)}},        {21839, {Shape::Chip, QColor(40, 40, 40)}},
        {21916, {Shape::History, QColor(40, 40, 40)}},    {20652, {Shape::ChipArrowDown, QColor(160, 0, 0)}},
        {22076, {Shape::Eraser, QColor(200, 0, 0)}},      {22078, {Shape::Blank, QColor(0, 0, 160)}},
        {21513, {Shape::ChipArrowDown, QColor(0, 0, 200)}}, {22077, {Shape::Check, QColor(0, 140, 0)}},
        {20540, {Shape::ChipArrowUp, QColor(0, 120, 120)}}, {21603, {Shape::Bolt, QColor(220, 160, 0)}},
        {21447, {Shape::Page, QColor(60, 60, 60)}},       {21448, {Shape::Folder, QColor(200, 160, 0)}},
        {21449, {Shape::Disk, QColor(0, 0, 160)}},        {21450, {Shape::DiskAs, QColor(0, 0, 160)}},
        {21635, {Shape::Printer, QColor(60, 60, 60)}},    {21462, {Shape::Copy, QColor(0, 0, 128)}},
        {21463, {Shape::Cut, QColor(60, 60, 60)}},        {21464, {Shape::Paste, QColor(140, 90, 0)}},
        {21458, {Shape::Block, QColor(128, 0, 128)}},     {21455, {Shape::Cross, QColor(128, 0, 128)}},
        {21457, {Shape::Copy, QColor(128, 0, 128)}},      {21459, {Shape::Find, QColor(0, 0, 0)}},
        {21461, {Shape::FindNext, QColor(0, 0, 0)}},      {21460, {Shape::Replace, QColor(0, 0, 0)}},
        {22167, {Shape::Lines, QColor(0, 0, 128)}},       {21796, {Shape::Bookmark, QColor(0, 110, 200)}},
        {21797, {Shape::Bookmark, QColor(200, 110, 0)}},  {21487, {Shape::Tools, QColor(80, 80, 80)}},
        {21804, {Shape::Lines, QColor(80, 80, 80)}},      {21807, {Shape::Tools, QColor(0, 0, 128)}},
        {21799, {Shape::Undo, QColor(0, 0, 160)}},        {20836, {Shape::Arrow, QColor(0, 0, 160)}},
        {20837, {Shape::Tools, QColor(80, 80, 80)}},      {20825, {Shape::Pencil, QColor(160, 80, 0)}},
        {21908, {Shape::Block, QColor(0, 100, 0)}},       {21702, {Shape::Glass, QColor(0, 0, 0)}},
        {22164, {Shape::Pencil, QColor(0, 0, 160)}},      {20819, {Shape::Plus, QColor(0, 128, 0)}},
        {20827, {Shape::Minus, QColor(160, 0, 0)}},       {20828, {Shape::Cross, QColor(160, 0, 0)}},
        {20818, {Shape::Glass, QColor(0, 0, 128)}},       {20537, {Shape::Dot, QColor(0, 0, 200)}},
        {20538, {Shape::Dot, QColor(200, 0, 0)}},         {20839, {Shape::Question, QColor(0, 0, 160)}},
        {20685, {Shape::Broom, QColor(120, 80, 0)}},      {22193, {Shape::Split, QColor(60, 60, 60)}},
        {20894, {Shape::Step, QColor(0, 0, 160)}},        {21134, {Shape::Play, QColor(0, 140, 0)}},
        {21136, {Shape::Stop, QColor(200, 0, 0)}},        {20817, {Shape::Dot, QColor(200, 0, 0)}},
        {20821, {Shape::Arrow, QColor(0, 140, 0)}},       {20820, {Shape::Arrow, QColor(200, 120, 0)}},
        {21371, {Shape::Reload, QColor(0, 0, 160)}},      {21389, {Shape::Lines, QColor(0, 0, 128)}},
        {22244, {Shape::Folder, QColor(200, 160, 0)}},
        // The editor window's own toolbar: the faces of the same commands on the editor toolbar.
        {21089, {Shape::Undo, QColor(0, 0, 160)}},        {21488, {Shape::Disk, QColor(0, 0, 160)}},
        {21809, {Shape::DiskAs, QColor(0, 0, 160)}},      {21810, {Shape::Copy, QColor(0, 0, 128)}},
        {20943, {Shape::Cut, QColor(60, 60, 60)}},        {20944, {Shape::Paste, QColor(140, 90, 0)}},
        {21012, {Shape::Copy, QColor(128, 0, 128)}},      {21083, {Shape::Cross, QColor(128, 0, 128)}},
        {21110, {Shape::Find, QColor(0, 0, 0)}},          {21494, {Shape::FindNext, QColor(0, 0, 0)}},
        {21495, {Shape::Replace, QColor(0, 0, 0)}},
        // The dialogs' bitmap buttons (control id + 10000): Browse, Done, Edit, Add, Delete, View, Start.
        {10500, {Shape::Folder, QColor(200, 160, 0)}},    {10502, {Shape::Check, QColor(0, 140, 0)}},
        {10505, {Shape::Pencil, QColor(160, 80, 0)}},     {10507, {Shape::Plus, QColor(0, 128, 0)}},
        {10508, {Shape::Cross, QColor(160, 0, 0)}},       {10511, {Shape::Glass, QColor(0, 0, 128)}},
        {10516, {Shape::Play, QColor(0, 140, 0)}},
    };
    return recipes;
}

// Leaves the pen and the brush set to c. A caller that draws on top has to set its own pen
// afterwards, and its closed figures are filled with c unless it changes the brush too.
void DrawChip(QPainter& p, const QColor& c)
{
    p.setPen(c);
    p.setBrush(c);
    p.drawRect(4, 4, 7, 7);
    // Runs for y = 5, 7 and 9, which puts three short pins on each side of the body.
    for (int y = 5; y <= 10; y += 2) {
        p.drawLine(2, y, 3, y);
        p.drawLine(12, y, 13, y);
    }
}

// Coordinates are those of the 16 x 15 toolbar face, with y growing downwards. A case starts with
// a thin pen in c and no fill, and changes only what it needs. There is no default, so a new Shape
// value needs a case here; without one its face would stay fully transparent.
void DrawShape(QPainter& p, Shape s, const QColor& c)
{
    const QPen pen(c, 1.5);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (s) {
    case Shape::Folder:
        p.setBrush(c.lighter(150));
        p.drawPolygon(QPolygonF({QPointF(1, 4), QPointF(6, 4), QPointF(7, 5), QPointF(14, 5), QPointF(14, 13), QPointF(1, 13)}));
        break;
    case Shape::Reload:
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 30 to 310 degrees and leaves a gap of 80 degrees on the right; the two
        // lines put an arrow head at its start.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 280 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12, 7));
        p.drawLine(QPointF(12, 7), QPointF(9, 6));
        break;
    case Shape::Disk:
    case Shape::DiskAs:
        p.setBrush(c);
        p.drawRect(2, 2, 11, 11);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 7, 4);
        // The red stroke must come after the rectangles, which would otherwise paint over it.
        if (s == Shape::DiskAs) {
            p.setPen(QPen(Qt::red, 1.5));
            p.drawLine(9, 13, 14, 8);
        }
        break;
    case Shape::Chip: DrawChip(p, c); break;
    case Shape::History:
        DrawChip(p, c);
        // The brush is still the one DrawChip set, so the circle is filled with c and only its
        // outline is blue.
        p.setPen(QPen(Qt::blue, 1.2));
        p.drawEllipse(QRectF(8, 7, 6, 6));
        break;
    case Shape::ChipArrowDown:
    case Shape::ChipArrowUp:
        DrawChip(p, Qt::darkGray);
        // DrawChip has replaced the pen, so the arrow's colour is set again here.
        p.setPen(QPen(c, 2));
        // Both arrows share this shaft. The head sits at its lower end (7, 9) for down and at its
        // upper end (7, 1) for up.
        p.drawLine(7, 1, 7, 9);
        if (s == Shape::ChipArrowDown) {
            p.drawLine(4, 6, 7, 9);
            p.drawLine(10, 6, 7, 9);
        } else {
            p.drawLine(4, 4, 7, 1);
            p.drawLine(10, 4, 7, 1);
        }
        break;
    case Shape::Eraser:
        DrawChip(p, Qt::darkGray);
        p.setPen(QPen(c, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case Shape::Blank:
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 9, 9);
        break;
    case Shape::Check:
        p.setPen(QPen(c, 2));
        p.drawLine(2, 8, 6, 12);
        p.drawLine(6, 12, 13, 3);
        break;
    case Shape::Bolt:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(3, 8), QPointF(7, 8), QPointF(5, 14), QPointF(12, 6), QPointF(8, 6)}));
        break;
    case Shape::Page:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(10, 1), QPointF(13, 4), QPointF(13, 14), QPointF(3, 14)}));
        break;
    case Shape::Printer:
        p.drawRect(2, 6, 11, 5);
        // The white sheets are drawn after the body and overlap its edges, so the paper seems to
        // pass through it.
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 7, 4);
        p.drawRect(4, 10, 7, 4);
        break;
    case Shape::Copy:
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 7, 8);
        // Filled and drawn last, so that the front sheet hides the corner of the one behind it.
        p.drawRect(6, 5, 7, 8);
        break;
    case Shape::Cut:
        p.drawEllipse(QRectF(2, 9, 4, 4));
        p.drawEllipse(QRectF(9, 9, 4, 4));
        p.drawLine(5, 9, 11, 1);
        p.drawLine(10, 9, 4, 1);
        break;
    case Shape::Paste:
        p.setBrush(c.lighter(160));
        p.drawRect(2, 3, 9, 11);
        p.setBrush(Qt::white);
        p.drawRect(7, 7, 6, 7);
        break;
    case Shape::Block:
        p.setBrush(c.lighter(170));
        p.drawRect(2, 4, 11, 7);
        break;
    case Shape::Find:
    case Shape::FindNext:
    case Shape::Replace:
    case Shape::Glass:
        // Four shapes share the lens and the handle. Find and Glass add nothing more and differ
        // only by the colour of their recipes.
        p.drawEllipse(QRectF(2, 2, 7, 7));
        p.setPen(QPen(c, 2.5));
        p.drawLine(8, 8, 13, 13);
        if (s == Shape::FindNext) {
            p.setPen(QPen(Qt::blue, 1.5));
            p.drawLine(11, 2, 14, 5);
            p.drawLine(14, 5, 11, 8);
        } else if (s == Shape::Replace) {
            p.setPen(QPen(Qt::red, 1.5));
            p.drawLine(10, 3, 14, 3);
        }
        break;
    case Shape::Bookmark:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(4, 1), QPointF(11, 1), QPointF(11, 14), QPointF(7.5, 10), QPointF(4, 14)}));
        break;
    case Shape::Tools:
        p.drawEllipse(QRectF(3, 3, 9, 9));
        p.setBrush(c);
        p.drawEllipse(QRectF(6, 6, 3, 3));
        break;
    case Shape::Undo:
        // Starts at the top, at 90 degrees; the negative span runs clockwise for 200 degrees, past
        // the bottom. The lines go on from the arc's start at (8, 4) to the left and form the
        // arrow.
        p.drawArc(QRectF(3, 4, 10, 9), 90 * 16, -200 * 16);
        p.drawLine(QPointF(8, 4), QPointF(4, 4));
        p.drawLine(QPointF(4, 4), QPointF(6, 1));
        break;
    case Shape::Plus:
        p.setPen(QPen(c, 2.5));
        p.drawLine(7, 2, 7, 12);
        p.drawLine(2, 7, 12, 7);
        break;
    case Shape::Minus:
        p.setPen(QPen(c, 2.5));
        p.drawLine(2, 7, 12, 7);
        break;
    case Shape::Cross:
        p.setPen(QPen(c, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case Shape::Pencil:
        p.setPen(QPen(c, 2.5));
        p.drawLine(3, 12, 12, 3);
        break;
    case Shape::Question:
        // Runs clockwise from the left end over the top for 250 degrees and stops near the bottom,
        // where the stem begins at (7.5, 7).
        p.drawArc(QRectF(4, 1, 7, 6), 180 * 16, -250 * 16);
        p.drawLine(QPointF(7.5, 7), QPointF(7.5, 10));
        p.drawPoint(QPointF(7.5, 13));
        break;
    case Shape::Broom:
        p.drawLine(11, 1, 6, 9);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(9, 10), QPointF(6, 14), QPointF(1, 13)}));
        break;
    case Shape::Play:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(12, 7.5), QPointF(4, 13)}));
        break;
    case Shape::Stop:
        p.setBrush(c);
        p.drawRect(3, 3, 9, 9);
        break;
    case Shape::Step:
        p.drawLine(3, 4, 10, 4);
        p.drawLine(10, 4, 10, 12);
        p.drawLine(7, 9, 10, 12);
        p.drawLine(13, 9, 10, 12);
        break;
    case Shape::Dot:
        p.setBrush(c);
        p.drawEllipse(QRectF(3, 3, 9, 9));
        break;
    case Shape::Arrow:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(8, 5), QPointF(8, 2), QPointF(13, 7.5), QPointF(8, 13), QPointF(8, 10), QPointF(2, 10)}));
        break;
    case Shape::Lines:
        // Draws four lines, at y = 3, 6, 9 and 12.
        for (int y = 3; y <= 12; y += 3)
            p.drawLine(2, y, 13, y);
        break;
    case Shape::Split:
        p.drawRect(2, 2, 11, 11);
        p.drawLine(8, 2, 8, 13);
        break;
    }
}

} // namespace

// Paints a new pixmap at each call. Two calls with one id give equal pixels but separate pixmaps;
// SharedIcon is what brings them back to one icon.
QPixmap ToolbarBitmap(uint16_t id)
{
    QPixmap pixmap(16, 15);
    // A new QPixmap has undefined contents, so it has to be cleared before anything is painted on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& recipes = Recipes();
    auto found = recipes.find(id);
    if (found != recipes.end()) {
        DrawShape(p, found->second.shape, found->second.color);
    } else {
        p.setPen(Qt::darkGray);
        p.drawRect(2, 2, 11, 10);
    }
    return pixmap;
}

// Only 22206 selects the first leg position; another id gets the second one.
QPixmap StatusFigureBitmap(uint16_t id)
{
    // A small beetle walking left; the two frames swap the legs.
    QPixmap pixmap(16, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 30, 0), 1));
    const bool second = id != 22206;
    // The legs start at x = 5, 8 and 11. In the first frame the leg pair at 5 ends at x = 3 above
    // and x = 7 below; in the second frame the two ends change places.
    for (int i = 0; i < 3; ++i) {
        const int x = 5 + 3 * i;
        p.drawLine(x, 5, x + (second ? 2 : -2), 0);
        p.drawLine(x, 5, x + (second ? -2 : 2), 9);
    }
    // The body and the head are painted after the legs and cover their inner ends.
    p.setBrush(QColor(110, 60, 10));
    p.drawEllipse(QRectF(4, 2, 10, 6));
    p.setBrush(QColor(40, 20, 0));
    p.drawEllipse(QRectF(1, 3, 4, 4));
    return pixmap;
}

QPixmap ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Without an outline a rectangle covers exactly its own width, so the pins meet the body at x
    // = 8 and x = 24 without overlapping it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(8, 6, 16, 20);
    p.setBrush(QColor(220, 180, 0));
    // Four pins on each side, at y = 8, 12, 16 and 20.
    for (int y = 8; y <= 22; y += 4) {
        p.drawRect(4, y, 4, 2);
        p.drawRect(24, y, 4, 2);
    }
    return pixmap;
}

// A new dialog button needs its id both in this list and in Recipes; with the list alone it would
// show the plain framed face. An id that already has a resource is left as it is.
void RegisterButtonBitmaps()
{
    // The lambda captures id by value because it may be called after the loop variable is gone.
    for (uint16_t id : {10500, 10502, 10505, 10507, 10508, 10511, 10516})
        if (!HasBitmapResource(id))
            RegisterBitmapResource(id, [id] { return ToolbarBitmap(id).toImage(); });
}

namespace {

// The picture is kept beside its icon for the exact comparison that follows a hash match.
struct IconEntry {
    QImage picture;
    QIcon icon;
};

struct IconTable {
    // By a hash of the pixels; the pictures themselves tell equal hashes apart.
    std::unordered_multimap<size_t, IconEntry> pictures;
    // Keyed by the enum value alone: an icon stays the one that the style in use at the first
    // request supplied.
    std::map<QStyle::StandardPixmap, QIcon> standard;
};
// Null until an icon is first looked up, and null again once the post routine has run.
IconTable* g_icons = nullptr;

// The icons go with the application, while the pixmap services they need are still there.
void DropSharedIcons()
{
    delete g_icons;
    // Cleared so that a second run would delete nothing and Icons would not hand out a freed
    // table.
    g_icons = nullptr;
}

IconTable& Icons()
{
    if (!g_icons) {
        g_icons = new IconTable;
        // Qt runs post routines while the application object is being destroyed. Registering where
        // the table is made ties one clean-up to one table.
        qAddPostRoutine(&DropSharedIcons);
    }
    return *g_icons;
}

} // namespace

// The hash only narrows the search; the full comparison decides. Each distinct picture adds an
// entry that stays until the application ends, so pictures that change all the time would make the
// table grow.
QIcon SharedIcon(const QImage& picture)
{
    // A null picture gets an empty icon and takes no entry.
    if (picture.isNull())
        return QIcon();
    auto& pictures = Icons().pictures;
    // Size and format go into the key with the raw bytes, so a picture held in two formats gets
    // two icons, while a picture of the same bytes but another width is told apart early.
    const size_t key = qHashMulti(0, picture.width(), picture.height(), static_cast<int>(picture.format()),
                                  QByteArrayView(picture.constBits(), picture.sizeInBytes()));
    auto [first, last] = pictures.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second.picture == picture)
            return it->second.icon;
    // QIcon is implicitly shared, so the copy in the table and the one returned have the same
    // identity in Qt's pixmap cache.
    QIcon icon(QPixmap::fromImage(picture));
    pictures.emplace(key, IconEntry{picture, icon});
    return icon;
}

// Goes by the pixels and not by the pixmap's identity, so that faces drawn separately for two
// windows still find the same icon.
QIcon SharedIcon(const QPixmap& picture)
{
    return SharedIcon(picture.toImage());
}

// The style is asked only when the value is not in the table yet; later calls return a copy of the
// stored icon.
QIcon SharedIcon(QStyle::StandardPixmap standard)
{
    auto& icons = Icons().standard;
    auto found = icons.find(standard);
    if (found == icons.end())
        found = icons.emplace(standard, QApplication::style()->standardIcon(standard)).first;
    return found->second;
}
