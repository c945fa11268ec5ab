// ErrorBox: laid out from the screen and the text, run through the presenter.
#include "frame/messages/ErrorBox.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Debugger.h"
#include "platform/QtPresenter.h"
#include "platform/StartupValues.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

// Builds a message box from a text, a title and a kind, then runs it as a dialog or hands it to
// the presenter as a request. RunErrorBox constructs the box, sets its help context and calls
// Execute, which picks the path by the presenter's type. The constructor ends in Arrange, which
// measures the text, keeps the geometry in layout_ and places the controls; paintEvent later reads
// layout_ for the icon. Showing the box may move the cursor to Close, and cursorMoved_ lets both
// closing paths put it back just once.
QRect ToRect(const BoxRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// Kind 102 gives the exclamation icon and any other value the information icon. paintEvent makes
// the same choice for the drawn box, so the two must change together.
uint32_t IconStyle(uint32_t kind)
{
    return kind == 102 ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
}

QFrame* FrameControl(QWidget* parent, uint32_t id, QFrame::Shape shape)
{
    auto* frame = new QFrame(parent);
    SetControlId(frame, id);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The controls only: the box places them itself once it has measured its text.
void BuildErrorBox(QWidget* target)
{
    layout::SetCaption(target, "");
    FrameControl(target, ErrorBox::IdArea, QFrame::NoFrame);
    FrameControl(target, ErrorBox::IdTextFrame, QFrame::StyledPanel);
    QLabel* text = layout::Static(target, ErrorBox::IdText, "");
    text->setWordWrap(true);
    // Plain text keeps a message holding "<" or "&" literal; by default QLabel guesses from the
    // content whether it is rich text.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The default button answers Enter. Its "OK" is only a start value: Arrange replaces it with
    // the language's text for "Close".
    layout::Button(target, ErrorBox::IdClose, "OK")->setDefault(true);
    layout::Button(target, ErrorBox::IdHelp, "Help");
}

// The template must exist before the dialog base looks it up.
uint32_t ErrorBoxTemplateId()
{
    return EnsureDialogLayout(kErrorBoxTemplate, BuildErrorBox);
}

} // namespace

void RegisterErrorBoxLayout()
{
    RegisterDialogLayout(kErrorBoxTemplate, BuildErrorBox);
}

bool OwnBoxesShown()
{
    return dynamic_cast<QtPresenter*>(&GetPresenter()) != nullptr;
}

ErrorBox::ErrorBox(const char* text, const char* title, uint16_t kind)
    : SDialog(ErrorBoxTemplateId()), text_(text ? text : ""), title_(title ? title : ""), kind_(kind)
{
    // Passing the current flags keeps the box a window of its own; setParent with one argument
    // would reset the window type.
    if (parentWidget())
        setParent(nullptr, windowFlags());

    // Qt owns the title bar: the system-menu items live in the context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* terminate = new QAction(ToQ(std::string("&Terminate ") + CurrentProgramName()), this);
    // The menu items go through EvSysCommand, so a command has the same effect whether it comes
    // from this menu or from the system menu.
    connect(terminate, &QAction::triggered, this, [this] { EvSysCommand(CM_ERRORBOX_TERMINATE); });
    addAction(terminate);
    if (Startup().debugInfo) {
        auto* debugBreak = new QAction("DebugBreak()", this);
        connect(debugBreak, &QAction::triggered, this, [this] { EvSysCommand(CM_ERRORBOX_DEBUGBREAK); });
        addAction(debugBreak);
    }
    // Measured now, so the box has its size before it is shown.
    Arrange();
}

// Null when the item is absent or of another class, so callers test the result.
QPushButton* ErrorBox::CloseButton() const
{
    return qobject_cast<QPushButton*>(Item(IdClose));
}

QPushButton* ErrorBox::HelpButton() const
{
    return qobject_cast<QPushButton*>(Item(IdHelp));
}

QLabel* ErrorBox::TextControl() const
{
    return qobject_cast<QLabel*>(Item(IdText));
}

void ErrorBox::Arrange()
{
    QPushButton* close = CloseButton();
    QLabel* label = TextControl();
    // The caption is set before sizeHint is read, since the hint depends on the text's width in
    // the current language.
    if (close)
        close->setText(ToQ(PickLangText("Close")));
    QFontMetrics fm(label ? label->font() : font());
    QSize button = close ? close->sizeHint() : QSize(75, 23);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();

    ErrorBoxMetrics m;
    m.lineHeight = fm.height();
    // Close is at least 75 wide: a hint of 60 gives 75, a hint of 110 stays 110.
    m.buttonWidth = std::max(button.width(), 75);
    m.buttonHeight = button.height();
    m.screenWidth = screen.width();
    m.screenHeight = screen.height();
    // Wraps as the label does, so the measured height fits what is drawn. Only the width limits
    // the layout; a text taller than 100 still returns its full height.
    QRect measured = fm.boundingRect(QRect(0, 0, ErrorBoxWrapWidth(m.screenWidth), 100),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ToQ(text_));
    m.textWidth = measured.width();
    m.textHeight = measured.height();
    layout_ = LayoutErrorBox(m);

    // The size is fixed because the places below are computed once and would not follow a resize.
    setFixedSize(layout_.clientWidth, layout_.clientHeight);
    auto place = [this](uint32_t id, const BoxRect& r) {
        if (QWidget* w = Item(id))
            w->setGeometry(ToRect(r));
    };
    place(IdArea, layout_.area);
    place(IdTextFrame, layout_.frame);
    place(IdText, layout_.text);
    place(IdClose, layout_.close);
    place(IdHelp, layout_.help);
    if (label)
        label->setText(ToQ(text_));
    setWindowTitle(ToQ(Caption()));
}

void ErrorBox::showEvent(QShowEvent* event)
{
    SDialog::showEvent(event);
    // Not in SetupWindow: the button has its place on the screen only once the box is shown,
    // and the window system may still move the box once: the cursor follows then.
    if (MoveCursorToOK && CloseButton() && !cursorMoved_) {
        savedCursor_ = QCursor::pos();
        // Set before toClose runs, since the lambda does nothing while the flag is false.
        cursorMoved_ = true;
        auto toClose = [this] {
            QPushButton* close = CloseButton();
            // The delayed call may come after the box has closed or the cursor has gone back;
            // these tests then leave the cursor alone.
            if (cursorMoved_ && close && isVisible())
                QCursor::setPos(close->mapToGlobal(close->rect().center()));
        };
        toClose();
        // Runs again once the event loop gets control. With this as context, the call is dropped
        // if the box is destroyed first.
        QTimer::singleShot(0, this, toClose);
    }
}

// Clearing the flag makes a second call do nothing, so CanClose followed by CleanupWindow does not
// pull back a cursor the user has moved since.
void ErrorBox::RestoreCursor()
{
    if (cursorMoved_) {
        QCursor::setPos(savedCursor_);
        cursorMoved_ = false;
    }
}

// The cursor returns before the base class is asked, so it goes back even if closing is then
// refused.
bool ErrorBox::CanClose()
{
    RestoreCursor();
    return SDialog::CanClose();
}

void ErrorBox::CleanupWindow()
{
    // Escape and the close box end the box without asking CanClose: the cursor goes back too.
    RestoreCursor();
    SDialog::CleanupWindow();
}

std::string ErrorBox::Caption() const
{
    return std::string("[") + CurrentProgramName() + "]  " + PickLangText(title_.c_str());
}

int ErrorBox::Execute()
{
    if (OwnBoxesShown())
        return SDialog::Execute();
    // The request carries what the dialog would have shown. It asks for a single OK button, so
    // help travels only as helpId.
    MessageBoxRequest request;
    request.caption = Caption();
    request.text = text_;
    request.style = MB_OK | IconStyle(kind_);
    request.helpId = helpContext;
    return GetPresenter().MessageBox(request);
}

bool ErrorBox::EvSysCommand(uint32_t command)
{
    switch (command) {
    case CM_ERRORBOX_DEBUGBREAK:
        DebugBreak();
        return false;
    case CM_ERRORBOX_TERMINATE:
        // A message may come before there is a main window; the command then does nothing.
        if (ApWindow* w = MainWindow())
            w->Terminate();
        return false;
    default:
        return SDialog::EvSysCommand(command);
    }
}

void ErrorBox::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that its background does not cover the icon.
    SDialog::paintEvent(event);
    QPainter painter(this);
    QStyle::StandardPixmap icon = kind_ == 102 ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    painter.drawPixmap(16, layout_.iconY, style()->standardIcon(icon).pixmap(32, 32));
}

int RunErrorBox(const std::string& text, const std::string& title, uint32_t kind, uint32_t helpId)
{
    // The kind is narrowed to 16 bits, which 102 fits. The box is local and ends with this call,
    // so only the result outlives it.
    ErrorBox box(text.c_str(), title.c_str(), static_cast<uint16_t>(kind));
    box.SetHelpContext(helpId);
    return box.Execute();
}
