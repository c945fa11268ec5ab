// Shared by the dialog tests: a message recorder, test layouts and a bitmap of a given size.
#pragma once

#include "common/LangText.h"
#include "common/Message.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct RecordedMessage {
    std::string flags;
    uint32_t id = 0;  // the string id of an "m" message
    std::string text; // the formatted text
};

// Records every DoMessage while it lives.
class MessageRecorder {
public:
    MessageRecorder() : previous_(GetMessageHandler())
    {
        Current() = this;
        SetMessageHandler(&Handle);
    }
    ~MessageRecorder()
    {
        SetMessageHandler(previous_);
        Current() = nullptr;
    }
    std::vector<RecordedMessage> messages;

    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const RecordedMessage& m : messages)
            ids.push_back(m.id);
        return ids;
    }

private:
    static MessageRecorder*& Current()
    {
        static MessageRecorder* current = nullptr;
        return current;
    }
    static int Handle(const char* flags, FmtArgs args)
    {
        RecordedMessage m;
        m.flags = flags ? flags : "";
        size_t next = 0;
        std::string format;
        if (m.flags.find('m') != std::string::npos && !args.empty()) {
            m.id = static_cast<uint32_t>(args[0].u + static_cast<uint64_t>(args[0].i));
            format = LoadResString(m.id);
            next = 1;
        }
        m.text = FormatChecked(format, args.subspan(next));
        if (Current())
            Current()->messages.push_back(m);
        return 1;
    }
    MessageHandler previous_;
};

// Registers a layout for the scope of a test.
class ScopedLayout {
public:
    ScopedLayout(uint32_t id, DialogLayoutBuilder builder) : id_(id) { RegisterDialogLayout(id, std::move(builder)); }
    ~ScopedLayout() { UnregisterDialogLayout(id_); }
    ScopedLayout(const ScopedLayout&) = delete;
    ScopedLayout& operator=(const ScopedLayout&) = delete;

private:
    uint32_t id_;
};

inline QImage SolidBitmap(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

template <class W = QWidget>
W* Control(const QWidget* root, uint32_t id)
{
    return qobject_cast<W*>(FindControl(root, id));
}

// Runs action once the modal loop that follows has started.
inline void WhenModal(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

// A key press and release sent to the widget, as the keyboard would.
inline void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// A double click in the middle of the widget: press, release, double click, release.
inline void DoubleClick(QWidget* target)
{
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// Waits (at most a second) until the window is the active one.
inline bool WaitActive(QWidget* window)
{
    window->activateWindow();
    QElapsedTimer timer;
    timer.start();
    while (QApplication::activeWindow() != window && timer.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return QApplication::activeWindow() == window;
}
