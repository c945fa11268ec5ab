// UserWindow: the script's picture, its drawing operations over QPainter, its buttons and the
// events the operator's actions raise.
#include "script/windows/UserWindow.h"

#include "common/INIStream.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/options/ColorSet.h"
#include "frame/window/QtText.h"
#include "frame/main/Toolbar.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "script/windows/ResizeWatcher.h"

#include <QPainter>

namespace {

// Keeps a picture in memory that scripts draw into, and repaints the window by copying from it.
// The drawing operations use the stored pen, brush, fonts, colours and position, and then ask
// Refresh to show the changed area, so they need SetupWindow to have created the picture first.
// Resized carries the picture over to a new viewport size. Clicks, buttons, toolbar commands and
// closing go through Raise, which queues an event and delivers it to scripts at once. Since that
// can end the window's life, callers leave the members alone afterwards.
ColorEntry g_userColors[] = {
    {"Default background", 0, 1, 1, COLOR_WINDOW, 0, 0, ColorBackground, 0, 0, 0},
    {"Default foreground", 0, 1, 1, COLOR_WINDOWTEXT, 0, 0, ColorText, 0, 0, 0},
    {},
};
ColorSet g_userColorSet{"User window", UserWindowKind, g_userColors};

// The ids must cover the range from CM_USER_BUTTON_FIRST to CM_USER_BUTTON_LAST without gaps,
// because Find subtracts the first id to get the button number. The all-zero row closes the table.
const GadgetDescr kUserGadgets[] = {
    {21372, 0, 21372, "User button 0", GadgetCommand}, {21373, 0, 21373, "User button 1", GadgetCommand},
    {21374, 0, 21374, "User button 2", GadgetCommand}, {21375, 0, 21375, "User button 3", GadgetCommand},
    {21376, 0, 21376, "User button 4", GadgetCommand}, {21377, 0, 21377, "User button 5", GadgetCommand},
    {21378, 0, 21378, "User button 6", GadgetCommand}, {21379, 0, 21379, "User button 7", GadgetCommand},
    {21380, 0, 21380, "User button 8", GadgetCommand}, {21381, 0, 21381, "User button 9", GadgetCommand},
    {21382, 0, 21382, "User button A", GadgetCommand}, {21383, 0, 21383, "User button B", GadgetCommand},
    {21384, 0, 21384, "User button C", GadgetCommand}, {21385, 0, 21385, "User button D", GadgetCommand},
    {21386, 0, 21386, "User button E", GadgetCommand}, {21387, 0, 21387, "User button F", GadgetCommand},
    {0, 0, 0, nullptr, 0},
};

// Button ids run from 1 to 20000 and start again, across all user windows.
uint16_t g_buttonCounter = 0;

// The buttons' one font: the sans-serif family the program's fonts pin, bold, 8 points.
const QFont& ButtonFont()
{
    // Built on first use, not at program start, because Qt wants its application object to exist
    // before a QFont is made.
    static const QFont font = [] {
        QFont f("DejaVu Sans");
        f.setPointSize(8);
        f.setWeight(QFont::Bold);
        return f;
    }();
    return font;
}

// The numbers follow the Windows GDI pen styles. Zero and unknown numbers give a solid line.
Qt::PenStyle PenStyleOf(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}


// Makes nothing while the frame has no client area or the kind is not registered; OpenUserWindow
// finds the result through the pane list.
void CreateUserWindow()
{
    const WindowKindDescr* descr = GetWindowKindDescr(UserWindowKind);
    if (!Frame().client || !descr)
        return;
    auto* frame = new BaseWindow32(descr);
    frame->SplitPane(new UserWindow(descr), nullptr, SplitNone, 50);
    frame->Display(true);
}

} // namespace

UButton::UButton(UserWindow& window, uint16_t id, const std::string& caption, int x, int y, int width, int height)
    : QPushButton(ToQ(caption), window.viewport()), id_(id), caption_(caption), x_(x), y_(y), width_(width),
      height_(height)
{
    setFont(ButtonFont());
    setGeometry(x, y, width, height);
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The click handler keeps the handle instead of the window and looks it up on every click, so
    // a handle that no longer names a user window raises nothing.
    const uint32_t handle = window.Handle();
    QObject::connect(this, &QPushButton::clicked, this, [handle, id] {
        if (auto* owner = dynamic_cast<UserWindow*>(FindWindowByHandle(handle)))
            owner->Raise(EventButton, id);
    });
}

// Compares with the values given at creation, not with the widget's present geometry. AddButton
// uses it to recognise a repeated request.
bool UButton::IsEqual(const std::string& caption, int x, int y, int width, int height) const
{
    return caption == caption_ && x == x_ && y == y_ && width == width_ && height == height_;
}

