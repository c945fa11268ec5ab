// One application event filter serves every hook; the newest client decides alone.
#include "frame/dialog/DialogKeyHook.h"

#include "frame/dialog/ControlIds.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

std::vector<KeyHookClient*>& Clients()
{
    static std::vector<KeyHookClient*> clients;
    return clients;
}

const QKeyEvent* g_hookedKey = nullptr;

bool AskNewest(QKeyEvent* key)
{
    const uint32_t vk = VirtualKeyOf(*key);
    if (vk == 0)
        return false;
    HookedKeyScope scope(key);
    return Clients().back()->HookKey(vk, KeyDataOf(*key), key->modifiers() & Qt::ControlModifier);
}

// The hook hears of a key before any shortcut can take it: Qt offers each key press to the
// focused control as a shortcut override first, and only then to the shortcuts and the control.
// The hook is asked at the override; a key it takes is kept from the shortcuts and from the
// control, and the press that follows does not ask it again.
class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || Clients().empty())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (type == QEvent::ShortcutOverride)
            return Override(key, widget);
        if (asked_.valid && asked_.key == key->key() && asked_.modifiers == key->modifiers()) {
            asked_.valid = false;
            Remember(key, widget);
            return asked_.handled;
        }
        // A key that its receiver ignores travels up to the parents and passes here again.
        if (key == lastEvent_ && key->key() == lastKey_ && key->timestamp() == lastTime_ && lastReceiver_ && widget && widget != lastReceiver_ &&
            widget->isAncestorOf(lastReceiver_)) {
            lastReceiver_ = widget;
            return false;
        }
        Remember(key, widget);
        return AskNewest(key);
    }

private:
    struct Asked {
        bool valid = false;
        bool handled = false;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QPointer<QWidget> receiver;
    };

    bool Override(QKeyEvent* key, QWidget* widget)
    {
        // An override that its receiver leaves travels up to the parents: one question a press.
        const bool again = asked_.valid && asked_.key == key->key() && asked_.modifiers == key->modifiers() &&
                           asked_.receiver && widget && widget != asked_.receiver && widget->isAncestorOf(asked_.receiver);
        if (!again) {
            asked_.valid = true;
            asked_.key = key->key();
            asked_.modifiers = key->modifiers();
            asked_.handled = AskNewest(key);
        }
        asked_.receiver = widget;
        if (!asked_.handled)
            return false;
        key->accept();
        return true;
    }

    void Remember(QKeyEvent* key, QWidget* widget)
    {
        lastEvent_ = key;
        lastKey_ = key->key();
        lastTime_ = key->timestamp();
        lastReceiver_ = widget;
    }

    const QKeyEvent* lastEvent_ = nullptr;
    int lastKey_ = 0;
    quint64 lastTime_ = 0;
    QPointer<QWidget> lastReceiver_;
    Asked asked_;
};

KeyFilter* g_filter = nullptr;

} // namespace

const QKeyEvent* HookedKeyEvent()
{
    return g_hookedKey;
}

HookedKeyScope::HookedKeyScope(const QKeyEvent* key) : outer_(g_hookedKey)
{
    g_hookedKey = key;
}

HookedKeyScope::~HookedKeyScope()
{
    g_hookedKey = outer_;
}

void InstallKeyHook(KeyHookClient* client)
{
    if (!client)
        return;
    Clients().push_back(client);
    if (!g_filter && qApp) {
        g_filter = new KeyFilter;
        qApp->installEventFilter(g_filter);
    }
}

void RemoveKeyHook(KeyHookClient* client)
{
    auto& clients = Clients();
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
    if (clients.empty() && g_filter) {
        if (qApp)
            qApp->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
}

KeyHookClient* NewestKeyHook()
{
    return Clients().empty() ? nullptr : Clients().back();
}

bool SendSymbolPickerCommand(uint32_t virtualKey, bool ctrl)
{
    if (virtualKey != VK_F2 || ctrl)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return true;
    // The focus of a drop-down combo box stands for its edit field, whose parent is the box.
    auto* combo = qobject_cast<QComboBox*>(focus);
    QWidget* target = combo && combo->isEditable() ? combo : focus->parentWidget();
    // Only a history combo box answers; elsewhere the command has no handler.
    SendControlCommand(target, kCmChooseSymbol);
    return true;
}
