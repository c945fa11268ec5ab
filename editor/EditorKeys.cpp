// The editor window's keys before and after the accelerators: the AltGr layer, the key map,
// and the automatic scrolling of a drag beyond the text's edge.
#include "editor/EditorKeys.h"

#include "editor/DlgKeymap.h"
#include "editor/EditorWindow.h"
#include "editor/KeyMap.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace {

// Key code and the character that the AltGr layer puts on it.
struct AltGrPair {
    uint32_t key;
    uint8_t character;
};
constexpr AltGrPair kAltGrTable[] = {
    {0x32, '~'}, {0x33, '#'}, {0x34, '{'},  {0x35, '['}, {0x36, '|'}, {0x37, '`'},
    {0x38, '\\'}, {0x39, '^'}, {0x30, '@'}, {0xDB, ']'}, {0x3D, '}'},
};

int g_frenchForTests = -1;

// Any drag of any editor window that is scrolling now.
bool g_autoScrolling = false;

// Which edge a drag's scroll goes past, in the order they are checked.
enum : uint8_t { EdgeNone, EdgeRight, EdgeLeft, EdgeBottom, EdgeTop };

// The left column stops here, so that the last column still fits a 16-bit scroll range.
constexpr uint32_t kMaxLeftColumn = 32632;

// One step of a scroll: a timer paces it, as the drag's loop let the windows repaint in between.
constexpr int kAutoScrollStepMs = 30;

uint8_t FirstCharacter(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            return static_cast<uint8_t>(c);
    return 0;
}

} // namespace

uint8_t AltGrCharacter(uint32_t key)
{
    for (const AltGrPair& pair : kAltGrTable)
        if (pair.key == key)
            return pair.character;
    return 0;
}

uint8_t AltGrCorrection(uint32_t key, bool frenchLayout, std::string_view delivered)
{
    // The desktop's own AltGr has chosen the character: the table would only second-guess it.
    if (const uint8_t c = FirstCharacter(delivered))
        return c;
    return frenchLayout ? AltGrCharacter(key) : 0;
}

bool FrenchKeyboardLayout()
{
    if (g_frenchForTests >= 0)
        return g_frenchForTests != 0;
    const QInputMethod* input = QGuiApplication::inputMethod();
    return input && input->locale().language() == QLocale::French;
}

void SetFrenchKeyboardLayoutForTests(int french)
{
    g_frenchForTests = french;
}

// ---- EditorWindow ---------------------------------------------------------------------------

bool EditorWindow::PreProcessMsg(uint32_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    const bool ctrlAlt = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    if (!ctrlAlt)
        return PWindow::PreProcessMsg(virtualKey, modifiers);
    const bool delivered = FirstCharacter(KeyCharacters()) != 0;
    // A character the desktop delivered with Ctrl and Alt is typed only when no accelerator
    // takes the key; the table's character comes before the accelerators.
    if (delivered && PWindow::PreProcessMsg(virtualKey, modifiers))
        return true;
    const uint8_t c = AltGrCorrection(virtualKey, FrenchKeyboardLayout(), KeyCharacters());
    if (c == 0)
        return delivered ? false : PWindow::PreProcessMsg(virtualKey, modifiers);
    if (!RefusedAsReadOnly())
        Run([&] { doc.CharTyped(static_cast<char>(c), 1); });
    return true;
}

bool EditorWindow::KeyMapDispatch(uint32_t key)
{
    QPointer<EditorWindow> self(this);
    const bool hit = DispatchKey(key, HeldControlKeys(), [self](uint32_t id) {
        // The binding's command goes to this window's response table, as a command of its own.
        if (self)
            self->EvCommand(id, false);
    });
    if (hit && self)
        doc.keyMapFlag = true;
    return hit;
}

void EditorWindow::PointToCellUnclamped(const QPoint& point, int64_t& column, int64_t& row) const
{
    const int64_t cw = std::max<int64_t>(grid.charWidth, 1), ch = std::max<int64_t>(grid.charHeight, 1);
    // Division truncates toward zero: less than one cell off the text still gives 0.
    column = (int64_t{point.x()} - 1 - grid.marginLeft) / cw;
    row = (int64_t{point.y()} - 1 - grid.marginTop) / ch;
}