UserWindow::UserWindow(const WindowKindDescr* descr, QWidget* parent) : BaseUserWindow(descr, parent)
{
    viewport()->installEventFilter(new ResizeWatcher(this, [this] { Resized(); }));
    // Queued from the start, so that a script's first look at the events can find a request to
    // paint.
    AddEvent(EventRepaint);
}

void UserWindow::SetupWindow()
{
    if (IsSetUp())
        return;
    BaseUserWindow::SetupWindow();
    // The script's font starts as the window's own and follows it in SetFont until the script
    // selects one.
    userFont_ = font;
    background_ = GetColor(ColorBackground);
    foreground_ = GetColor(ColorText);
    textColour_ = foreground_;
    pen_ = QPen(ColorOf(foreground_), 1, Qt::SolidLine);
    brush_ = QBrush(ColorOf(foreground_));
    // At least 1 by 1 pixel, because an image without area is null in Qt: it cannot be painted on,
    // and Resized would take it for a window not yet set up.
    picture_ = QImage(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    Clear();
}

void UserWindow::Resized()
{
    // Leaving the picture alone while the frame is minimised keeps it from being cut down to the
    // tiny viewport.
    if (picture_.isNull() || FrameMinimised() || !IsSetUp())
        return;
    // The old picture stays at the top left. Growing from 200 to 300 pixels in width adds a strip
    // of 100 in the background colour; shrinking cuts off the rest for good.
    QImage resized(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    resized.fill(ColorOf(background_));
    // The unnamed painter ends with this statement, so the image is no longer being painted on
    // when it is assigned to picture_.
    QPainter(&resized).drawImage(0, 0, picture_);
    picture_ = resized;
    // Also tells the scripts to repaint, and comes last because the delivery may destroy the
    // window.
    Invalidate(false);
}

// Where the event equals the newest one still queued, the queue keeps a single copy, so two
// identical clicks in a row can reach a script as one.
void UserWindow::Raise(uint8_t type, uint16_t int1, uint16_t int2, uint16_t int3, uint16_t int4)
{
    AddEvent(type, int1, int2, int3, int4);
    DeliverEvents(Handle());
}

// Drawing operations go through Refresh instead, which raises no event. Otherwise a script that
// draws in answer to a repaint event would cause the next one by its own drawing.
void UserWindow::Invalidate(bool erase)
{
    AddEvent(EventRepaint);
    BaseUserWindow::Invalidate(erase);
    DeliverEvents(Handle());
}

void UserWindow::Refresh(const QRect& area)
{
    // The extra pixel on each side allows for edges that spill over the box. In other update modes
    // the drawing stays in the picture and appears with the next repaint of that area.
    if (updateMode_ == 0 && !FrameMinimised())
        viewport()->update(area.normalized().adjusted(-1, -1, 1, 1));
}

void UserWindow::RefreshAll()
{
    Refresh(viewport()->rect());
}

QRect UserWindow::Box(uint16_t l, uint16_t t, uint16_t r, uint16_t b) const
{
    // The right and bottom edges are exclusive, while a QRect made of two points includes both.
    // Left 10 and right 20 therefore cover pixels 10 to 19, a width of 10.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void UserWindow::MoveTo(uint16_t x, uint16_t y)
{
    x_ = x;
    y_ = y;
}

void UserWindow::LineTo(uint16_t x, uint16_t y)
{
    QPainter dc(&picture_);
    dc.setPen(pen_);
    dc.drawLine(x_, y_, x, y);
    // Worked out before the position moves on, since it needs the old start point. It is
    // normalized because a line may run left or up.
    const QRect drawn = QRect(QPoint(x_, y_), QPoint(x, y)).normalized();
    x_ = x;
    y_ = y;
    dc.end();
    // Part of a thick stroke lies outside the box of its end points, so the box grows by the pen
    // width on every side.
    Refresh(drawn.adjusted(-pen_.width(), -pen_.width(), pen_.width(), pen_.width()));
}

void UserWindow::FillRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    // Uses the brush alone, so the filled box gets no outline.
    QPainter(&picture_).fillRect(Box(l, t, r, b), brush_);
    Refresh(Box(l, t, r, b));
}

void UserWindow::Rectangle(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    QPainter dc(&picture_);
    dc.setPen(pen_);
    dc.setBrush(brush_);
    // Qt draws a one pixel outline on the far side of the given width. For left 10 and right 20
    // the width passed is 9, and the outline covers pixels 10 to 19, the same as Box.
    dc.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    dc.end();
    Refresh(Box(l, t, r, b));
}

void UserWindow::FrameRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    const QRect box = Box(l, t, r, b);
    QPainter dc(&picture_);
    // Four strips one pixel thick, painted in the brush; the pen and its width play no part.
    dc.fillRect(QRect(box.left(), box.top(), box.width(), 1), brush_);
    dc.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), brush_);
    dc.fillRect(QRect(box.left(), box.top(), 1, box.height()), brush_);
    dc.fillRect(QRect(box.right(), box.top(), 1, box.height()), brush_);
    dc.end();
    Refresh(box);
}

