// F1 for the programming dialogs.
#include "programmer/program/HelpKey.h"

#include "frame/dialog/DialogServices.h"
#include "platform/help/HelpService.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

void ShowContextHelp(uint32_t context)
{
    DialogHelpCall(context, HELP_CONTEXT);
}

HelpKey::HelpKey(QWidget* owner, std::function<uint32_t()> context) : QObject(owner), context_(std::move(context))
{
    // A key that no control takes travels up to the owner, where this filter sees it.
    owner->installEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            ShowContextHelp(context_());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
