// Control ids as a widget property, key translation and the command wiring of dialog controls.
#include "frame/dialog/ControlIds.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVariant>

namespace {

// Stores a numeric id on each widget as a dynamic property and turns Qt signals and key events
// into the numeric codes that dialog handlers test. Ids must be set before ConnectControlCommands
// runs, because it reads them once and passes over controls without one. Commands sent to a widget
// travel as a custom event: SendControlCommand delivers it, a filter reads the id with
// ControlCommandOf, and MarkControlCommandHandled sets the answer that the sender returns.
constexpr const char* kIdProperty = "controlId";

// Tells the sink when a list gains the focus (the list has no signal for it).
class FocusNotifier : public QObject {
public:
    // The list becomes the notifier's parent, so Qt deletes the notifier together with the list
    // and nobody else has to hold it.
    FocusNotifier(QWidget* list, uint32_t id, ControlSink sink) : QObject(list), id_(id), sink_(std::move(sink))
    {
        list->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Blocked signals do not stop event filters, so the check is made here to keep focus in
        // step with the signal-based notifications.
        if (event->type() == QEvent::FocusIn && !watched->signalsBlocked())
            sink_(id_, static_cast<QWidget*>(watched), LBN_SETFOCUS);
        // The list must still get the event, or it would not process its own focus change.
        return false;
    }

private:
    uint32_t id_;
    ControlSink sink_;
};

} // namespace

void SetControlId(QWidget* control, uint32_t id)
{
    if (control)
        control->setProperty(kIdProperty, static_cast<int>(id));
}

uint32_t ControlId(const QWidget* control)
{
    if (!control)
        return 0;
    // A widget that was never given an id returns an invalid variant, which reads as 0, the same
    // as an explicit id of 0.
    QVariant id = control->property(kIdProperty);
    return id.isValid() ? static_cast<uint32_t>(id.toInt()) : 0;
}

QWidget* FindControl(const QWidget* root, uint32_t id)
{
    // Id 0 has to be refused: ControlId gives 0 for widgets without an id, so the search would
    // return the first of those.
    if (!root || id == 0)
        return nullptr;
    // The search covers all nested levels; if two widgets carry the same id, the first in Qt's
    // child order wins.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (ControlId(w) == id)
            return w;
    return nullptr;
}

// Tests run from the specific to the general: keypad, function keys, digits and letters, then
// single keys. The keypad has to come first because Qt gives its keys the same codes as the main
// ones and tells them apart only by the modifier.
uint32_t VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    // The numeric pad has keys of its own: its digits with Num Lock on, its operators always.
    if (event.modifiers() & Qt::KeypadModifier) {
        // Keypad 5 gives 0x60 + 5 = 0x65, while the 5 of the main row stays 0x35.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<uint32_t>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        // Keypad Enter and the navigation keys sent with Num Lock off go on to the general cases
        // below.
        default: break;
        }
    }
    // The function key codes are consecutive on both sides: F5 is 4 after F1, so 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<uint32_t>(key - Qt::Key_F1);
    // For these keys Qt's code and the virtual-key code are both the ASCII value of the digit or
    // capital letter; A is 0x41 with or without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint32_t>(key);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it is still the Tab key here.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Each punctuation key with its shifted character: both are the one key.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    // Only the main plus key gets here, as the keypad's has already returned VK_ADD.
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // The shifted digits of the US layout.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // This is Shift+8 of the main row; the keypad asterisk has returned VK_MULTIPLY above.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_AltGr: return VK_MENU;
    default: break;
    }
    // Any other key (letters of other layouts, dead keys, extra keys) still reaches the pane or
    // the dialog: as the extra key of the 102-key board, which no handler takes for a command.
    return key != 0 && key != Qt::Key_unknown ? static_cast<uint32_t>(VK_OEM_102) : 0u;
}

uint32_t KeyDataOf(const QKeyEvent& event)
{
    // A first press gives 0x00000001 and an auto-repeat 0x40000001.
    return 1u | (event.isAutoRepeat() ? 0x40000000u : 0u);
}

// Call it once per set of controls, after they exist and have their ids: a second call would
// connect them again and send each notification twice. Root must not be null. Each lambda holds
// its own copy of sink, and the connections end when either the control or the receiver is
// destroyed.
void ConnectControlCommands(QWidget* root, QWidget* receiver, ControlSink sink)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const uint32_t id = ControlId(w);
        if (id == 0)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(button, &QAbstractButton::clicked, receiver, [sink, id, button] { sink(id, button, BN_CLICKED); });
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // This signal also fires when code changes the current row, so a caller that fills the
            // list silently has to block its signals.
            QObject::connect(list, &QListWidget::currentRowChanged, receiver, [sink, id, list] { sink(id, list, LBN_SELCHANGE); });
            QObject::connect(list, &QListWidget::itemDoubleClicked, receiver, [sink, id, list] { sink(id, list, LBN_DBLCLK); });
            new FocusNotifier(list, id, sink);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Qt emits activated only for a choice by the user, whereas editTextChanged below also
            // follows changes made by code.
            QObject::connect(combo, &QComboBox::activated, receiver, [sink, id, combo] { sink(id, combo, CBN_SELCHANGE); });
            QObject::connect(combo, &QComboBox::editTextChanged, receiver, [sink, id, combo] { sink(id, combo, CBN_EDITCHANGE); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Unlike textChanged, textEdited stays quiet on setText, so loading a value into the
            // field sends no EN_CHANGE.
            QObject::connect(edit, &QLineEdit::textEdited, receiver, [sink, id, edit] { sink(id, edit, EN_CHANGE); });
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            QObject::connect(tree, &QTreeWidget::itemDoubleClicked, receiver, [sink, id, tree] { sink(id, tree, NM_DBLCLK); });
            QObject::connect(tree, &QTreeWidget::currentItemChanged, receiver, [sink, id, tree] { sink(id, tree, TVN_SELCHANGED); });
        }
    }
}

namespace {

class ControlCommandEvent : public QEvent {
public:
    // A new QEvent starts out accepted; clearing the flag makes an accepted event mean that a
    // handler has marked it.
    explicit ControlCommandEvent(uint32_t id) : QEvent(Type()), id(id) { setAccepted(false); }
    static QEvent::Type Type()
    {
        // Registered on first use and kept, so the sender and the test in ControlCommandOf compare
        // the same type number.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    uint32_t id;
};

} // namespace

bool SendControlCommand(QWidget* target, uint32_t id)
{
    if (!target)
        return false;
    ControlCommandEvent event(id);
    // sendEvent returns only after the filters and the target have run, so the event can live on
    // the stack and its flag can be read right after.
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

uint32_t ControlCommandOf(const QEvent* event)
{
    // The type test guards the cast, since filters may pass in events of other kinds.
    return event && event->type() == ControlCommandEvent::Type() ? static_cast<const ControlCommandEvent*>(event)->id : 0;
}

void MarkControlCommandHandled(QEvent* event)
{
    if (event)
        event->setAccepted(true);
}
