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

class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || Clients().empty())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that its receiver ignores travels up to the parents and passes here again.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key == lastEvent_ && key->key() == lastKey_ && key->timestamp() == lastTime_ && lastReceiver_ && widget && widget != lastReceiver_ &&
            widget->isAncestorOf(lastReceiver_)) {
            lastReceiver_ = widget;
            return false;
        }
        lastEvent_ = key;
        lastKey_ = key->key();
        lastTime_ = key->timestamp();
        lastReceiver_ = widget;
        const uint32_t vk = VirtualKeyOf(*key);
        if (vk == 0)
            return false;
        return Clients().back()->HookKey(vk, KeyDataOf(*key), key->modifiers() & Qt::ControlModifier);
    }

private:
    const QKeyEvent* lastEvent_ = nullptr;
    int lastKey_ = 0;
    quint64 lastTime_ = 0;
    QPointer<QWidget> lastReceiver_;
};

KeyFilter* g_filter = nullptr;

} // namespace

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