void UserWindow::InvertRect(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    QPainter dc(&picture_);
    // Flips the pixels already there, so the same call a second time restores them.
    dc.setCompositionMode(QPainter::RasterOp_NotDestination);
    dc.fillRect(Box(l, t, r, b), Qt::white);
    dc.end();
    Refresh(Box(l, t, r, b));
}

void UserWindow::Ellipse(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    QPainter dc(&picture_);
    dc.setPen(pen_);
    dc.setBrush(brush_);
    dc.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    dc.end();
    Refresh(Box(l, t, r, b));
}

void UserWindow::Circuit(uint16_t l, uint16_t t, uint16_t r, uint16_t b)
{
    QPainter dc(&picture_);
    dc.setPen(pen_);
    // Draws the outline alone, so the picture inside the ellipse stays visible, unlike in Ellipse.
    dc.setBrush(Qt::NoBrush);
    dc.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    dc.end();
    RefreshAll();
}

void UserWindow::SetPixel(uint16_t x, uint16_t y, uint32_t colour)
{
    // A point outside the picture is skipped, as QImage has no pixel to set there.
    if (picture_.rect().contains(x, y))
        picture_.setPixelColor(x, y, ColorOf(colour));
    Refresh(QRect(x, y, 1, 1));
}

// The line is not closed, and the position LineTo starts from stays where it was.
void UserWindow::Polyline(const std::vector<QPoint>& points)
{
    QPainter dc(&picture_);
    dc.setPen(pen_);
    dc.drawPolyline(points.data(), static_cast<int>(points.size()));
    dc.end();
    RefreshAll();
}

// Places text by character cells in the window's own font: column 3, row 2 with cells of 8 by 16
// starts at pixel 24, 32.
void UserWindow::DisplayText(const std::string& text, uint16_t column, uint16_t row)
{
    QPainter dc(&picture_);
    dc.setFont(font);
    dc.setPen(ColorOf(textColour_));
    const QString q = ToQ(text);
    const QFontMetrics fm(font);
    const QRect box(static_cast<int>(column * grid.charWidth), static_cast<int>(row * grid.charHeight),
                    fm.horizontalAdvance(q), fm.height());
    if (opaqueText_)
        dc.fillRect(box, ColorOf(background_));
    // drawText takes the baseline, not the top, so the ascent is added: top 32 and ascent 12 put
    // the baseline at 44.
    dc.drawText(box.left(), box.top() + fm.ascent(), q);
    dc.end();
    Refresh(box);
}

// Takes pixels instead of cells and uses the script's font, which need not fit the grid.
void UserWindow::DisplayTextF(const std::string& text, uint16_t x, uint16_t y)
{
    QPainter dc(&picture_);
    dc.setFont(userFont_);
    dc.setPen(ColorOf(textColour_));
    const QString q = ToQ(text);
    const QFontMetrics fm(userFont_);
    const QRect box(x, y, fm.horizontalAdvance(q), fm.height());
    if (opaqueText_)
        dc.fillRect(box, ColorOf(background_));
    dc.drawText(box.left(), box.top() + fm.ascent(), q);
    dc.end();
    Refresh(box);
}

// Wipes the picture alone; pen, brush, position and buttons stay.
void UserWindow::Clear()
{
    picture_.fill(ColorOf(background_));
    RefreshAll();
}

void UserWindow::SelectPen(uint32_t colour, int width, int style)
{
    // Widths of zero or below become 1, so a visible style leaves a mark.
    pen_ = QPen(ColorOf(colour), std::max(width, 1), PenStyleOf(style));
}

void UserWindow::SelectBrush(uint32_t colour)
{
    brush_ = QBrush(ColorOf(colour));
}

void UserWindow::SelectFont(const std::string& face, int height)
{
    QFont f(ToQ(face));
    // A negative height is the character height, a positive one the cell height; both in pixels.
    f.setPixelSize(std::max(std::abs(height), 1));
    f.setWeight(QFont::Normal);
    userFont_ = f;
    // From here on SetFont no longer replaces the script's font with the window's.
    userFontChosen_ = true;
}

