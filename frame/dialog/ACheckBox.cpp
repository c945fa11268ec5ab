// Double-click on a bound check box or radio button acts as OK.
#include "frame/dialog/ACheckBox.h"

#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SIDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>

DoubleClickOk::DoubleClickOk(SIDialog* binding, uint16_t controlId) : binding(binding)
{
    button_ = qobject_cast<QAbstractButton*>(binding ? binding->Item(controlId) : nullptr);
    if (button_)
        button_->installEventFilter(this);
}

bool DoubleClickOk::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick || watched != button_)
        return false;
    // The button's own handling first, then OK through the dialog's routing.
    watched->event(event);
    auto* box = qobject_cast<QCheckBox*>(button_.data());
    // A three-state box only cycles its states.
    if (binding && !binding->noDoubleClickOk && !(box && box->isTristate()))
        binding->RouteCommand(kIdOk);
    return true;
}
