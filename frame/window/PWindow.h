// PWindow: the base of every content window (pane): cell grid, scrolling, caret, hover, commands.
#pragma once

#include "common/SContainer.h"
#include "frame/window/ActiveWindows.h"
#include "frame/window/CellGrid.h"
#include "frame/window/WindowKinds.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseWindow32;
class Dictionary;
class PFrameWindow;
class HoverPopup;
struct ColorSet;
class INIStream;
class QMenu;
class QPainter;

// Commands that every pane answers.
enum : uint32_t {
    CM_CONTEXTHELP = 20611,   // Alt+F1
    CM_FONT = 20768,          // "Font..."
    CM_HELPONWINDOW = 20787,  // "Help on window", F1
    CM_TITLE = 20788,         // "Title"
    CM_PANELOCALMENU = 20789, // the local menu from the keyboard
    CM_REDRAWTEST = 20810,    // "Redraw test"
    CM_TOOLBAR = 20873,       // "Toolbar"
};

// Colour ids that every kind's colour set provides.
enum : uint16_t {
    ColorBackground = 20771,
    ColorText = 20772,
    ColorActiveBackground = 20779,
    ColorActiveText = 20780,
};

// Flags of PutTextEx.
enum : uint32_t { PutNoLeftMargin = 1, PutNoTopMargin = 2, PutToRightEdge = 4 };

// Local toolbar positions.
enum : uint8_t { ToolbarTop = 1, ToolbarBottom = 2, ToolbarLeft = 3, ToolbarRight = 4, ToolbarNone = 5 };

// The toolbar services above the frame build the local toolbar of a pane; without them the bar is an
// empty tool bar in the position's direction.
using LocalToolbarFactory = std::function<QWidget*(class PWindow& pane, Qt::Orientation direction)>;
void SetLocalToolbarFactory(LocalToolbarFactory factory);

// The resources give a kind's accelerator table (key, modifiers, command); without them a
// pane has none.
struct PaneAccelerator {
    uint32_t key; // the system's virtual-key code
    Qt::KeyboardModifiers modifiers;
    uint32_t command;
};
using PaneAcceleratorLoader = std::function<std::vector<PaneAccelerator>(uint32_t kind)>;
void SetPaneAcceleratorLoader(PaneAcceleratorLoader loader);

// A colour value 0x00BBGGRR as Qt takes it.
QColor ColorOf(uint32_t colorRef);

