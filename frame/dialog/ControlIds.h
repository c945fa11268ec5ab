// Controls carry the system's control ids; the notification codes and key codes dialogs see.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;
class QKeyEvent;

// Command ids every dialog shares.
enum : uint32_t { kIdOk = 1, kIdCancel = 2, kIdHelp = 9, kCmChooseSymbol = 21025 };

// Notification codes, with the values the system's dialogs test.
enum : uint32_t {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SETFOCUS = 4,
    CBN_SELCHANGE = 1,
    CBN_EDITCHANGE = 5,
    EN_CHANGE = 0x300,
};
enum : int32_t { NM_DBLCLK = -3, TVN_SELCHANGED = -402 };

// Resource types, as named by the resource-type table.
enum : uint32_t { RT_BITMAP = 2, RT_DIALOG = 5, RT_STRING = 6, RT_RCDATA = 10 };

// The control id a widget carries (0 for none).
void SetControlId(QWidget* control, uint32_t id);
uint32_t ControlId(const QWidget* control);
// The first widget below root (root excluded) that carries the id, or null.
QWidget* FindControl(const QWidget* root, uint32_t id);

// The system's virtual-key code of a Qt key (0 when it has none), and its key data word
// (repeat count 1, bit 30 on auto-repeat).
uint32_t VirtualKeyOf(const QKeyEvent& event);
uint32_t KeyDataOf(const QKeyEvent& event);
enum : uint32_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F2 = 0x71,
    VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_SNAPSHOT = 0x2C, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    // The punctuation keys of the US layout, by the key and not by the character it gives.
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

// Sends every control below root that carries an id to sink as the system's commands and
// notifications: button clicks (BN_CLICKED), list and combo selection changes, list double
// clicks and focus, edit changes; tree double clicks and selection changes with NM_DBLCLK and
// TVN_SELCHANGED. Changes made while the control's signals are blocked send nothing.
using ControlSink = std::function<void(uint32_t id, QWidget* control, int32_t code)>;
void ConnectControlCommands(QWidget* root, QWidget* receiver, ControlSink sink);

// Sends command id to target as the system's WM_COMMAND: control objects attached to the
// target answer it. True when one did.
bool SendControlCommand(QWidget* target, uint32_t id);
// The event that SendControlCommand delivers; control objects test for it in their filters.
uint32_t ControlCommandOf(const class QEvent* event); // 0 when the event is not one
void MarkControlCommandHandled(class QEvent* event);