void UserWindow::SetTextColor(uint32_t colour)
{
    textColour_ = colour;
}

// Wipes what was drawn before. The colour also fills the box behind opaque text and the area a
// larger window gains.
void UserWindow::SetBkColor(uint32_t colour)
{
    background_ = colour;
    Clear();
}

uint16_t UserWindow::AddButton(const std::string& caption, int x, int y, int width, int height)
{
    // Kept so that a repeated request uses up no id: with the counter at 7 it goes to 8, a match
    // is found, and it returns to 7 while the existing button's id is handed back.
    const uint16_t previous = g_buttonCounter;
    g_buttonCounter = g_buttonCounter == 20000 ? 0 : static_cast<uint16_t>(g_buttonCounter + 1);
    for (const QPointer<UButton>& b : buttons_)
        if (b && b->IsEqual(caption, x, y, width, height)) {
            g_buttonCounter = previous;
            return b->Id();
        }
    auto* button = new UButton(*this, g_buttonCounter, caption, x, y, width, height);
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    button->show();
    buttons_.push_back(button);
    return g_buttonCounter;
}

void UserWindow::RemoveButtons()
{
    // Buttons Qt has already destroyed read as null here, and deleting null does nothing.
    for (QPointer<UButton>& b : buttons_)
        delete b.data();
    buttons_.clear();
}

bool UserWindow::SaveState(INIStream& ini)
{
    // Just the title is kept; the picture and the buttons are not written.
    ini.SetString("UserTitle", GetFrameTitle().c_str());
    return true;
}

bool UserWindow::LoadState(INIStream& ini)
{
    std::string title;
    if (ini.GetString("UserTitle", nullptr, title))
        SetFrameTitle(title.c_str());
    return true;
}

void UserWindow::Paint(QPainter& dc, bool, const QRect& area)
{
    // Copies the same rectangle pixel for pixel from the picture, so a repaint needs no script to
    // run.
    dc.drawImage(area, picture_, area);
}

void UserWindow::SetFont()
{
    BaseUserWindow::SetFont();
    if (!userFontChosen_)
        userFont_ = font;
}

bool UserWindow::LButtonDown(uint32_t, const QPoint& point)
{
    // Must come before Raise, as it sets the mouse column and row that the event carries next to
    // the pixel position.
    PointToCell(point);
    Raise(EventClick, static_cast<uint16_t>(point.x()), static_cast<uint16_t>(point.y()),
          static_cast<uint16_t>(grid.mouseColumn), static_cast<uint16_t>(grid.mouseRow));
    return true;
}

bool UserWindow::Find(uint32_t id)
{
    if (id >= CM_USER_BUTTON_FIRST && id <= CM_USER_BUTTON_LAST) {
        // Turns the command into a button number: 21382 gives 10, the button labelled A.
        Raise(EventToolbar, static_cast<uint16_t>(id - CM_USER_BUTTON_FIRST));
        return true;
    }
    return BaseUserWindow::Find(id);
}

bool UserWindow::CanClose()
{
    if (!BaseUserWindow::CanClose())
        return false;
    // Reached once the base class has agreed, so a refused close raises no event. None is raised
    // either while the whole frame is closing.
    if (!Frame().closing)
        Raise(EventClosed);
    return true;
}

void RegisterUserWindowKind()
{
    WindowKindDescr kind;
    kind.kind = UserWindowKind;
    kind.title = "User Window";
    kind.width = 28;
    kind.height = 5;
    kind.create = &CreateUserWindow;
    kind.toolbar = kUserGadgets;
    kind.toolbarLocation = ToolbarTop;
    kind.titleBar = 1;
    RegisterWindowKind(kind);
    RegisterColorSet(g_userColorSet);
}

UserWindow* OpenUserWindow(const std::string& title)
{
    // A window of the name whose close is pending is closed first; it is handed back only when
    // it refuses.
    for (PWindow* pane : ListedPanes())
        if (auto* user = dynamic_cast<UserWindow*>(pane);
            user && user->GetFrameTitle() == title && !SettlePendingClose(*user)) {
            // Queued without delivery, so the caller gets the window back before a script reacts
            // to the event.
            user->AddEvent(EventRepaint);
            return user;
        }
    const WindowKindDescr* descr = GetWindowKindDescr(UserWindowKind);
    if (!descr || !descr->create)
        return nullptr;
    descr->create();
    const auto panes = ListedPanes();
    // Relies on the new pane being listed last, as the create callback returns nothing; an empty
    // list or another type of pane gives null.
    auto* user = panes.empty() ? nullptr : dynamic_cast<UserWindow*>(panes.back());
    if (user)
        user->SetFrameTitle(title.c_str());
    return user;
}
