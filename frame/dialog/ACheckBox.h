// ACheckBox and ARadioButton: a check box and a radio button whose double-click presses OK.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

#include <QAbstractButton>
// Watches the button found under a control id through an event filter, so that a double-click runs
// the button's own handling and then OK; the two subclasses add only their names.
class SIDialog;

class DoubleClickOk : public QObject {
public:
    DoubleClickOk(SIDialog* binding, uint16_t controlId);

    QAbstractButton* Button() const { return button_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    SIDialog* binding;

private:
    // Turns null when Qt destroys the button.
    QPointer<QAbstractButton> button_;
};

class ACheckBox : public DoubleClickOk {
public:
    ACheckBox(SIDialog* binding, uint16_t controlId) : DoubleClickOk(binding, controlId) {}
};

class ARadioButton : public DoubleClickOk {
public:
    ARadioButton(SIDialog* binding, uint16_t controlId) : DoubleClickOk(binding, controlId) {}
};