bool EditorWindow::AutoScrolling()
{
    return g_autoScrolling;
}

void EditorWindow::EvMouseMove(uint32_t modifierKeys, const QPoint& point)
{
    constexpr uint32_t kLeftButton = 0x1;
    // A move of less than half a cell from where the button went down starts no block.
    const QPoint moved = point - downPoint_;
    if (!mouseDown_ || !(modifierKeys & kLeftButton) ||
        (std::abs(moved.x()) <= static_cast<int>(grid.charWidth) / 2 &&
         std::abs(moved.y()) <= static_cast<int>(grid.charHeight) / 2)) {
        PWindow::EvMouseMove(modifierKeys, point);
        return;
    }
    // The running scroll reads where the pointer is now.
    dragPoint_ = point;
    if (g_autoScrolling)
        return;
    int64_t column = 0, row = 0;
    PointToCellUnclamped(point, column, row);
    PointToCell(point);
    Run([&] {
        // Dragging with the left button marks a block from where the button went down.
        if (!doc.View().Block().BlockExtending) {
            doc.LeaveCondensedKeepPosition();
            doc.BeginCharBlock();
        }
        doc.PlaceCaret(grid.mouseColumn, grid.mouseRow);
    });
    const int64_t lastColumn = int64_t{grid.visibleColumns} - 1, lastRow = int64_t{grid.visibleRows} - 1;
    if (column > lastColumn)
        autoScrollEdge_ = EdgeRight;
    else if (column < 0 && doc.View().Left() > 0)
        autoScrollEdge_ = EdgeLeft;
    else if (row > lastRow)
        autoScrollEdge_ = EdgeBottom;
    else if (row < 0 && doc.View().Top() > 0)
        autoScrollEdge_ = EdgeTop;
    else
        return;
    g_autoScrolling = true;
    autoScroll_.start(kAutoScrollStepMs);
}

void EditorWindow::AutoScrollStep()
{
    int64_t column = 0, row = 0;
    PointToCellUnclamped(dragPoint_, column, row);
    const int64_t lastColumn = int64_t{grid.visibleColumns} - 1, lastRow = int64_t{grid.visibleRows} - 1;
    bool goesOn = mouseDown_;
    switch (autoScrollEdge_) {
    case EdgeRight: goesOn = goesOn && column > lastColumn; break;
    case EdgeLeft: goesOn = goesOn && column < 1; break;
    case EdgeBottom: goesOn = goesOn && row > lastRow; break;
    case EdgeTop: goesOn = goesOn && row < 1; break;
    default: goesOn = false; break;
    }
    if (!goesOn) {
        StopAutoScroll();
        return;
    }
    Run([&] {
        switch (autoScrollEdge_) {
        case EdgeRight:
            if (doc.View().Left() < kMaxLeftColumn)
                doc.View().SetLeft(doc.View().Left() + 1);
            doc.PlaceCaret(doc.View().VisibleColumns() - 1, doc.View().CaretY());
            break;
        case EdgeLeft:
            if (doc.View().Left() > 0)
                doc.View().SetLeft(doc.View().Left() - 1);
            doc.PlaceCaret(0, doc.View().CaretY());
            break;
        case EdgeBottom:
            if (doc.CaretLine() + 1 < doc.LineCount()) {
                doc.View().SetTop(doc.View().Top() + 1);
                doc.PlaceCaret(doc.View().CaretX(),
                               std::min<uint32_t>(doc.View().VisibleRows() - 1, doc.LineCount() - 1 - doc.View().Top()));
            }
            break;
        case EdgeTop:
            if (doc.View().Top() > 0)
                doc.View().SetTop(doc.View().Top() - 1);
            doc.PlaceCaret(doc.View().CaretX(), 0);
            break;
        default: break;
        }
    });
}

void EditorWindow::StopAutoScroll()
{
    autoScroll_.stop();
    if (autoScrollEdge_ != EdgeNone)
        g_autoScrolling = false;
    autoScrollEdge_ = EdgeNone;
}
