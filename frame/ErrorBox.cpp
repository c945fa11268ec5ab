// ErrorBox: laid out from the screen and the text, run through the presenter.
#include "frame/ErrorBox.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/ProgramName.h"
#include "frame/ApWindow.h"
#include "frame/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/UtilityOps.h"
#include "platform/Debugger.h"
#include "platform/QtPresenter.h"
#include "platform/StartupValues.h"
#include "platform/help/HelpService.h"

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

namespace {

// Shows one message, either in a dialog of its own or as a plain message box through the
// presenter. RunErrorBox builds the box, sets the help id and calls Execute, which chooses the way
// by asking OwnBoxesShown. The constructor creates the controls and ends in SetupWindow, which
// measures the text, gets the positions from LayoutErrorBox and keeps them, as paintEvent needs
// the icon's height later. showEvent and done are a pair: one may move the mouse pointer to the
// Close button, the other puts it back.
QRect ToRect(const BoxRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// paintEvent makes the same choice for the dialog's icon, so a change to the kinds belongs in both
// places.
uint32_t IconStyle(uint32_t kind)
{
    return kind == 102 ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
}

} // namespace

// With another presenter than the Qt one no dialog may open, and Execute sends a request instead.
bool OwnBoxesShown()
{
    return dynamic_cast<QtPresenter*>(&GetPresenter()) != nullptr;
}

ErrorBox::ErrorBox(const char* text, const char* title, uint16_t kind)
    : QDialog(nullptr), text_(text ? text : ""), title_(title ? title : ""), kind_(kind)
{
    area_ = new QFrame(this);
    SetControlId(area_, IdArea);
    area_->setFrameShape(QFrame::NoFrame);
    textFrame_ = new QFrame(this);
    SetControlId(textFrame_, IdTextFrame);
    textFrame_->setFrameShape(QFrame::StyledPanel);
    textFrame_->setFrameShadow(QFrame::Sunken);
    textLabel_ = new QLabel(this);
    SetControlId(textLabel_, IdText);
    textLabel_->setWordWrap(true);
    // Keeps Qt from reading a message that contains tags as rich text.
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    close_ = new QPushButton(this);
    SetControlId(close_, IdClose);
    close_->setDefault(true);
    help_ = new QPushButton(ToQ(PickLangText("Help")), this);
    SetControlId(help_, IdHelp);
    connect(close_, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(help_, &QPushButton::clicked, this, [this] { CmHelp(); });

    // Qt owns the title bar: the system-menu items live in the context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* terminate = new QAction(ToQ(std::string("&Terminate ") + CurrentProgramName()), this);
    connect(terminate, &QAction::triggered, this, [this] { EvSysCommand(CM_ERRORBOX_TERMINATE); });
    addAction(terminate);
    if (Startup().debugInfo) {
        auto* debugBreak = new QAction("DebugBreak()", this);
        connect(debugBreak, &QAction::triggered, this, [this] { EvSysCommand(CM_ERRORBOX_DEBUGBREAK); });
        addAction(debugBreak);
    }
    // Comes last because it measures and places the controls created above.
    SetupWindow();
}

void ErrorBox::SetupWindow()
{
    // Set before sizeHint is asked, since the button's size depends on its text.
    close_->setText(ToQ(PickLangText("Close")));
    QFontMetrics fm(textLabel_->font());
    QSize button = close_->sizeHint();
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();

    ErrorBoxMetrics m;
    m.lineHeight = fm.height();
    m.buttonWidth = std::max(button.width(), 75);
    m.buttonHeight = button.height();
    m.screenWidth = screen.width();
    m.screenHeight = screen.height();
    // The wrap and alignment flags match the label's, so the measured height fits what it will
    // show. The 100 is no limit: the returned rectangle grows with the text.
    QRect measured = fm.boundingRect(QRect(0, 0, ErrorBoxWrapWidth(m.screenWidth), 100),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ToQ(text_));
    m.textWidth = measured.width();
    m.textHeight = measured.height();
    layout_ = LayoutErrorBox(m);

    setFixedSize(layout_.clientWidth, layout_.clientHeight);
    // The layout knows only the screen's size, so the origin of the available area is added: with
    // a 30-pixel panel on top, a layout y of 200 becomes 230.
    move(screen.x() + layout_.window.x, screen.y() + layout_.window.y);
    area_->setGeometry(ToRect(layout_.area));
    textFrame_->setGeometry(ToRect(layout_.frame));
    textLabel_->setGeometry(ToRect(layout_.text));
    close_->setGeometry(ToRect(layout_.close));
    help_->setGeometry(ToRect(layout_.help));
    textLabel_->setText(ToQ(text_));
    setWindowTitle(ToQ(Caption()));
}

std::string ErrorBox::Caption() const
{
    return std::string("[") + CurrentProgramName() + "]  " + PickLangText(title_.c_str());
}

int ErrorBox::Execute()
{
    // exec returns the value given to done, which is IDOK for the Close button.
    if (OwnBoxesShown())
        return exec();
    MessageBoxRequest request;
    request.caption = Caption();
    request.text = text_;
    request.style = MB_OK | IconStyle(kind_);
    request.helpId = helpId_;
    return GetPresenter().MessageBox(request);
}

void ErrorBox::CmHelp()
{
    CallWinHelp(helpId_, HELP_CONTEXT);
}

void ErrorBox::EvSysCommand(uint32_t id)
{
    if (id == CM_ERRORBOX_DEBUGBREAK) {
        DebugBreak();
    } else if (id == CM_ERRORBOX_TERMINATE) {
        // Nothing happens while there is no main window.
        if (ApWindow* w = MainWindow())
            w->Terminate();
    }
}

void ErrorBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    QStyle::StandardPixmap icon = kind_ == 102 ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    painter.drawPixmap(16, layout_.iconY, style()->standardIcon(icon).pixmap(32, 32));
}

void ErrorBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag keeps a second show event from saving the button's position over the place where
    // the user had the pointer.
    if (MoveCursorToOK && !cursorMoved_) {
        savedCursor_ = QCursor::pos();
        QCursor::setPos(close_->mapToGlobal(close_->rect().center()));
        cursorMoved_ = true;
    }
}

// Close and Escape both end here, so the pointer returns either way. Clearing the flag lets a
// later show move it again.
void ErrorBox::done(int result)
{
    if (cursorMoved_) {
        QCursor::setPos(savedCursor_);
        cursorMoved_ = false;
    }
    QDialog::done(result);
}

int RunErrorBox(const std::string& text, const std::string& title, uint32_t kind, uint32_t helpId)
{
    ErrorBox box(text.c_str(), title.c_str(), static_cast<uint16_t>(kind));
    // Must precede Execute, which copies the id into the request or runs the dialog whose Help
    // button uses it.
    box.SetHelpContext(helpId);
    return box.Execute();
}