// BaseObject comes first: the program's containers hand out their items by the base's address.
class PWindow : public BaseObject, public QAbstractScrollArea, public MdiPane {
public:
    explicit PWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);
    ~PWindow() override;

    uint32_t WindowKind() const override { return Id; }

    // ---- Virtual interface, in the system's order -------------------------------------------
    virtual void SetupWindow();
    virtual void CleanupWindow();
    // Only once the main window is fully created (or when there is none, as in tests).
    virtual void Invalidate(bool erase);
    virtual void FocusChanged(QWidget* focused);
    virtual std::string GetTitle() const;
    // The command path. fromAccelerator: a disabled command's accelerator does nothing.
    virtual bool EvCommand(uint32_t id, bool fromAccelerator);
    virtual bool SaveState(INIStream& /*ini*/) { return true; }
    virtual bool LoadState(INIStream& /*ini*/) { return true; }
    virtual bool CanSave() { return true; }
    virtual bool GetHoverText(uint32_t column, uint32_t row, std::string& out);
    virtual void ColorsChanged();
    virtual void CreateToolbar(uint8_t position);
    virtual void SizeChanged(QPainter& /*dc*/) {}
    virtual bool IsEditorWindow() const { return false; }
    virtual void Paint(QPainter& dc, bool erase, const QRect& area);
    virtual void DrawContents(QPainter& /*dc*/, uint32_t /*firstRow*/, uint32_t /*lastRow*/) {}
    virtual void Update(bool erase);
    virtual bool DeviceChanged();
    virtual void SymbolInfoLoaded() {}
    virtual void DebugInfoCleared() {}
    virtual bool ShowAddress(uint32_t /*address*/) { return false; }
    virtual uint32_t Hook24() { return 0; }
    virtual void Inspect();
    virtual void AddWatch();
    virtual void Calculator();
    virtual void SetCaretPos(int32_t column, int32_t row);
    // Reads the drawn caret's cell back into CaretX and CaretY.
    virtual void GetCaretPos(int32_t& column, int32_t& row);
    virtual void ShowCaret(uint32_t width, uint32_t height);
    virtual void SelectFont(QPainter& dc);
    virtual void SetFont();
    virtual void AddExpression(const char* /*text*/) {}
    // Accelerators of the pane; true when the key was one and its command was sent.
    virtual bool PreProcessMsg(uint32_t virtualKey, Qt::KeyboardModifiers modifiers);
    bool HasAccelerator(uint32_t virtualKey, Qt::KeyboardModifiers modifiers) const;
    virtual void EvKillFocus();
    virtual void EvSetFocus();
    virtual bool IdleAction(long count);
    virtual void VScroll(uint32_t code, uint32_t position);
    virtual void HScroll(uint32_t code, uint32_t position);
    virtual void EvTimer(uint32_t id);
    virtual void EvMouseMove(uint32_t modifierKeys, const QPoint& point);
    virtual bool VScrollHook(uint32_t /*code*/, uint32_t /*position*/) { return false; }
    // The line count and the width (in characters) the pane's text would have in a view of that
    // many columns: what SetSizeInChars sizes the scroll bars by. Panes whose text flows to their
    // width answer for the new width; others have the text they have.
    virtual void TextExtentAt(uint32_t /*columns*/, uint32_t& lines, uint32_t& width) const
    {
        lines = grid.NumItems;
        width = grid.NumHItems;
    }
    virtual bool HScrollHook(uint32_t /*code*/, uint32_t /*position*/) { return false; }
    virtual bool RButtonDown(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    // False opens the local menu.
    virtual bool RButtonUp(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    virtual bool LButtonDown(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    virtual bool LButtonUp(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    virtual bool RButtonDblClk(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    virtual bool LButtonDblClk(uint32_t /*keys*/, const QPoint& /*point*/) { return false; }
    virtual bool GetWordAt(uint32_t /*column*/, uint32_t /*row*/, std::string& /*word*/, uint32_t /*size*/,
                           uint32_t /*flags*/)
    {
        return false;
    }
    virtual bool LineHome(uint32_t /*caretRow*/) { return false; }
    virtual bool LineEnd(uint32_t /*caretRow*/) { return false; }
    // False: the default cursor keys.
    virtual bool KeyDown(uint32_t /*key*/, uint32_t /*flags*/) { return false; }
    virtual bool KeyUp(uint32_t /*key*/, uint32_t /*flags*/) { return false; }
    // A typed character (code page 1251) after its key went down; false: not taken.
    virtual bool EvChar(uint8_t /*character*/, uint32_t /*repeat*/) { return false; }
    // A typed character that code page 1251 lacks, which no pane can take: a beep, unless the
    // pane tells more.
    virtual void CharacterNotHeld();
    // The characters (code page 1251) that the desktop's layout gave the key being handled.
    const std::string& KeyCharacters() const { return keyCharacters_; }
    virtual void UpdateLocalMenu(QMenu& /*popup*/) {}
    virtual void ContextHelp() {}
    virtual void ToggleToolbar();
    // The response table; true when the command was handled.
    virtual bool Find(uint32_t id);
    // The enabler entries of the response table: true when the table has one for the id.
    virtual bool FindEnabler(uint32_t /*id*/, bool& /*enabled*/) { return false; }
    // Asked before the pane or its frame closes; false keeps both open.
    virtual bool CanClose() { return true; }

    // ---- Lifecycle --------------------------------------------------------------------------
    bool IsSetUp() const { return setUp_; }
    bool IsCleanedUp() const { return cleanedUp_; }
    void SetTitleFrame(BaseWindow32* frame, PFrameWindow* paneFrame);
    BaseWindow32* Frame32() const { return frame_; }
    PFrameWindow* PaneFrame() const { return paneFrame_; }
    const WindowKindDescr* Descr() const { return descr_; }
    std::string GetFrameTitle() const { return GetTitle(); }
    void SetFrameTitle(const char* text);
    // Takes the font description as the pane's font (SetFont then applies it).
    void ApplyFont(const FontSpec& desc);
    bool HasFocus() const;
    void CmTitle();

    // ---- Cell output (into the painter the contents are drawn with) --------------------------
    uint16_t PutTextEx(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint16_t length, uint32_t flags);
    void PutText(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint16_t flags);
    void PutLine(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint32_t visibleRow);
    void EraseBelow(QPainter& dc, uint32_t row);
    void DrawLine(QPainter& dc, uint32_t column, uint32_t row, uint32_t length, uint32_t colour, Qt::PenStyle style);
    void DrawMarker(QPainter& dc, uint32_t column, uint32_t row, uint32_t colour, bool full);
    void DrawBitmap(QPainter& dc, uint32_t offsetColumn, uint32_t row, uint16_t bitmapId, uint16_t maskId);
    // One source line from character skip on, each run in the colour (and style) of its syntax
    // class; without a dictionary the line is plain text. state goes to the lexer as its word
    // flag; extraWordChars and asmMode are the dictionary's.
    void PaintSourceLine(QPainter& dc, uint32_t column, uint32_t row, const char* text, uint32_t skip,
                         uint16_t state = 0, Dictionary* dict = nullptr, const char* extraWordChars = "",
                         uint8_t asmMode = 0);
    uint32_t GetColor(uint16_t id) const;
    QFont MakeFontVariant(const QFont& font, bool bold, bool italic) const;
    // The DC's colours: the text colour and the opaque background of cell output.
    static void SetDCColors(QPainter& dc, uint32_t text, uint32_t background);

    // ---- View control -----------------------------------------------------------------------
    void UpdateScrollBars(uint32_t lines, uint32_t width, bool keepInRange);
    void UpdateFontMetrics();
    void SetSizeInChars(uint32_t columns, uint32_t rows);
    void Redraw();
    bool IsCurrentLineVisible() const { return grid.IsCurrentLineVisible(); }
    void SelectLineAtMouse();
    void PointToCell(const QPoint& point) { grid.PointToCell(point.x(), point.y()); }
    void SetToolbarPosition(uint8_t position);
    void CreateToolbarIfWanted();
    bool DefaultKeyDown(uint32_t key);
    // The default key handling of a key-down (KeyDown first, then the line keys).
    void EvKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
    void EvKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
    void EvSize();
    void OpenLocalMenu(const QPoint& clientPoint);
    // Repeats Redraw for the given time and reports the count (command 20810 runs 5 seconds).
    void RedrawTest(int milliseconds);

    // ---- Painting ---------------------------------------------------------------------------
    // Steps of Paint up to the copy: draws the area into the off-screen picture. False when
    // painting is disabled or the area is empty.
    bool PaintOffscreen(const QRect& area);
    const QPixmap& OffscreenPicture() const { return picture_; }

    // ---- Hover ------------------------------------------------------------------------------
    void StopHover();
    HoverPopup* CurrentHoverPopup() const { return hoverPopup_.get(); }
    bool HoverTimerRunning() const { return hoverTimer_.isActive(); }

    // The accelerators of the pane: the table of its kind, when there is one.
    using Accelerator = PaneAccelerator;
    std::vector<Accelerator> accelerators;

    // ---- Fields -----------------------------------------------------------------------------
    CellGrid grid;
    uint32_t widthInChars = 0, heightInChars = 0;
    uint8_t Title = 1;
    uint8_t Toolbar = ToolbarNone;
    uint32_t Id = 0;
    uint32_t localMenuId = 0;
    uint32_t contextHelpText = 0;
    QPoint hoverPoint;
    uint32_t W = 0, H = 0;
    ColorSet* colorSet = nullptr;
    FontSpec fontDesc;
    QFont font;
    QWidget* localToolbar = nullptr;

    // The cell of the drawn caret while it is shown, for tests and painting.
    bool CaretVisible() const { return caretShown_; }
    // A pane may give its caret a shape of its own within the caret's cell.
    virtual QRect CaretRect() const;
    // The pane that owns the caret now, or null.
    static PWindow* CaretOwner();

protected:
    // Qt's events, overridden here once; subclasses see the names above.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    QSize sizeHint() const override;
    QWidget* PaneWidget() const override { return const_cast<PWindow*>(this); }

private:
    class GridOps;
    void TraceCommand(uint32_t id);
    void ApplyScrollBars();
    void OnScrollAction(bool vertical, int action);
    void OnThumbReleased(bool vertical);
    void DestroyCaret();
    bool FrameDisplayed() const;
    bool MainWindowReady() const;
    void LoadFontFromDesc();
    QPoint CursorInClient() const;

    const WindowKindDescr* descr_ = nullptr;
    BaseWindow32* frame_ = nullptr;
    PFrameWindow* paneFrame_ = nullptr;
    bool setUp_ = false;
    bool cleanedUp_ = false;
    bool settingBars_ = false;
    bool caretShown_ = false;
    uint32_t caretWidth_ = 0, caretHeight_ = 0;
    QPixmap picture_;
    // Wheel movement not yet worth a line: touchpads and fine wheels send a notch in parts.
    int wheelRemainder_ = 0;
    QTimer hoverTimer_;
    std::unique_ptr<HoverPopup> hoverPopup_;
    QSize wantedSize_;
    std::string keyCharacters_;
};

// Paint bookkeeping that the symbol reader looks at: the counter grows at the start and at
// the end of every paint; the flag is set while one runs.
uint32_t PaintCounter();
bool PaintInProgress();
