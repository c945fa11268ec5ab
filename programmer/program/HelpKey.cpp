// Help for the programming dialogs and pages.
#include "programmer/program/HelpKey.h"

#include "common/LangText.h"
#include "frame/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogServices.h"
#include "platform/help/HelpService.h"
#include "programmer/program/ProgramWindowTab.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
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

QPushButton* AddHelp(QWidget* owner, uint32_t context)
{
    auto* button = WithId(new QPushButton(ToQ(PickLangText("&Help")), owner), kIdHelp);
    // The button keeps Enter for the dialog's default button.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, owner, [context] { ShowContextHelp(context); });
    new HelpKey(owner, [context] { return context; });
    return button;
}
